// "SysIPAddress32": four fields of 0 to 255, each of which may be blank; the
// address goes in and out packed in 32 bits, its first field in the most
// significant byte. The window text is the dotted address.
#include "control_classes.h"

#include <win/classic_look.h>

#include <array>
#include <cctype>

namespace winplat::controls {
namespace {

// Outside 0 to 255, so that a blank field differs from one holding 0.
constexpr int kBlank = -1;

// The fields are the state and the window text follows from them: whatever changes `fields_` calls
// Show afterwards, which writes the text anew. A text set from outside is therefore normalised,
// "10.0..300" reading back as "10.0..255".
class IpAddress : public Control {
 public:
  LRESULT Handle(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override {
    switch (message) {
      case WM_CREATE:
        Show(hwnd);
        return Control::Handle(hwnd, message, wparam, lparam);
      case WM_GETDLGCODE:
        return DLGC_WANTCHARS | DLGC_WANTARROWS;
      case WM_PAINT:
        PaintWith(hwnd, [&](HDC hdc, const RECT& client) { Paint(hwnd, hdc, client); });
        return 0;
      case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
      case IPM_SETADDRESS: {
        const auto address = static_cast<DWORD>(lparam);
        // Shifts of 24, 16, 8 and 0 take the bytes from the top: 0xC0A8000A gives 192, 168, 0, 10.
        // The ranges are not consulted here; they bound what EnterField stores.
        for (int i = 0; i < 4; ++i)
          fields_[static_cast<std::size_t>(i)] = static_cast<int>((address >> (24 - 8 * i)) & 0xFF);
        Show(hwnd);
        return TRUE;
      }
      case IPM_GETADDRESS: {
        DWORD address = 0;
        int filled = 0;
        for (int i = 0; i < 4; ++i) {
          const int value = fields_[static_cast<std::size_t>(i)];
          // A blank field leaves zeros in the address but is not counted, so 10.0..255 gives
          // 0x0A0000FF and 3. The count is what tells a blank from a 0.
          if (value == kBlank) continue;
          ++filled;
          address |= static_cast<DWORD>(value) << (24 - 8 * i);
        }
        if (lparam) *reinterpret_cast<DWORD*>(lparam) = address;
        return filled;
      }
      case IPM_CLEARADDRESS:
        fields_.fill(kBlank);
        Show(hwnd);
        return 0;
      case IPM_ISBLANK:
        return IsBlank() ? TRUE : FALSE;
      case IPM_SETRANGE: {
        // `wparam` is unsigned, so this one test keeps the index within `ranges_`. The low byte of
        // `lparam` is the lower bound and the next byte the upper: 0xDF01 means 1 to 223. A value
        // already in the field stays as it is.
        if (wparam > 3) return FALSE;
        const int low = LOBYTE(LOWORD(lparam));
        const int high = HIBYTE(LOWORD(lparam));
        if (low > high) return FALSE;
        ranges_[wparam] = {low, high};
        return TRUE;
      }
      case IPM_SETFOCUS:
        return 0;
      case WM_SETTEXT:
        Parse(reinterpret_cast<const char*>(lparam));
        Show(hwnd);
        return TRUE;
      case kUserEnterField:
        return EnterField(hwnd, static_cast<int>(wparam), static_cast<int>(lparam)) ? TRUE : FALSE;
      default:
        return Control::Handle(hwnd, message, wparam, lparam);
    }
  }

 private:
  struct Range {
    int low = 0;
    int high = 255;
  };

  bool IsBlank() const {
    for (int value : fields_) {
      if (value != kBlank) return false;
    }
    return true;
  }

  // "a.b.c.d"; a field without digits is blank, values above 255 become 255.
  void Parse(const char* text) {
    fields_.fill(kBlank);
    if (!text) return;
    std::size_t field = 0;
    // Stops at the fourth dot, which keeps `field` a valid index.
    for (const char* p = text; *p && field < 4; ++p) {
      if (*p == '.') {
        ++field;
      } else if (std::isdigit(static_cast<unsigned char>(*p))) {
        int& value = fields_[field];
        // Capped after each digit, so a long run of digits cannot overflow: "300" goes 3, 30, 255.
        // Characters other than digits and dots are passed over.
        value = std::min(255, (value == kBlank ? 0 : value) * 10 + (*p - '0'));
      }
    }
  }

  // A sunken field with the four numbers, each centred in its quarter, and
  // the dots between them.
  void Paint(HWND hwnd, HDC hdc, const RECT& client) {
    using namespace look;
    const bool grey = IsGreyed(hwnd);
    const RECT field = DrawEdge(hdc, client, Edge::Sunken);
    Fill(hdc, field, Sys(grey ? COLOR_BTNFACE : COLOR_WINDOW));
    const COLORREF colour = Sys(grey ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT);
    const int quarter = (field.right - field.left) / 4;
    for (int i = 0; i < 4; ++i) {
      const RECT part{field.left + i * quarter, field.top, field.left + (i + 1) * quarter, field.bottom};
      const int value = fields_[static_cast<std::size_t>(i)];
      if (value != kBlank) DrawText(hdc, std::to_string(value), part, kTextCenter | kTextVCenter, colour);
      // The dot's box is five pixels wide and straddles the border of two quarters. Dots are drawn
      // between blank fields too.
      if (i > 0)
        DrawText(hdc, ".", RECT{part.left - 2, part.top, part.left + 3, part.bottom},
                 kTextCenter | kTextVCenter, colour);
    }
  }

  void Show(HWND hwnd) {
    std::string text;
    // All blank gives an empty text, not "..."; a single blank field leaves nothing between its
    // dots.
    if (!IsBlank()) {
      for (int i = 0; i < 4; ++i) {
        if (i > 0) text += '.';
        if (fields_[static_cast<std::size_t>(i)] != kBlank)
          text += std::to_string(fields_[static_cast<std::size_t>(i)]);
      }
    }
    StoreText(hwnd, text);
    InvalidateRect(hwnd, nullptr, TRUE);
  }

  // The user types a value into a field and leaves it: the parent may change
  // the value (IPN_FIELDCHANGED), the field's range bounds it, and the
  // parent hears of the change (EN_CHANGE).
  bool EnterField(HWND hwnd, int field, int value) {
    if (field < 0 || field > 3) return false;
    NMIPADDRESS change{};
    change.iField = field;
    // The parent is told the value before the field's range is applied, with any negative value as
    // kBlank.
    change.iValue = value < 0 ? kBlank : std::min(value, 255);
    NotifyParent(hwnd, &change.hdr, IPN_FIELDCHANGED);
    // The parent's handler may have destroyed the window, so no member is touched before this
    // check.
    if (!IsWindow(hwnd)) return false;
    const Range& range = ranges_[static_cast<std::size_t>(field)];
    int& slot = fields_[static_cast<std::size_t>(field)];
    // With a range of 1 to 223, 250 becomes 223 and 0 becomes 1. Blank is allowed whatever the
    // range.
    slot = change.iValue < 0 ? kBlank : std::max(range.low, std::min(change.iValue, range.high));
    // Comes before EN_CHANGE, so that a parent reading the text in its handler finds the new
    // value.
    Show(hwnd);
    NotifyCommand(hwnd, EN_CHANGE);
    return true;
  }

  std::array<int, 4> fields_{kBlank, kBlank, kBlank, kBlank};
  std::array<Range, 4> ranges_{};
};

}  // namespace

LRESULT CALLBACK IpAddressProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  return ControlProc<IpAddress>(hwnd, message, wparam, lparam);
}

}  // namespace winplat::controls
