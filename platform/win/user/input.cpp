/*
 * Holds the process's keyboard and mouse-button state, the double-click time and the functions for
 * mouse capture. Input messages pass through TrackInputMessage into a table of 256 atomic bytes,
 * which GetKeyState and GetAsyncKeyState read without a lock. Capture and pointer tracking live in
 * the thread's queue instead and are touched under UserLock.
 */
#include "user_state.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>

namespace winplat {
namespace {

constexpr BYTE kDown = 0x80;
constexpr BYTE kToggled = 0x01;

std::array<std::atomic<BYTE>, 256>& Keys() {
  static auto* keys = new std::array<std::atomic<BYTE>, 256>();
  return *keys;
}

constexpr UINT kDefaultDoubleClickTime = 500;
constexpr UINT kLongestDoubleClickTime = 5000;

// The session's double-click time: a desktop's setting comes in through the
// environment (the display tests make it tiny, so that presses a test makes
// one after another stay single ones).
std::atomic<UINT>& DoubleClickTime() {
  static std::atomic<UINT> ms{[] {
    const char* text = std::getenv("SCANDESK_DOUBLE_CLICK_TIME");
    char* end = nullptr;
    const unsigned long value = text ? std::strtoul(text, &end, 10) : 0;
    // The whole text must be a number from 1 to 5000: "250" is taken, while "250ms", "0" and
    // "6000" fall back to 500.
    const bool valid = text && end != text && *end == '\0' && value > 0 && value <= kLongestDoubleClickTime;
    return valid ? static_cast<UINT>(value) : kDefaultDoubleClickTime;
  }()};
  return ms;
}

}  // namespace

void SetKeyDown(int vkey, bool down) {
  if (vkey < 0 || vkey > 255) return;
  std::atomic<BYTE>& key = Keys()[vkey];
  BYTE old = key.load();
  BYTE next;
  // The toggle bit flips just on the change from up to down, so auto-repeat leaves it alone. From
  // 0x00, press gives 0x81, a repeat 0x81, release 0x01, the next press 0x80. When another thread
  // changes the byte first, the failed exchange reloads old and the value is worked out again.
  do {
    next = down
               ? static_cast<BYTE>(kDown | ((old & kDown) ? (old & kToggled) : ((old & kToggled) ^ kToggled)))
               : static_cast<BYTE>(old & kToggled);
  } while (!key.compare_exchange_weak(old, next));
}

void ResetKeyboardState() {
  for (auto& key : Keys()) key.store(0);
  // Keys are cleared for the whole process, but the pointer fields just for the calling thread's
  // queue.
  auto queue = user::CurrentQueue();
  std::lock_guard lock(user::UserLock());
  queue->pointer_over = queue->leave_tracked = nullptr;
  queue->pointer_known = false;
}

namespace user {

void TrackInputMessage(const MSG& msg) {
  switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      SetKeyDown(static_cast<int>(msg.wParam), true);
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      SetKeyDown(static_cast<int>(msg.wParam), false);
      break;
    case WM_LBUTTONDOWN:
      SetKeyDown(VK_LBUTTON, true);
      break;
    case WM_LBUTTONUP:
      SetKeyDown(VK_LBUTTON, false);
      break;
    case WM_RBUTTONDOWN:
      SetKeyDown(VK_RBUTTON, true);
      break;
    case WM_RBUTTONUP:
      SetKeyDown(VK_RBUTTON, false);
      break;
    case WM_MBUTTONDOWN:
      SetKeyDown(VK_MBUTTON, true);
      break;
    case WM_MBUTTONUP:
      SetKeyDown(VK_MBUTTON, false);
      break;
    default:
      break;
  }
}

}  // namespace user
}  // namespace winplat

extern "C" SHORT WINAPI GetAsyncKeyState(int vkey) {
  if (vkey < 0 || vkey > 255) return 0;
  return (winplat::Keys()[vkey].load() & winplat::kDown) ? static_cast<SHORT>(0x8000) : 0;
}

extern "C" SHORT WINAPI GetKeyState(int vkey) {
  if (vkey < 0 || vkey > 255) return 0;
  BYTE state = winplat::Keys()[vkey].load();
  // A held key sets the sign bit, so callers can test for a negative result: held and toggled
  // gives 0xFF81, toggled alone 1.
  return static_cast<SHORT>(((state & winplat::kDown) ? 0xFF80 : 0) | (state & winplat::kToggled));
}

extern "C" HWND WINAPI SetCapture(HWND hwnd) {
  auto queue = winplat::user::CurrentQueue();
  std::lock_guard lock(winplat::user::UserLock());
  HWND previous = queue->capture;
  // A null or unknown window clears the capture instead of being stored.
  queue->capture = winplat::user::FindWindowLocked(hwnd) ? hwnd : nullptr;
  return previous;
}

extern "C" UINT WINAPI GetDoubleClickTime() {
  return winplat::DoubleClickTime().load();
}

// Zero brings back 500, not the value from the environment. Larger values are capped, so 9000
// becomes 5000.
extern "C" BOOL WINAPI SetDoubleClickTime(UINT ms) {
  winplat::DoubleClickTime() =
      ms == 0 ? winplat::kDefaultDoubleClickTime : std::min(ms, winplat::kLongestDoubleClickTime);
  return TRUE;
}

extern "C" HWND WINAPI GetCapture() {
  auto queue = winplat::user::CurrentQueue();
  std::lock_guard lock(winplat::user::UserLock());
  // A captured window may have been destroyed since, so the stale handle is dropped here on
  // reading.
  if (queue->capture && !winplat::user::FindWindowLocked(queue->capture)) queue->capture = nullptr;
  return queue->capture;
}

extern "C" BOOL WINAPI ReleaseCapture() {
  auto queue = winplat::user::CurrentQueue();
  std::lock_guard lock(winplat::user::UserLock());
  queue->capture = nullptr;
  return TRUE;
}
