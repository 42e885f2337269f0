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
};

// A hidden dialog-class popup owned by owner with the given controls, its
// window procedure replaced by proc. Null (nothing left) when a window cannot
// be made.
HWND MakeFrame(HWND owner, const char* caption, int width, int height,
               const std::vector<FrameControl>& controls, WNDPROC proc);

// Moves a frame that its owner's place and its final size put past an edge
// of the screen back onto it.
void KeepOnScreen(HWND frame);

void SetLastCommonDialogError(DWORD code);

std::string WindowText(HWND hwnd);

}  // namespace commdlg
