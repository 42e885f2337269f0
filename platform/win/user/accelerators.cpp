// Accelerator tables: keys and characters that stand for commands.
#include <win/errors.h>
#include <win/input.h>
#include <win/menus.h>
#include <win/user.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

namespace {

std::mutex& AccelLock() {
  static std::mutex lock;
  return lock;
}

std::map<std::uintptr_t, std::vector<ACCEL>>& TablesLocked() {
  static std::map<std::uintptr_t, std::vector<ACCEL>> tables;
  return tables;
}

std::uintptr_t next_table = 0x8000;

bool Down(int vkey) {
  return GetKeyState(vkey) < 0;
}

// The context code (bit 29 of lParam) says Alt was down for a WM_SYSKEYDOWN.
constexpr LPARAM kAltContext = LPARAM{1} << 29;

bool Matches(const ACCEL& a, const MSG& msg) {
  const bool alt_message = msg.message == WM_SYSKEYDOWN || msg.message == WM_SYSCHAR;
  if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
    if (!(a.fVirt & FVIRTKEY) || a.key != static_cast<WORD>(msg.wParam)) return false;
    const bool alt = Down(VK_MENU) || (alt_message && (msg.lParam & kAltContext));
    return ((a.fVirt & FSHIFT) != 0) == Down(VK_SHIFT) && ((a.fVirt & FCONTROL) != 0) == Down(VK_CONTROL) &&
           ((a.fVirt & FALT) != 0) == alt;
  }
  if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR) {
    // A character accelerator names the character typed; only Alt counts.
    if ((a.fVirt & FVIRTKEY) || a.key != static_cast<WORD>(msg.wParam)) return false;
    return ((a.fVirt & FALT) != 0) == alt_message;
  }
  return false;
}

}  // namespace

extern "C" HACCEL WINAPI CreateAcceleratorTableA(LPACCEL entries, int count) {
  if (!entries || count <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::lock_guard lock(AccelLock());
  next_table += 4;
  TablesLocked()[next_table].assign(entries, entries + count);
  return reinterpret_cast<HACCEL>(next_table);
}

extern "C" BOOL WINAPI DestroyAcceleratorTable(HACCEL table) {
  std::lock_guard lock(AccelLock());
  return TablesLocked().erase(reinterpret_cast<std::uintptr_t>(table)) ? TRUE : FALSE;
}

extern "C" int WINAPI CopyAcceleratorTableA(HACCEL table, LPACCEL entries, int count) {
  std::lock_guard lock(AccelLock());
  auto it = TablesLocked().find(reinterpret_cast<std::uintptr_t>(table));
  if (it == TablesLocked().end()) {
    SetLastError(ERROR_INVALID_ACCEL_HANDLE);
    return 0;
  }
  const int total = static_cast<int>(it->second.size());
  if (!entries) return total;
  const int n = std::min(total, std::max(count, 0));
  std::copy_n(it->second.begin(), n, entries);
  return n;
}

extern "C" int WINAPI TranslateAcceleratorA(HWND hwnd, HACCEL table, LPMSG msg) {
  if (!msg || !hwnd) return 0;
  WORD command = 0;
  bool found = false;
  {
    std::lock_guard lock(AccelLock());
    auto it = TablesLocked().find(reinterpret_cast<std::uintptr_t>(table));
    if (it == TablesLocked().end()) {
      SetLastError(ERROR_INVALID_ACCEL_HANDLE);
      return 0;
    }
    for (const ACCEL& a : it->second) {
      if (Matches(a, *msg)) {
        command = a.cmd;
        found = true;
        break;
      }
    }
  }
  if (!found) return 0;
  SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(command, 1), 0);
  return 1;
}
