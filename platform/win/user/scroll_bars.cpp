// Scroll-bar state kept beside the window it belongs to.
#include "user_state.h"

#include <win/errors.h>
#include <win/scroll_bars.h>
#include <win/user.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>

namespace {

// The range includes both ends, and page is measured in the same units. Clamp keeps page and pos
// within the range after each change.
struct Bar {
  bool known = false;  // set at least once
  int min = 0;
  int max = 0;
  int page = 0;
  int pos = 0;
  bool visible = false;
  bool enabled = true;
};

// SB_HORZ, SB_VERT and, for a scroll-bar control, SB_CTL.
struct ScrollState : winplat::WindowExtension {
  // Guards bars. It is not recursive, so it must be released before a call that can reach the
  // window's own code, which may set its bars again.
  std::mutex lock;
  // Indexed by the bar number itself, so a number must pass ValidBar or come from a fixed list
  // first; SB_BOTH is not an index.
  std::array<Bar, 3> bars;
};

constexpr char kScrollKey[] = "user.scroll";

bool ValidBar(int bar) {
  return bar == SB_HORZ || bar == SB_VERT || bar == SB_CTL;
}

// A scroll-bar control has no style bit, and the zero makes ApplyVisibility leave it alone.
DWORD StyleBit(int bar) {
  return bar == SB_HORZ ? WS_HSCROLL : bar == SB_VERT ? WS_VSCROLL : 0;
}

// The state of a window, made on first use. Standard bars of a window created
// with WS_HSCROLL / WS_VSCROLL start with Windows' range 0 .. 100, shown.
std::shared_ptr<ScrollState> StateOf(HWND hwnd, bool create) {
  // A null result means a bad window, with the error set, or, when create is false, a window whose
  // bars were never touched.
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  auto state = winplat::GetWindowExtensionAs<ScrollState>(hwnd, kScrollKey);
  if (state || !create) return state;
  state = std::make_shared<ScrollState>();
  const DWORD style = static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE));
  for (int bar : {SB_HORZ, SB_VERT}) {
    if (style & StyleBit(bar)) {
      Bar& b = state->bars[static_cast<std::size_t>(bar)];
      b.known = true;
      b.max = 100;
      b.visible = true;
    }
  }
  // Attached only once filled in, so a later lookup finds the starting ranges in place.
  winplat::SetWindowExtension(hwnd, kScrollKey, state);
  return state;
}

// The last position at which a full page still fits: range 0 to 100 with page 10 gives 91, and
// page 0 gives 100.
int MaxPos(const Bar& b) {
  return b.max - std::max(b.page - 1, 0);
}

void Clamp(Bar& b) {
  // The page must be settled first, since the highest position depends on it. With range 0 to 100,
  // a page of 200 becomes 101, which leaves 0 as the only position.
  b.page = std::clamp(b.page, 0, b.max - b.min + 1);
  b.pos = std::clamp(b.pos, b.min, std::max(b.min, MaxPos(b)));
}

// False once the page covers the whole range: for 0 to 100 a page of 100 still leaves one step,
// while 101 leaves none.
bool CanScroll(const Bar& b) {
  return b.min < b.max && b.page <= b.max - b.min;
}

// Shows or hides a standard bar through the window's style.
void ApplyVisibility(HWND hwnd, int bar, bool visible) {
  const DWORD bit = StyleBit(bar);
  if (!bit) return;
  const DWORD style = static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE));
  const DWORD wanted = visible ? (style | bit) : (style & ~bit);
  // Stopping here when nothing changes also ends the loop that would arise if the window set the
  // same bars again each time its frame changed.
  if (wanted == style) return;
  SetWindowLongPtrA(hwnd, GWL_STYLE, static_cast<LONG_PTR>(wanted));
  // The bar takes its room from the client area, or gives it back.
  winplat::user::FrameChanged(hwnd);
}

// After a range or page change: a bar that cannot scroll is hidden, or kept
// but disabled when asked to.
void UpdateVisibility(Bar& b, bool disable_no_scroll) {
  if (CanScroll(b)) {
    b.visible = true;
    b.enabled = true;
  } else if (disable_no_scroll) {
    b.visible = true;
    b.enabled = false;
  } else {
    // The enabled flag is left as it was; it is set again when the bar can next scroll.
    b.visible = false;
  }
}

}  // namespace

extern "C" int WINAPI SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL) {
  if (!info || info->cbSize != sizeof(SCROLLINFO) || !ValidBar(bar)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto state = StateOf(hwnd, true);
  if (!state) return 0;
  // A copy of the bar as this call left it, used once the lock is released.
  Bar b;
  bool range_changed = false;
  {
    std::lock_guard lock(state->lock);
    Bar& bar_state = state->bars[static_cast<std::size_t>(bar)];
    bar_state.known = true;
    if (info->fMask & SIF_RANGE) {
      // An inverted range counts as none.
      const bool valid = info->nMin <= info->nMax;
      bar_state.min = valid ? info->nMin : 0;
      bar_state.max = valid ? info->nMax : 0;
      range_changed = true;
    }
    if (info->fMask & SIF_PAGE) {
      // The page arrives unsigned, so a value too large for int is capped instead of turning
      // negative.
      bar_state.page = static_cast<int>(std::min<UINT>(info->nPage, 0x7FFFFFFF));
      range_changed = true;
    }
    if (info->fMask & SIF_POS) bar_state.pos = info->nPos;
    // Needed even when only the position was given: 500 in a range of 0 to 100 with page 10
    // becomes 91.
    Clamp(bar_state);
    b = bar_state;
  }
  // Setting only the position neither shows, hides, enables nor disables the bar.
  if (range_changed) {
    UpdateVisibility(b, (info->fMask & SIF_DISABLENOSCROLL) != 0);
    {
      std::lock_guard lock(state->lock);
      state->bars[static_cast<std::size_t>(bar)].visible = b.visible;
      state->bars[static_cast<std::size_t>(bar)].enabled = b.enabled;
    }
    // Last: the window may hear of its new size and set its bars again.
    ApplyVisibility(hwnd, bar, b.visible);
  }
  // The position after clamping, which may differ from the one asked for.
  return b.pos;
}

extern "C" BOOL WINAPI GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info) {
  if (!info || info->cbSize != sizeof(SCROLLINFO) || !ValidBar(bar)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto state = StateOf(hwnd, true);
  if (!state) return FALSE;
  std::lock_guard lock(state->lock);
  const Bar& b = state->bars[static_cast<std::size_t>(bar)];
  // A standard bar that was never set up is an error, while a scroll-bar control answers with its
  // zero defaults.
  if (!b.known && bar != SB_CTL) {
    SetLastError(ERROR_NO_SCROLLBARS);
    return FALSE;
  }
  if (info->fMask & SIF_RANGE) {
    info->nMin = b.min;
    info->nMax = b.max;
  }
  if (info->fMask & SIF_PAGE) info->nPage = static_cast<UINT>(b.page);
  if (info->fMask & SIF_POS) info->nPos = b.pos;
  if (info->fMask & SIF_TRACKPOS) info->nTrackPos = b.pos;  // no drag in progress headless
  return TRUE;
}

extern "C" int WINAPI SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 0, 0};
  // A window without this bar yet is no reason to stop: the previous position counts as 0 and
  // SetScrollInfo sets the bar up. Only a bad window ends the call here.
  if (!GetScrollInfo(hwnd, bar, &info) && !IsWindow(hwnd)) return 0;
  const int previous = info.nPos;
  info.fMask = SIF_POS;
  info.nPos = pos;
  SetScrollInfo(hwnd, bar, &info, redraw);
  return previous;
}

extern "C" int WINAPI GetScrollPos(HWND hwnd, int bar) {
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 0, 0};
  return GetScrollInfo(hwnd, bar, &info) ? info.nPos : 0;
}

extern "C" BOOL WINAPI SetScrollRange(HWND hwnd, int bar, int min_pos, int max_pos, BOOL redraw) {
  if (min_pos > max_pos) {
    SetLastError(ERROR_INVALID_SCROLLBAR_RANGE);
    return FALSE;
  }
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, min_pos, max_pos, 0, 0, 0};
  // Checked here because SetScrollInfo returns a position, and its 0 on failure cannot be told
  // from a real position 0.
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  SetScrollInfo(hwnd, bar, &info, redraw);
  return TRUE;
}

extern "C" BOOL WINAPI GetScrollRange(HWND hwnd, int bar, int* min_pos, int* max_pos) {
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, 0, 0, 0, 0, 0};
  const BOOL ok = GetScrollInfo(hwnd, bar, &info);
  // On failure the outputs are still written, as zeros.
  if (min_pos) *min_pos = ok ? info.nMin : 0;
  if (max_pos) *max_pos = ok ? info.nMax : 0;
  return ok;
}

extern "C" BOOL WINAPI ShowScrollBar(HWND hwnd, int bar, BOOL show) {
  auto state = StateOf(hwnd, true);
  if (!state) return FALSE;
  for (int which : {SB_HORZ, SB_VERT, SB_CTL}) {
    // SB_BOTH stands for the two standard bars and leaves the control out.
    if (!(which == bar || (bar == SB_BOTH && which != SB_CTL))) continue;
    {
      std::lock_guard lock(state->lock);
      Bar& b = state->bars[static_cast<std::size_t>(which)];
      b.known = true;
      b.visible = show != FALSE;
    }
    // Called after the lock is released, since changing the frame can bring the window back into
    // these functions.
    ApplyVisibility(hwnd, which, show != FALSE);
  }
  return TRUE;
}

extern "C" BOOL WINAPI EnableScrollBar(HWND hwnd, UINT bar, UINT arrows) {
  auto state = StateOf(hwnd, true);
  if (!state) return FALSE;
  std::lock_guard lock(state->lock);
  for (int which : {SB_HORZ, SB_VERT, SB_CTL}) {
    if (static_cast<int>(bar) == which || (bar == SB_BOTH && which != SB_CTL)) {
      // One flag covers the whole bar, so disabling a single arrow leaves it enabled.
      state->bars[static_cast<std::size_t>(which)].enabled = arrows != ESB_DISABLE_BOTH;
    }
  }
  return TRUE;
}

namespace winplat {

bool IsScrollBarVisible(HWND hwnd, int bar) {
  // Asking does not create any state. Without it the style bits answer, as they would when the
  // state is first made.
  auto state = StateOf(hwnd, false);
  if (!state || !ValidBar(bar)) {
    return ValidBar(bar) && bar != SB_CTL && (GetWindowLongPtrA(hwnd, GWL_STYLE) & StyleBit(bar));
  }
  std::lock_guard lock(state->lock);
  return state->bars[static_cast<std::size_t>(bar)].visible;
}

bool IsScrollBarEnabled(HWND hwnd, int bar) {
  auto state = StateOf(hwnd, false);
  // Matches the starting value of Bar::enabled, so a bar never touched counts as enabled.
  if (!state || !ValidBar(bar)) return true;
  std::lock_guard lock(state->lock);
  return state->bars[static_cast<std::size_t>(bar)].enabled;
}

}  // namespace winplat
