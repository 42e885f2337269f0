// Helpers shared by the tests of this folder: windows whose procedure is a
// lambda, and a pump with a timeout.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace usertest {

using Handler = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

inline LRESULT CALLBACK LambdaProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTA*>(lparam);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
  }
  auto* handler = reinterpret_cast<Handler*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  LRESULT result = handler && *handler ? (*handler)(hwnd, message, wparam, lparam)
                                       : DefWindowProcA(hwnd, message, wparam, lparam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
    delete handler;
  }
  return result;
}

inline const char* LambdaClass() {
  static const char* name = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = LambdaProc;
    wc.lpszClassName = "UserTestWindow";
    RegisterClassA(&wc);
    return "UserTestWindow";
  }();
  return name;
}

// A window on the calling thread whose messages go to handler (null: the
// default procedure). Child windows take an id.
inline HWND MakeWindow(Handler handler = nullptr, HWND parent = nullptr, DWORD style = WS_OVERLAPPEDWINDOW,
                       int id = 0, const char* text = "", RECT rect = {0, 0, 200, 100}) {
  return CreateWindowExA(0, LambdaClass(), text, style, rect.left, rect.top, rect.right - rect.left,
                         rect.bottom - rect.top, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                         nullptr, new Handler(std::move(handler)));
}

// Throws away whatever earlier tests left in the calling thread's queue.
inline void DrainQueue() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_PAINT) ValidateRect(msg.hwnd, nullptr);  // it stays until painted
  }
}

// Waits, without pumping, until done() holds; false after timeout_ms. For a
// state another thread reaches (see win/wait_probes.h), not for a time.
inline bool WaitUntil(const std::function<bool()>& done, DWORD timeout_ms = 10000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));  // a poll, not an order
  }
  return true;
}

// Pumps the calling thread until done() holds; false after timeout_ms.
inline bool PumpUntil(const std::function<bool()>& done, DWORD timeout_ms = 10000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!done()) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return false;
    MSG msg;
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) return done();
      if (!winplat::PreTranslate(&msg)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
      continue;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
    winplat::WaitMessageTimeout(static_cast<DWORD>(std::min<long long>(left, 50)));
  }
  return true;
}

}  // namespace usertest
