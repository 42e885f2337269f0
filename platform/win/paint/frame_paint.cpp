/*
 * Paints the non-client parts of a window from a FramePicture whose layout rectangles were worked
 * out beforehand. PaintFrame is the entry point: it draws the border and caption first, then the
 * menu bar, client edge and scroll bars, treating an empty rectangle as a part the window does not
 * have. Menu items and scroll values are not in the picture, so PaintMenuBar and PaintScrollBar
 * ask the window for them at paint time. Both can also be called alone with a rectangle of the
 * caller's choosing. Fonts selected on the way are put back before each painter returns.
 */
#include "frame_paint.h"

#include "../user/user_state.h"

#include <win/classic_look.h>
#include <win/menus.h>
#include <win/scroll_bars.h>
#include <win/user.h>

#include <algorithm>

namespace winplat {
namespace {

using namespace winplat::look;

// A width of 1 is a plain line and 0 or less draws nothing. A wider border spends two pixels on
// the raised edge and fills the rest with one-pixel rings: a border of 4 gives rings at i = 0 and
// 1, a border of 2 gives none.
void PaintBorder(HDC hdc, const FramePicture& f) {
  const RECT whole{0, 0, f.width, f.height};
  const int border = f.layout.border;
  if (border == 1) {
    Frame(hdc, whole, Sys(COLOR_WINDOWFRAME));
    return;
  }
  if (border <= 0) return;
  const RECT inside = DrawEdge(hdc, whole, Edge::Raised);
  const COLORREF face = Sys(f.active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER);
  for (int i = 0; i < border - 2; ++i) {
    Frame(hdc, RECT{inside.left + i, inside.top + i, inside.right - i, inside.bottom - i}, face);
  }
}

void PaintCaption(HDC hdc, const FramePicture& f) {
  const RECT& c = f.layout.caption;
  if (c.right <= c.left) return;
  Fill(hdc, c, Sys(f.active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
  const CaptionButtons buttons = CaptionButtonsOf(f.style, c);
  // The title's right limit starts at the caption's edge and moves left past each button drawn, so
  // a long title ends in an ellipsis instead of running under the buttons.
  int text_right = c.right - 2;
  if (buttons.close.right > buttons.close.left) {
    DrawCaptionButton(hdc, buttons.close, CaptionButton::Close, false);
    text_right = buttons.close.left - 2;
  }
  // The maximize rectangle decides for both buttons: they are drawn as a pair, and the title then
  // stops short of minimize, the leftmost.
  if (buttons.maximize.right > buttons.maximize.left) {
    DrawCaptionButton(hdc, buttons.maximize,
                      (f.style & WS_MAXIMIZE) ? CaptionButton::Restore : CaptionButton::Maximize, false);
    DrawCaptionButton(hdc, buttons.minimize,
                      (f.style & WS_MINIMIZE) ? CaptionButton::Restore : CaptionButton::Minimize, false);
    text_right = buttons.minimize.left - 2;
  }
  HGDIOBJ old = SelectObject(hdc, UiBoldFont());
  DrawText(hdc, f.title, RECT{c.left + 4, c.top, text_right, c.bottom}, kTextVCenter | kTextEllipsis,
           Sys(f.active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
  SelectObject(hdc, old);
}

// The classic track: a checkerboard of highlight and face.
void PaintTrack(HDC hdc, const RECT& r) {
  FillChecker(hdc, r, Sys(COLOR_BTNHIGHLIGHT), Sys(COLOR_SCROLLBAR));
}

void PaintArrowButton(HDC hdc, const RECT& r, Arrow arrow, bool enabled) {
  const RECT inside = DrawEdge(hdc, r, Edge::Raised);
  Fill(hdc, inside, Sys(COLOR_BTNFACE));
  if (enabled) {
    DrawArrow(hdc, r, arrow, Sys(COLOR_BTNTEXT));
  } else {
    // The light copy, one pixel down and right, must come first so that the shadow-coloured arrow
    // lies over it and the disabled arrow looks engraved.
    DrawArrow(hdc, RECT{r.left + 1, r.top + 1, r.right + 1, r.bottom + 1}, arrow, Sys(COLOR_BTNHIGHLIGHT));
    DrawArrow(hdc, r, arrow, Sys(COLOR_BTNSHADOW));
  }
}

}  // namespace

void PaintScrollBar(HDC hdc, HWND hwnd, int bar, const RECT& r) {
  const bool vertical = bar == SB_VERT;
  // The zeroed range matters: if GetScrollInfo fills nothing in, nMax is not above nMin and the
  // bar is painted disabled.
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(hwnd, bar, &info);
  // A page that covers the whole range leaves nothing to scroll. With a range of 0 to 99, a page
  // of 99 is enabled and a page of 100 is not.
  const bool enabled = IsScrollBarEnabled(hwnd, bar) && info.nMax > info.nMin &&
                       static_cast<int>(info.nPage) <= info.nMax - info.nMin;
  const int length = vertical ? r.bottom - r.top : r.right - r.left;
  // On a bar too short for two full arrows each takes half, so the arrows never overlap and the
  // track length does not go negative.
  const int arrow = std::min(kScrollBarSize, length / 2);
  RECT first = r, second = r, track = r;
  if (vertical) {
    first.bottom = r.top + arrow;
    second.top = r.bottom - arrow;
    track = RECT{r.left, first.bottom, r.right, second.top};
  } else {
    first.right = r.left + arrow;
    second.left = r.right - arrow;
    track = RECT{first.right, r.top, second.left, r.bottom};
  }
  PaintArrowButton(hdc, first, vertical ? Arrow::Up : Arrow::Left, enabled);
  PaintArrowButton(hdc, second, vertical ? Arrow::Down : Arrow::Right, enabled);
  PaintTrack(hdc, track);
  const int track_length = vertical ? track.bottom - track.top : track.right - track.left;
  // Eight pixels is also the smallest thumb; a shorter track would give the clamp below a lower
  // bound above its upper one, which is undefined.
  if (!enabled || track_length < 8) return;
  // Both ends of the range count, hence the + 1. Widening before the subtraction keeps extreme
  // limits from overflowing int.
  const long long range = static_cast<long long>(info.nMax) - info.nMin + 1;
  const long long page = info.nPage ? info.nPage : 1;
  const int thumb = static_cast<int>(std::clamp<long long>(track_length * page / range, 8, track_length));
  const long long span = std::max<long long>(range - page, 1);
  // The thumb travels track_length - thumb pixels while the position travels range - page. For 0
  // to 99, page 10 and a 200-pixel track, the thumb is 20, and position 45 gives 180 * 45 / 90 =
  // 90. Position 90 gives 180, which puts the thumb's end at the track's end.
  const int offset =
      static_cast<int>((track_length - thumb) * (static_cast<long long>(info.nPos) - info.nMin) / span);
  RECT t = track;
  if (vertical) {
    t.top = track.top + offset;
    t.bottom = t.top + thumb;
  } else {
    t.left = track.left + offset;
    t.right = t.left + thumb;
  }
  Fill(hdc, DrawEdge(hdc, t, Edge::Raised), Sys(COLOR_BTNFACE));
}

void PaintMenuBar(HDC hdc, HWND hwnd, const RECT& bar) {
  Fill(hdc, bar, Sys(COLOR_MENU));
  HMENU menu = GetMenu(hwnd);
  if (!menu) return;
  bool open = false;
  const int hot = user::MenuBarHighlight(hwnd, &open);
  HGDIOBJ old = SelectObject(hdc, UiFont());
  const std::vector<RECT> rects = MenuBarItemRects(menu, bar.right - bar.left);
  for (std::size_t i = 0; i < rects.size(); ++i) {
    // Item rectangles are relative to the bar, so its origin is added before anything is drawn.
    const RECT r{bar.left + rects[i].left, bar.top + rects[i].top, bar.left + rects[i].right,
                 bar.top + rects[i].bottom};
    if (r.left >= bar.right) break;
    char text[256] = {};
    GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
    // GetMenuState reports failure as all bits set, which would otherwise pass for a greyed item.
    const bool grey = state != static_cast<UINT>(-1) && (state & (MF_GRAYED | MF_DISABLED));
    RECT text_rect = r;
    if (static_cast<int>(i) == hot) {
      DrawEdge(hdc, r, open ? Edge::ThinSunken : Edge::ThinRaised);
      // While its menu is open the highlighted item looks pressed, so its text moves one pixel
      // down and right with the sunken edge.
      if (open) text_rect = RECT{r.left + 1, r.top + 1, r.right + 1, r.bottom + 1};
    }
    if (grey) {
      DrawDisabledText(hdc, text, text_rect, kTextCenter | kTextVCenter | kTextMnemonic);
    } else {
      DrawText(hdc, text, text_rect, kTextCenter | kTextVCenter | kTextMnemonic, Sys(COLOR_MENUTEXT));
    }
  }
  SelectObject(hdc, old);
}

void PaintFrame(HDC hdc, const FramePicture& f) {
  PaintBorder(hdc, f);
  PaintCaption(hdc, f);
  if (f.layout.menu_bar.right > f.layout.menu_bar.left) PaintMenuBar(hdc, f.hwnd, f.layout.menu_bar);
  if (f.layout.client_edge.right > f.layout.client_edge.left)
    DrawEdge(hdc, f.layout.client_edge, Edge::Sunken);
  if (f.layout.vscroll.right > f.layout.vscroll.left) PaintScrollBar(hdc, f.hwnd, SB_VERT, f.layout.vscroll);
  if (f.layout.hscroll.right > f.layout.hscroll.left) PaintScrollBar(hdc, f.hwnd, SB_HORZ, f.layout.hscroll);
  // Neither bar covers the corner, so it is filled here when both exist, taking its columns from
  // the vertical bar and its rows from the horizontal one.
  if (f.layout.vscroll.right > f.layout.vscroll.left && f.layout.hscroll.right > f.layout.hscroll.left) {
    // The corner between the two bars.
    Fill(hdc,
         RECT{f.layout.vscroll.left, f.layout.hscroll.top, f.layout.vscroll.right, f.layout.hscroll.bottom},
         Sys(COLOR_BTNFACE));
  }
}

}  // namespace winplat
