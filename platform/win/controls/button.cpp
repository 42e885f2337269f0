// "Button": push and default push buttons, check boxes, radio buttons and
// group boxes (the kind is the low four bits of the style).
#include "control_classes.h"

#include <win/classic_look.h>

#include <algorithm>
#include <vector>

namespace winplat::controls {
namespace {

// The kinds are numbers, not separate bits: BS_CHECKBOX is 2 and BS_AUTOCHECKBOX is 3, so compare
// them with ==. The style is read anew on each call, so a BM_SETSTYLE takes effect with the next
// message.
DWORD KindOf(HWND hwnd) {
  return StyleOf(hwnd) & BS_TYPEMASK;
}

bool IsCheckKind(DWORD kind) {
  return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE || kind == BS_AUTO3STATE;
}
bool IsRadioKind(DWORD kind) {
  return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
}

// The siblings of a radio button in its group: from the nearest sibling at or
// before it that starts a group (WS_GROUP) up to the next one that does.
std::vector<HWND> GroupOf(HWND button) {
  // Walks back until a WS_GROUP sibling, or to the first sibling if none has the style. With a1
  // (WS_GROUP), a2, a3, b1 (WS_GROUP), b2, a call for a3 starts at a1 and returns a1, a2 and a3.
  // The button itself is in the result, and so are siblings that are not radio buttons.
  HWND start = button;
  for (HWND w = button; w; w = GetWindow(w, GW_HWNDPREV)) {
    start = w;
    if (StyleOf(w) & WS_GROUP) break;
  }
  std::vector<HWND> group;
  for (HWND w = start; w; w = GetWindow(w, GW_HWNDNEXT)) {
    // The start normally has WS_GROUP itself; without the first test the group would end before it
    // began.
    if (w != start && (StyleOf(w) & WS_GROUP)) break;
    group.push_back(w);
  }
  return group;
}

// Holds the state of one button; its kind stays in the window style. Mouse and space bar show the
// press through BM_SETSTATE and act on release through Click, while BM_CLICK goes straight to
// Click.
class Button : public Control {
 public:
  LRESULT Handle(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override {
    switch (message) {
      case WM_GETDLGCODE:
        return DialogCode(KindOf(hwnd));
      case BM_GETCHECK:
        return CheckState(hwnd);
      case BM_SETCHECK:
        SetCheck(hwnd, static_cast<UINT>(wparam));
        return 0;
      case BM_GETSTATE:
        // The check state takes the values 0 to 2 and the other two have bits of their own, so
        // they can be joined: checked, pushed and focused gives 1 | 4 | 8 = 13.
        return CheckState(hwnd) | (pushed_ ? BST_PUSHED : 0) | (GetFocus() == hwnd ? BST_FOCUS : 0);
      case BM_SETSTATE:
        // Compared before the new value is stored, so the repeated key-down messages of a held
        // space bar cause no repainting.
        if (pushed_ != (wparam != 0)) InvalidateRect(hwnd, nullptr, FALSE);
        pushed_ = wparam != 0;
        return 0;
      case WM_PAINT:
        PaintWith(hwnd, [&](HDC hdc, const RECT& client) { Paint(hwnd, hdc, client); });
        return 0;
      case WM_SETFOCUS:
      case WM_KILLFOCUS:
      case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
      case WM_SETTEXT: {
        // The base class stores the text first, because Paint reads it back through StoredText.
        const LRESULT result = Control::Handle(hwnd, message, wparam, lparam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return result;
      }
      case WM_LBUTTONDOWN:
        if (!IsWindowEnabled(hwnd) || KindOf(hwnd) == BS_GROUPBOX) return 0;
        SetFocus(hwnd);
        // With the capture the release arrives here even when the pointer has left the button.
        // Otherwise the button could stay drawn as pushed.
        SetCapture(hwnd);
        SendMessageA(hwnd, BM_SETSTATE, TRUE, 0);
        return 0;
      case WM_LBUTTONUP: {
        // A release without the capture belongs to a press that began elsewhere or was broken off.
        if (GetCapture() != hwnd) return 0;
        ReleaseCapture();
        // Must be read before BM_SETSTATE, which clears pushed_.
        const bool was_pushed = pushed_;
        SendMessageA(hwnd, BM_SETSTATE, FALSE, 0);
        // A release outside the button is no click.
        RECT client{};
        GetClientRect(hwnd, &client);
        // During capture the pointer may be left of or above the button. An x of -3 arrives as the
        // word 65533; the cast to short makes it -3 again, and the test below rejects it.
        const POINT at{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
        // Click comes last, as the parent's handler runs inside it and may destroy the window. Use
        // neither hwnd nor the members after it.
        if (was_pushed && at.x >= 0 && at.y >= 0 && at.x < client.right && at.y < client.bottom) Click(hwnd);
        return 0;
      }
      case WM_KEYDOWN:
        if (wparam == VK_SPACE && IsWindowEnabled(hwnd)) SendMessageA(hwnd, BM_SETSTATE, TRUE, 0);
        return 0;
      case WM_KEYUP:
        // A space released here without having been pressed here, as when the focus moved in
        // between, makes no click.
        if (wparam == VK_SPACE && pushed_) {
          SendMessageA(hwnd, BM_SETSTATE, FALSE, 0);
          Click(hwnd);
        }
        return 0;
      case BM_SETSTYLE: {
        // Only the kind changes (push and default push above all); the
        // other style bits, such as BS_ICON, stay.
        const DWORD style = StyleOf(hwnd);
        SetWindowLongPtrA(
            hwnd, GWL_STYLE,
            static_cast<LONG_PTR>((style & ~BS_TYPEMASK) | (static_cast<DWORD>(wparam) & BS_TYPEMASK)));
        if (LOWORD(lparam)) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
      }
      case BM_SETIMAGE: {
        // Icon and bitmap have separate slots, so setting one leaves the other. The previous
        // handle goes back to the sender; this class destroys neither the old nor the new one.
        HANDLE* slot = wparam == IMAGE_BITMAP ? &bitmap_ : (wparam == IMAGE_ICON ? &icon_ : nullptr);
        if (!slot) return 0;
        HANDLE old = *slot;
        *slot = reinterpret_cast<HANDLE>(lparam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(old);
      }
      case BM_GETIMAGE:
        if (wparam == IMAGE_BITMAP) return reinterpret_cast<LRESULT>(bitmap_);
        if (wparam == IMAGE_ICON) return reinterpret_cast<LRESULT>(icon_);
        return 0;
      case BM_CLICK:
        Click(hwnd);
        return 0;
      default:
        return Control::Handle(hwnd, message, wparam, lparam);
    }
  }

 private:
  // Push buttons and group boxes are drawn and return early; check boxes and radio buttons share
  // the rest. A kind that is none of these gets only its background.
  void Paint(HWND hwnd, HDC hdc, const RECT& client) {
    using namespace look;
    const DWORD kind = KindOf(hwnd);
    const std::string text = StoredText(hwnd);
    const bool grey = IsGreyed(hwnd);
    const bool focused = GetFocus() == hwnd;
    auto label = [&](const RECT& r, unsigned flags) {
      if (grey) {
        DrawDisabledText(hdc, text, r, flags | kTextMnemonic);
      } else {
        DrawText(hdc, text, r, flags | kTextMnemonic, Sys(COLOR_BTNTEXT));
      }
    };
    if (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON) {
      const RECT inside = PushButtonFace(hdc, client, pushed_, kind == BS_DEFPUSHBUTTON);
      // Both the style and an icon are needed; with BS_ICON but no icon set yet, the text is
      // shown.
      if ((GetWindowLongPtrA(hwnd, GWL_STYLE) & BS_ICON) && icon_) {
        // An icon button shows its icon, centred, in place of its text.
        DrawIconCentred(hdc, inside, static_cast<HICON>(icon_), grey);
      } else {
        label(inside, kTextCenter | kTextVCenter);
      }
      if (focused) FocusRect(hdc, RECT{client.left + 4, client.top + 4, client.right - 4, client.bottom - 4});
      return;
    }
    Fill(hdc, client, Sys(COLOR_BTNFACE));
    if (kind == BS_GROUPBOX) {
      const SIZE size = MeasureText(hdc, text, kTextMnemonic);
      // The frame's top edge runs through the middle of the caption: with text 14 high it lies 7
      // below the top.
      const int line = size.cy / 2;
      DrawEdge(hdc, RECT{client.left, client.top + line, client.right, client.bottom}, Edge::Etched);
      if (!text.empty()) {
        const RECT caption{client.left + 7, client.top, client.left + 9 + size.cx + 2, client.top + size.cy};
        // Clears a gap in the frame already drawn, so the order edge, fill, text matters. For text
        // 40 wide the gap runs from 7 to 51 and the text starts at 9.
        Fill(hdc, caption, Sys(COLOR_BTNFACE));
        label(RECT{caption.left + 2, caption.top, caption.right, caption.bottom}, kTextLeft);
      }
      return;
    }
    if (!IsCheckKind(kind) && !IsRadioKind(kind)) return;
    const int mark = IsRadioKind(kind) ? 12 : 13;
    // Centres the mark in the height: a check box 21 high leaves (21 - 13) / 2 = 4 above its
    // square.
    const int top = client.top + (client.bottom - client.top - mark) / 2;
    if (IsRadioKind(kind)) {
      RadioCircle(hdc, client.left, top, check_ == BST_CHECKED, grey || pushed_);
    } else {
      // The third state is drawn as a check mark on a greyed square, which tells it from a plain
      // check.
      CheckBoxSquare(hdc, client.left, top, check_ != BST_UNCHECKED,
                     grey || pushed_ || check_ == BST_INDETERMINATE);
    }
    const RECT text_rect{client.left + mark + 4, client.top, client.right, client.bottom};
    label(text_rect, kTextVCenter);
    if (focused && !text.empty()) {
      const SIZE size = MeasureText(hdc, text, kTextMnemonic);
      const int y = client.top + (client.bottom - client.top - size.cy) / 2;
      FocusRect(hdc,
                RECT{text_rect.left - 1, y - 1, std::min<LONG>(text_rect.left + size.cx + 1, client.right),
                     std::min<LONG>(y + size.cy + 1, client.bottom)});
    }
  }

  // The dialog manager uses these codes for the Enter and arrow keys. Click also relies on
  // DLGC_RADIOBUTTON to find the radio buttons of a group.
  static LRESULT DialogCode(DWORD kind) {
    switch (kind) {
      case BS_DEFPUSHBUTTON:
        return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      case BS_PUSHBUTTON:
        return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      case BS_RADIOBUTTON:
      case BS_AUTORADIOBUTTON:
        return DLGC_BUTTON | DLGC_RADIOBUTTON;
      case BS_GROUPBOX:
        return DLGC_STATIC;
      default:
        return DLGC_BUTTON;
    }
  }

  LRESULT CheckState(HWND hwnd) const {
    // check_ may outlive a change of kind by BM_SETSTYLE, so kinds without a check answer
    // BST_UNCHECKED whatever it holds.
    return (IsCheckKind(KindOf(hwnd)) || IsRadioKind(KindOf(hwnd))) ? check_ : BST_UNCHECKED;
  }

  void SetCheck(HWND hwnd, UINT check) {
    const DWORD kind = KindOf(hwnd);
    if (!IsCheckKind(kind) && !IsRadioKind(kind)) return;
    // The third state belongs to three-state boxes; elsewhere it checks.
    const bool three_state = kind == BS_3STATE || kind == BS_AUTO3STATE;
    // Any value but zero checks: BST_INDETERMINATE sent to a BS_AUTOCHECKBOX is stored as
    // BST_CHECKED. The parent is not told; only Click does that.
    UINT state = check == BST_UNCHECKED ? BST_UNCHECKED : BST_CHECKED;
    if (check == BST_INDETERMINATE && three_state) state = BST_INDETERMINATE;
    if (state != check_) {
      check_ = state;
      InvalidateRect(hwnd, nullptr, TRUE);
    }
  }

  // A click as the mouse makes it: the automatic kinds change their state
  // first, then the parent hears BN_CLICKED. Disabled buttons and group
  // boxes take no clicks.
  void Click(HWND hwnd) {
    if (!IsWindowEnabled(hwnd)) return;
    const DWORD kind = KindOf(hwnd);
    if (kind == BS_GROUPBOX) return;
    if (kind == BS_AUTOCHECKBOX) {
      SetCheck(hwnd, check_ == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
    } else if (kind == BS_AUTO3STATE) {
      // Goes round 0, 1, 2 and back to 0: unchecked, checked, indeterminate.
      SetCheck(hwnd, (check_ + 1) % 3);
    } else if (kind == BS_AUTORADIOBUTTON) {
      for (HWND other : GroupOf(hwnd)) {
        if (other == hwnd) continue;
        // The group can also hold labels or check boxes. Each sibling is asked for its kind, so a
        // check box among the radio buttons keeps its state.
        if (SendMessageA(other, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) {
          SendMessageA(other, BM_SETCHECK, BST_UNCHECKED, 0);
        }
      }
      SetCheck(hwnd, BST_CHECKED);
    }
    // Sent for the plain kinds as well, whose check has not changed: there the program sets it in
    // answer to this notice.
    NotifyCommand(hwnd, BN_CLICKED);
  }

  UINT check_ = BST_UNCHECKED;
  bool pushed_ = false;
  HANDLE icon_ = nullptr;
  HANDLE bitmap_ = nullptr;
};

}  // namespace

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  return ControlProc<Button>(hwnd, message, wparam, lparam);
}

}  // namespace winplat::controls
