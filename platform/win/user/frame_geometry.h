// Where a window's frame puts its parts: what the window core hit-tests and
// tracks menus on, and what the frame painter draws. It depends on nothing
// else of the window core, so both may include it.
#pragma once

#include <win/user.h>

#include <vector>

namespace winplat {
namespace user {

// Where a window's parts lie, in window coordinates: the frame's border, the
// caption, the menu bar, the scroll bars and the client area within.
struct FrameLayout {
  int border = 0;      // frame width on each side (thick or dialog frame, or a line)
  bool thick = false;  // a sizing frame
  RECT caption{};      // empty without WS_CAPTION
  RECT menu_bar{};     // empty without a menu bar
  RECT client_edge{};  // the sunken edge's outer rectangle (empty without one)
  RECT vscroll{};      // empty when the bar is not shown
  RECT hscroll{};
  RECT client{};
};
FrameLayout LayoutFrame(DWORD style, DWORD ex_style, bool has_menu, int width, int height);

}  // namespace user

// Where the caption's buttons are, in window coordinates (empty when the
// window has none of that kind).
struct CaptionButtons {
  RECT close{};
  RECT maximize{};
  RECT minimize{};
};
CaptionButtons CaptionButtonsOf(DWORD style, const RECT& caption);

// The menu bar's items' rectangles, in the bar's coordinates (the bar's
// top-left corner at 0, 0).
std::vector<RECT> MenuBarItemRects(HMENU menu, int bar_width);

}  // namespace winplat
