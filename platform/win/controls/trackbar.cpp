// "msctls_trackbar32": a slider over a range with ticks, a line and a page
// size and up to two buddy windows. The user's moves reach the parent as
// WM_HSCROLL (WM_VSCROLL with TBS_VERT) with the TB_ codes; every repaint,
// dragging included, runs the custom-draw conversation (NM_CUSTOMDRAW).
#include "control_classes.h"

#include <win/classic_look.h>

#include <algorithm>
#include <set>

namespace winplat::controls {
namespace {

// More automatic ticks than this would not fit on any screen; they are not
// made at all rather than held by the million.
constexpr long long kMaximumAutoTicks = 10000;

// Holds the range, position, ticks and buddy handles of one slider. Handle changes them and mostly
// just invalidates, so painting follows later with WM_PAINT; Key and Drag repaint at once and then
// tell the parent. Programmatic changes such as TBM_SETPOS send the parent no scroll message.
class Trackbar : public Control {
 public:
  LRESULT Handle(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override {
    // Read only by the messages whose wparam is a redraw flag; for others, such as TBM_SETTICFREQ
    // or WM_KEYDOWN, wparam means something else and this value is ignored.
    const bool redraw = wparam != 0;
    switch (message) {
      case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
      case TBM_GETPOS:
        return position_;
      case TBM_GETRANGEMIN:
        return min_;
      case TBM_GETRANGEMAX:
        return max_;
      case TBM_SETPOS:
        position_ = Clamp(static_cast<int>(lparam));
        if (redraw) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
      case TBM_SETRANGE:
        // Both limits are signed 16-bit halves of lparam, so the casts to short keep negatives: a
        // low word of 0xFFF6 gives a minimum of -10. Wider limits need TBM_SETRANGEMIN and
        // TBM_SETRANGEMAX.
        SetRange(hwnd, static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam)), redraw);
        return 0;
      case TBM_SETRANGEMIN:
        SetRange(hwnd, static_cast<int>(lparam), max_, redraw);
        return 0;
      case TBM_SETRANGEMAX:
        SetRange(hwnd, min_, static_cast<int>(lparam), redraw);
        return 0;
      case TBM_SETTICFREQ:
        frequency_ = static_cast<int>(static_cast<INT_PTR>(wparam));
        MakeAutoTicks(hwnd);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
      case TBM_SETTIC: {
        const auto at = static_cast<int>(lparam);
        if (at < min_ || at > max_) return FALSE;
        // A tick on either end succeeds but is not stored, because TBM_GETNUMTICS and PaintPart
        // add the two ends themselves.
        if (at > min_ && at < max_) ticks_.insert(at);  // the ends have theirs
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
      }
      case TBM_CLEARTICS:
        ticks_.clear();
        if (redraw) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
      case TBM_GETNUMTICS:
        return (StyleOf(hwnd) & TBS_NOTICKS) ? 0 : static_cast<LRESULT>(Ticks().size() + 2);
      case TBM_GETTIC: {
        const std::set<int> ticks = Ticks();
        const auto index = static_cast<INT_PTR>(wparam);
        if (index < 0 || index >= static_cast<INT_PTR>(ticks.size())) return -1;
        // Index 0 is the first tick after the minimum, in ascending order; the end ticks counted
        // by TBM_GETNUMTICS cannot be fetched here.
        return *std::next(ticks.begin(), index);
      }
      case TBM_SETPAGESIZE: {
        const int previous = page_;
        page_ = static_cast<int>(lparam);
        // From now on SetRange leaves the page size alone instead of deriving it from the range.
        page_set_ = true;
        return previous;
      }
      case TBM_GETPAGESIZE:
        return page_;
      case TBM_SETLINESIZE: {
        const int previous = line_;
        line_ = static_cast<int>(lparam);
        return previous;
      }
      case TBM_GETLINESIZE:
        return line_;
      case TBM_SETBUDDY: {
        // A reference, so the assignment below replaces the member itself; the old handle is read
        // first because it is the message's result. A null lparam detaches the buddy, and
        // PlaceBuddy then does nothing.
        HWND& slot = wparam ? left_buddy_ : right_buddy_;
        HWND previous = slot;
        slot = reinterpret_cast<HWND>(lparam);
        PlaceBuddy(hwnd, slot, wparam != 0);
        return reinterpret_cast<LRESULT>(previous);
      }
      case TBM_GETBUDDY:
        return reinterpret_cast<LRESULT>(wparam ? left_buddy_ : right_buddy_);
      case WM_PAINT:
        Paint(hwnd);
        return 0;
      case WM_KEYDOWN:
        Key(hwnd, static_cast<int>(wparam));
        return 0;
      case WM_KEYUP:
        // Closes what Key began: a held key may send many line or page codes, but its release
        // sends one TB_ENDTRACK.
        if (IsMoveKey(static_cast<int>(wparam))) Scroll(hwnd, TB_ENDTRACK, 0);
        return 0;
      case kUserDragTrackbar:
        Drag(hwnd, static_cast<int>(static_cast<INT_PTR>(wparam)));
        return TRUE;
      default:
        return Control::Handle(hwnd, message, wparam, lparam);
    }
  }

 private:
  // With a reversed range the outer max wins and the result is min_: for 200..100 a value of 50
  // becomes 200.
  int Clamp(int value) const { return std::max(min_, std::min(value, max_)); }

  // The limits must be stored before the position is clamped and the ticks rebuilt, since both
  // read them. Setting the ends one at a time clamps at each step: moving 0..100 at 50 to
  // 200..300, minimum first, passes through 200..100 and leaves the position at 200.
  void SetRange(HWND hwnd, int min, int max, bool redraw) {
    min_ = min;
    max_ = max;
    position_ = Clamp(position_);
    // A fifth of the range, at least 1: 0..100 gives 20, while 0..3 gives 0 and is raised to 1.
    // The subtraction is done in long long because the full int range would overflow an int.
    if (!page_set_) page_ = std::max(1, static_cast<int>((static_cast<long long>(max_) - min_) / 5));
    if (frequency_ > 0 && (StyleOf(hwnd) & TBS_AUTOTICKS)) MakeAutoTicks(hwnd);
    if (redraw) InvalidateRect(hwnd, nullptr, TRUE);
  }

  void MakeAutoTicks(HWND hwnd) {
    if (!(StyleOf(hwnd) & TBS_AUTOTICKS)) return;
    // Drops ticks set by hand with TBM_SETTIC too, as both kinds share one set.
    ticks_.clear();
    if (frequency_ <= 0 || max_ <= min_) return;
    // Counts the ticks strictly between the ends; the -1 keeps out one that would land on max_.
    // For 0..100 with frequency 10 it is 99 / 10 = 9, the ticks 10 to 90. The count is checked
    // before the loop so that a huge range costs nothing.
    const long long count = (static_cast<long long>(max_) - min_ - 1) / frequency_;
    if (count > kMaximumAutoTicks) return;
    // The long long counter can step past max_ even when that is near the largest int, where an
    // int would overflow.
    for (long long at = static_cast<long long>(min_) + frequency_; at < max_; at += frequency_) {
      ticks_.insert(static_cast<int>(at));
    }
  }

  // The ticks between the ends that are inside the current range.
  std::set<int> Ticks() const {
    // Filtered on each call because SetRange does not remove stored ticks that fall outside a new
    // range. Without automatic ticks they reappear when the range widens again.
    std::set<int> inside;
    for (int t : ticks_) {
      if (t > min_ && t < max_) inside.insert(t);
    }
    return inside;
  }

  // A buddy sits beside the trackbar (left or right; above or below when it
  // stands upright), centred on it.
  void PlaceBuddy(HWND hwnd, HWND buddy, bool leading) {
    // The buddy must share the trackbar's parent, since the place worked out below ends up in that
    // parent's client coordinates. A buddy that fails the test stays stored but is not moved.
    if (!buddy || !IsWindow(buddy) || GetParent(buddy) != GetParent(hwnd)) return;
    RECT bar{}, rect{};
    GetWindowRect(hwnd, &bar);
    GetWindowRect(buddy, &rect);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    POINT at{};
    if (StyleOf(hwnd) & TBS_VERT) {
      at.x = bar.left + (bar.right - bar.left - width) / 2;
      at.y = leading ? bar.top - height : bar.bottom;
    } else {
      at.x = leading ? bar.left - width : bar.right;
      at.y = bar.top + (bar.bottom - bar.top - height) / 2;
    }
    // The rectangles are in screen coordinates, but MoveWindow places a child window relative to
    // its parent's client area.
    if (HWND parent = GetParent(hwnd)) ScreenToClient(parent, &at);
    MoveWindow(buddy, at.x, at.y, width, height, TRUE);
  }

  // Each notification is sent to the parent while painting is under way, and its handler may
  // destroy this window. That is why IsWindow is asked again after notifications before more is
  // drawn.
  void Paint(HWND hwnd) {
    RECT update{};
    bool erase = false;
    if (!TakePaintUpdate(hwnd, &update, &erase)) return;
    HDC hdc = GetDC(hwnd);
    NMCUSTOMDRAW draw{};
    draw.hdc = hdc;
    GetClientRect(hwnd, &draw.rc);
    draw.dwDrawStage = CDDS_PREPAINT;
    const LRESULT answer = NotifyParent(hwnd, &draw.hdr, NM_CUSTOMDRAW);
    // Skipping the default for the whole control suppresses the background and all three parts,
    // yet the parent still gets the item notifications it asked for.
    const bool own_drawing = (answer & CDRF_SKIPDEFAULT) != 0;
    if (!own_drawing && IsWindow(hwnd)) look::Fill(hdc, draw.rc, look::Sys(COLOR_BTNFACE));
    // The thumb comes last because it lies over the channel: across the bar it covers 2 to 22 and
    // the channel 10 to 14.
    for (DWORD part : {TBCD_TICS, TBCD_CHANNEL, TBCD_THUMB}) {
      if (!IsWindow(hwnd)) break;
      // A fresh copy for each part leaves draw unchanged for the next part and for the final
      // CDDS_POSTPAINT.
      NMCUSTOMDRAW item = draw;
      item.dwDrawStage = CDDS_ITEMPREPAINT;
      item.dwItemSpec = part;
      item.uItemState = IsWindowEnabled(hwnd) ? 0 : CDIS_DISABLED;
      LRESULT item_answer = 0;
      if (answer & CDRF_NOTIFYITEMDRAW) {
        item_answer = NotifyParent(hwnd, &item.hdr, NM_CUSTOMDRAW);
        if (!IsWindow(hwnd)) break;
      }
      if (!own_drawing && !(item_answer & CDRF_SKIPDEFAULT)) PaintPart(hwnd, hdc, draw.rc, part);
      if (item_answer & CDRF_NOTIFYPOSTPAINT) {
        item.dwDrawStage = CDDS_ITEMPOSTPAINT;
        NotifyParent(hwnd, &item.hdr, NM_CUSTOMDRAW);
      }
    }
    if ((answer & CDRF_NOTIFYPOSTPAINT) && IsWindow(hwnd)) {
      draw.dwDrawStage = CDDS_POSTPAINT;
      NotifyParent(hwnd, &draw.hdr, NM_CUSTOMDRAW);
    }
    if (hdc) ReleaseDC(hwnd, hdc);
  }

  static constexpr int kThumbLength = 11;  // along the channel
  static constexpr int kThumbWidth = 20;   // across it

  // Where a value lies along the channel, in client pixels.
  int Offset(const RECT& client, int value, bool vertical) const {
    const int length = (vertical ? client.bottom : client.right) - kThumbLength - 1;
    const long long span = std::max<long long>(static_cast<long long>(max_) - min_, 1);
    return kThumbLength / 2 +
           static_cast<int>((static_cast<long long>(value) - min_) * std::max(length - 0, 0) / span);
  }

  void PaintPart(HWND hwnd, HDC hdc, const RECT& client, DWORD part) const {
    using namespace look;
    const DWORD style = StyleOf(hwnd);
    const bool vertical = (style & TBS_VERT) != 0;
    // Lets each part be described once, along and across the channel; an upright bar only swaps
    // the axes.
    auto place = [&](int along, int across, int length, int width) {
      return vertical ? RECT{across, along, across + width, along + length}
                      : RECT{along, across, along + length, across + width};
    };
    const int thumb_across = 2;
    switch (part) {
      case TBCD_CHANNEL: {
        const int start = kThumbLength / 2,
                  end = (vertical ? client.bottom : client.right) - kThumbLength / 2;
        const RECT channel = place(start, thumb_across + kThumbWidth / 2 - 2, end - start, 4);
        Fill(hdc, DrawEdge(hdc, channel, Edge::Sunken), Sys(COLOR_WINDOW));
        return;
      }
      case TBCD_THUMB: {
        if (style & TBS_NOTHUMB) return;
        // Offset gives the centre, so half the thumb is taken off to get its leading edge: 55
        // becomes 50.
        const int at = Offset(client, position_, vertical) - kThumbLength / 2;
        const RECT thumb = place(at, thumb_across, kThumbLength, kThumbWidth);
        Fill(hdc, DrawEdge(hdc, thumb, Edge::Raised), Sys(COLOR_BTNFACE));
        // Drawn with the thumb, so TBS_NOTHUMB, or a parent that skips the thumb's default
        // drawing, leaves out the focus rectangle as well.
        if (GetFocus() == hwnd) FocusRect(hdc, client);
        return;
      }
      case TBCD_TICS: {
        if (style & TBS_NOTICKS) return;
        std::set<int> all = Ticks();
        all.insert(min_);
        all.insert(max_);
        const int across = thumb_across + kThumbWidth + 2;
        for (int tick : all) {
          const int at = Offset(client, tick, vertical);
          const bool end = tick == min_ || tick == max_;
          Fill(hdc, place(at, across, 1, end ? 4 : 3), Sys(COLOR_BTNTEXT));
        }
        return;
      }
      default:
        return;
    }
  }

  // UpdateWindow sends WM_PAINT directly, so the parent's custom-draw notifications come before
  // the scroll message that follows.
  void Redraw(HWND hwnd) {
    InvalidateRect(hwnd, nullptr, TRUE);
    UpdateWindow(hwnd);
  }

  void Scroll(HWND hwnd, int code, int position) {
    HWND parent = GetParent(hwnd);
    if (!parent || !IsWindow(hwnd)) return;
    const UINT message = (StyleOf(hwnd) & TBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
    // The high word holds 16 bits of the position: 70000 arrives as 4464, and a parent with a wide
    // range must ask TBM_GETPOS for the full value.
    SendMessageA(parent, message, MAKEWPARAM(code, static_cast<WORD>(position)),
                 reinterpret_cast<LPARAM>(hwnd));
  }

  // The thumb is taken, moved to the position and let go.
  void Drag(HWND hwnd, int position) {
    position_ = Clamp(position);
    Redraw(hwnd);
    Scroll(hwnd, TB_THUMBTRACK, position_);
    Scroll(hwnd, TB_THUMBPOSITION, position_);
    Scroll(hwnd, TB_ENDTRACK, 0);
  }

  // Must list the same keys as Key; one missing here would move the thumb without a closing
  // TB_ENDTRACK.
  static bool IsMoveKey(int key) {
    switch (key) {
      case VK_LEFT:
      case VK_UP:
      case VK_RIGHT:
      case VK_DOWN:
      case VK_PRIOR:
      case VK_NEXT:
      case VK_HOME:
      case VK_END:
        return true;
      default:
        return false;
    }
  }

  void Key(HWND hwnd, int key) {
    int code;
    // Wider than int so that adding a large line or page size cannot overflow before the result is
    // clamped: from 95 a page of 20 reaches 115 and becomes 100.
    long long target = position_;
    switch (key) {
      case VK_LEFT:
      case VK_UP:
        code = TB_LINEUP;
        target -= line_;
        break;
      case VK_RIGHT:
      case VK_DOWN:
        code = TB_LINEDOWN;
        target += line_;
        break;
      case VK_PRIOR:
        code = TB_PAGEUP;
        target -= page_;
        break;
      case VK_NEXT:
        code = TB_PAGEDOWN;
        target += page_;
        break;
      case VK_HOME:
        code = TB_TOP;
        target = min_;
        break;
      case VK_END:
        code = TB_BOTTOM;
        target = max_;
        break;
      default:
        return;
    }
    // Stored before the parent is told, so TBM_GETPOS asked from its handler returns the new
    // position. A key pressed at the end of the range still sends its code.
    position_ = static_cast<int>(std::max<long long>(min_, std::min<long long>(target, max_)));
    Redraw(hwnd);
    Scroll(hwnd, code, 0);
  }

  int min_ = 0;
  int max_ = 100;
  int position_ = 0;
  int line_ = 1;
  int page_ = 20;
  bool page_set_ = false;
  // Zero or less means no automatic ticks.
  int frequency_ = 1;
  // Inner ticks, both automatic and set by hand; read them through Ticks(), as some may lie
  // outside the range.
  std::set<int> ticks_;
  HWND left_buddy_ = nullptr;
  HWND right_buddy_ = nullptr;
};

}  // namespace

LRESULT CALLBACK TrackbarProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  return ControlProc<Trackbar>(hwnd, message, wparam, lparam);
}

}  // namespace winplat::controls
