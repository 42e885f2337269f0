#include "app/scanning/scan_message_box.h"

#include "app/application/app_messages.h"
#include "app/scanner/scanner.h"

namespace {

// The hook of this thread's box, null while none is installed. A box opened
// while another of the same thread is up uses the hook already there.
thread_local HHOOK HookHandle = nullptr;

}  // namespace

LRESULT CALLBACK MessageBoxHookProc(int code, WPARAM wparam, LPARAM lparam) {
  const auto* call = reinterpret_cast<const CWPSTRUCT*>(lparam);
  if (code == HC_ACTION && call && call->message == WM_APP_PANELEVENT) {
    const WPARAM action = call->wParam;
    const LPARAM button = call->lParam;
    if (action == 1) {
      ::EndDialog(call->hwnd, button == 1 ? IDOK : IDCANCEL);
    } else if (action == 2 && button == 1) {
      if (CScanner* scanner = GetAppScanner()) scanner->ParSet(KDX_PAR_176, 3);
    }
  }
  return ::CallNextHookEx(HookHandle, code, wparam, lparam);
}

int HookedMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
  const bool installed_here = HookHandle == nullptr;
  if (installed_here)
    HookHandle = ::SetWindowsHookExA(WH_CALLWNDPROC, MessageBoxHookProc, nullptr, ::GetCurrentThreadId());
  const int result = ::MessageBoxA(owner, text, caption, style);
  if (installed_here && HookHandle) {
    ::UnhookWindowsHookEx(HookHandle);
    HookHandle = nullptr;
  }
  return result;
}

int ShowScanMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
  return HookedMessageBox(owner, text, caption, style);
}
