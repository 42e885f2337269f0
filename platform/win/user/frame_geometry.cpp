// Where the caption's buttons and the menu bar's items lie in a frame.
#include "frame_geometry.h"

#include <win/classic_look.h>
#include <win/gdi.h>
#include <win/menus.h>

#include <algorithm>

namespace winplat {
namespace {

using namespace winplat::look;

constexpr int kCaptionButtonWidth = 16;
constexpr int kCaptionButtonHeight = 14;
constexpr int kMenuItemPadding = 6;

}  // namespace

// Buttons are placed leftwards from the caption's right end. For a caption from 4 to 204 across
// and 4 to 22 down, close takes 186 to 202, maximize 168 to 184 and minimize 152 to 168, all from
// 6 to 20 down.
CaptionButtons CaptionButtonsOf(DWORD style, const RECT& caption) {
  CaptionButtons b;
  if (caption.right <= caption.left || !(style & WS_SYSMENU)) return b;
  const int top = caption.top + (caption.bottom - caption.top - kCaptionButtonHeight) / 2;
  const int right = caption.right - 2;
  b.close = RECT{right - kCaptionButtonWidth, top, right, top + kCaptionButtonHeight};
  // Either style gives both rectangles, so they alone do not tell which of the two boxes the
  // window has.
  if (style & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX)) {
    const int max_right = b.close.left - 2;
    b.maximize = RECT{max_right - kCaptionButtonWidth, top, max_right, top + kCaptionButtonHeight};
    b.minimize =
        RECT{b.maximize.left - kCaptionButtonWidth, top, b.maximize.left, top + kCaptionButtonHeight};
  }
  return b;
}

std::vector<RECT> MenuBarItemRects(HMENU menu, int bar_width) {
  std::vector<RECT> rects;
  HDC screen = GetDC(nullptr);
  HDC hdc = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(hdc, UiFont());
  const int count = GetMenuItemCount(menu);
  int x = 0;
  for (int i = 0; i < count; ++i) {
    // Zeroed, so an item without text is measured as an empty string and still takes up its
    // padding.
    char text[256] = {};
    GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    const SIZE size = MeasureText(hdc, text, kTextMnemonic);
    const int width = size.cx + 2 * kMenuItemPadding;
    rects.push_back(RECT{x, 1, std::min(x + width, std::max(bar_width, x + width)), kMenuBarHeight - 1});
    x += width;
  }
  // The font must be out of the device context before that is deleted.
  SelectObject(hdc, old);
  DeleteDC(hdc);
  return rects;
}

}  // namespace winplat
