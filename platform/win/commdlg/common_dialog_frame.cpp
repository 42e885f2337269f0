#include "common_dialog_frame.h"

#include <win/commdlg.h>
#include <windows.h>

namespace {

thread_local DWORD last_error = 0;

}  // namespace

namespace commdlg {

HWND MakeFrame(HWND owner, const char* caption, int width, int height,
               const std::vector<FrameControl>& controls, WNDPROC proc) {
  RECT place{0, 0, 0, 0};
  if (owner) ::GetWindowRect(owner, &place);
  HWND frame = ::CreateWindowExA(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, WC_DIALOG, caption,
                                 WS_POPUP | WS_CAPTION | WS_SYSMENU, place.left + 40, place.top + 40, width,
                                 height, owner, nullptr, nullptr, nullptr);
  if (!frame) return nullptr;
  ::SetWindowLongPtrA(frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
  for (const FrameControl& c : controls) {
    HWND control =
        ::CreateWindowExA(0, c.class_name, c.text, c.style | WS_CHILD | WS_VISIBLE, c.rect.left, c.rect.top,
                          c.rect.right - c.rect.left, c.rect.bottom - c.rect.top, frame,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)), nullptr, nullptr);
    if (!control) {
      ::DestroyWindow(frame);
      return nullptr;
    }
  }
  return frame;
}

void KeepOnScreen(HWND frame) {
  RECT rect{};
  ::GetWindowRect(frame, &rect);
  const RECT kept = winplat::KeptOnScreen(rect);
  if (kept.left != rect.left || kept.top != rect.top) {
    ::SetWindowPos(frame, nullptr, kept.left, kept.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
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
