// The standard scroll bars of a window (and scroll-bar controls, SB_CTL):
// range, page, position and visibility. Headless there is no thumb to drag;
// the owner learns of a user's scrolling from WM_HSCROLL and WM_VSCROLL.
//
// The position always stays within min .. max - page + 1 (max with no
// page), as Windows keeps it. A bar whose page covers its whole range cannot
// scroll: it is hidden (WS_HSCROLL or WS_VSCROLL leaves the window's style),
// or only disabled when SIF_DISABLENOSCROLL was given.
#pragma once

#include <win/base_types.h>

#define SB_HORZ 0
#define SB_VERT 1
#define SB_CTL 2
#define SB_BOTH 3

// WM_HSCROLL / WM_VSCROLL codes (LOWORD(wParam); HIWORD the thumb position).
#define SB_LINEUP 0
#define SB_LINELEFT 0
#define SB_LINEDOWN 1
#define SB_LINERIGHT 1
#define SB_PAGEUP 2
#define SB_PAGELEFT 2
#define SB_PAGEDOWN 3
#define SB_PAGERIGHT 3
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_LEFT 6
#define SB_BOTTOM 7
#define SB_RIGHT 7
#define SB_ENDSCROLL 8

#define SIF_RANGE 0x0001u
#define SIF_PAGE 0x0002u
#define SIF_POS 0x0004u
#define SIF_DISABLENOSCROLL 0x0008u
#define SIF_TRACKPOS 0x0010u
#define SIF_ALL (SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS)

#define ESB_ENABLE_BOTH 0x0000u
#define ESB_DISABLE_BOTH 0x0003u

#define ERROR_NO_SCROLLBARS 1447L
#define ERROR_INVALID_SCROLLBAR_RANGE 1448L

struct SCROLLINFO {
  UINT cbSize;
  UINT fMask;
  int nMin;
  int nMax;
  UINT nPage;
  int nPos;
  int nTrackPos;
};
using LPSCROLLINFO = SCROLLINFO*;
using LPCSCROLLINFO = const SCROLLINFO*;

extern "C" {
// Returns the position after the change; 0 when it fails (a bad window, bar
// or cbSize).
int WINAPI SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw);
BOOL WINAPI GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info);
// Returns the previous position.
int WINAPI SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);
int WINAPI GetScrollPos(HWND hwnd, int bar);
// A range of 0 .. 0 hides the bar.
BOOL WINAPI SetScrollRange(HWND hwnd, int bar, int min_pos, int max_pos, BOOL redraw);
BOOL WINAPI GetScrollRange(HWND hwnd, int bar, int* min_pos, int* max_pos);
BOOL WINAPI ShowScrollBar(HWND hwnd, int bar, BOOL show);
BOOL WINAPI EnableScrollBar(HWND hwnd, UINT bar, UINT arrows);
}

namespace winplat {
// Whether a bar is shown and enabled (for tests; the style bits say the same
// for SB_HORZ and SB_VERT).
bool IsScrollBarVisible(HWND hwnd, int bar);
bool IsScrollBarEnabled(HWND hwnd, int bar);
}  // namespace winplat
