// Thread hooks. WH_CALLWNDPROC sees every message sent to a window of the
// hooked thread, before the window procedure, newest hook first.
#pragma once

#include <win/messages.h>

using HOOKPROC = LRESULT(CALLBACK*)(int code, WPARAM wparam, LPARAM lparam);

struct CWPSTRUCT {
  LPARAM lParam;
  WPARAM wParam;
  UINT message;
  HWND hwnd;
};
using PCWPSTRUCT = CWPSTRUCT*;

#define WH_CALLWNDPROC 4
#define HC_ACTION 0

extern "C" {
// Only WH_CALLWNDPROC on one thread of this process (module null, thread id
// not 0) is supported.
HHOOK WINAPI SetWindowsHookExA(int kind, HOOKPROC proc, HINSTANCE module, DWORD thread_id);
BOOL WINAPI UnhookWindowsHookEx(HHOOK hook);
LRESULT WINAPI CallNextHookEx(HHOOK hook, int code, WPARAM wparam, LPARAM lparam);
}
