// What the common dialogs share: the frame window they run in, its controls,
// and the thread's CommDlgExtendedError code.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace commdlg {

struct FrameControl {
  int id;
  const char* class_name;
  DWORD style;  // WS_CHILD | WS_VISIBLE are added
  RECT rect;    // pixels
  const char* text;
  DWORD ex_style = 0;
};

// A hidden dialog-class popup owned by owner with the given controls, its
// window procedure replaced by proc. Null (nothing left) when a window cannot
// be made.
HWND MakeFrame(HWND owner, const char* caption, int width, int height,
               const std::vector<FrameControl>& controls, WNDPROC proc);

// Gives the frame a client area of the size given (its caption and edges
// added) and centres it over its owner (over the screen without one), kept
// on the screen.
void SizeAndPlace(HWND frame, int client_width, int client_height);

void SetLastCommonDialogError(DWORD code);

std::string WindowText(HWND hwnd);

}  // namespace commdlg
