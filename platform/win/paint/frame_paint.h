// Drawing a window's frame: border, caption, menu bar, client edge and
// scroll bars, from the window's state as the composer read it.
#pragma once

#include "../user/frame_geometry.h"

#include <win/gdi.h>

#include <string>
#include <vector>

namespace winplat {

struct FramePicture {
  HWND hwnd = nullptr;
  DWORD style = 0;
  DWORD ex_style = 0;
  std::string title;
  user::FrameLayout layout;
  int width = 0;
  int height = 0;
  bool active = false;
};

// Draws every part of the frame in window coordinates; the client area is
// left as it is.
void PaintFrame(HDC hdc, const FramePicture& frame);

// A scroll bar drawn in rect: arrows, track and thumb from its state.
void PaintScrollBar(HDC hdc, HWND hwnd, int bar, const RECT& rect);

// The menu bar of a window, drawn in bar.
void PaintMenuBar(HDC hdc, HWND hwnd, const RECT& bar);

}  // namespace winplat
