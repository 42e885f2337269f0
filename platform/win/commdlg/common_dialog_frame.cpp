/*
 * Makes the frame and its controls hidden, then fits and places it in a second step, because the
 * size of caption and edges can be measured only on an existing window. The error code is kept per
 * thread, so a caller reads the outcome of its own dialogs.
 */
#include "common_dialog_frame.h"

#include <win/commdlg.h>
#include <windows.h>

namespace {

thread_local DWORD last_error = 0;

}  // namespace

namespace commdlg {

HWND MakeFrame(HWND owner, const char* caption, int width, int height,
               const std::vector<FrameControl>& controls, WNDPROC proc) {
  HWND frame = ::CreateWindowExA(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, WC_DIALOG, caption,
                                 WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, width, height, owner, nullptr,
                                 nullptr, nullptr);
  if (!frame) return nullptr;
  ::SetWindowLongPtrA(frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
  // The procedure was put in place after the frame was created, so it misses the frame's WM_CREATE
  // but receives what the controls send while they are made.
  for (const FrameControl& c : controls) {
    HWND control =
        ::CreateWindowExA(c.ex_style, c.class_name, c.text, c.style | WS_CHILD | WS_VISIBLE, c.rect.left,
                          c.rect.top, c.rect.right - c.rect.left, c.rect.bottom - c.rect.top, frame,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)), nullptr, nullptr);
    if (!control) {
      ::DestroyWindow(frame);
      return nullptr;
    }
  }
  return frame;
}

void SizeAndPlace(HWND frame, int client_width, int client_height) {
  RECT outer{}, inner{};
  ::GetWindowRect(frame, &outer);
  ::GetClientRect(frame, &inner);
  // A frame 206 wide with a client area of 200 has 6 of edges, so a client width of 300 needs 306.
  // A client rectangle starts at 0, so its right is its width.
  const int width = client_width + (outer.right - outer.left) - inner.right;
  const int height = client_height + (outer.bottom - outer.top) - inner.bottom;
  const POINT at = winplat::CentredOver(::GetWindow(frame, GW_OWNER), width, height);
  ::SetWindowPos(frame, nullptr, at.x, at.y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void SetLastCommonDialogError(DWORD code) {
  last_error = code;
}

std::string WindowText(HWND hwnd) {
  std::string text(static_cast<std::size_t>(::GetWindowTextLengthA(hwnd)) + 1, '\0');
  text.resize(static_cast<std::size_t>(::GetWindowTextA(hwnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

}  // namespace commdlg

extern "C" DWORD WINAPI CommDlgExtendedError() {
  return last_error;
}
