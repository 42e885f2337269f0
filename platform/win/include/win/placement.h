// Window placement: the show state and the normal (restored) rectangle of a
// window, as programs save and restore it between runs.
#pragma once

#include <win/base_types.h>

#define WPF_SETMINPOSITION 0x0001u
#define WPF_RESTORETOMAXIMIZED 0x0002u

struct WINDOWPLACEMENT {
  UINT length;  // must be sizeof(WINDOWPLACEMENT)
  UINT flags;
  UINT showCmd;
  POINT ptMinPosition;
  POINT ptMaxPosition;
  RECT rcNormalPosition;  // the parent's client coordinates; the screen's for top-level windows
};
using LPWINDOWPLACEMENT = WINDOWPLACEMENT*;

extern "C" {
// showCmd reads SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED or SW_SHOWNORMAL. Both fail
// with ERROR_INVALID_PARAMETER when length is not sizeof(WINDOWPLACEMENT).
BOOL WINAPI GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement);
// Moves the window to the normal rectangle and applies the show command. A
// top-level window is kept on the screen: moved in, and a sizable one made no
// larger than the screen.
BOOL WINAPI SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement);
}
