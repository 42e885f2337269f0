// Accelerator tables: keys and characters that stand for commands.
#include <win/errors.h>
#include <win/handle_registry.h>
#include <win/input.h>
#include <win/menus.h>
#include <win/user.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// A table never changes once made, so finding it is all the locking it needs.
struct AcceleratorTable {
  std::vector<ACCEL> entries;
};

using AcceleratorHandles =
    winplat::HandleTable<winplat::HandleKind::accelerator, HACCEL, const AcceleratorTable>;

// The sign bit of GetKeyState says the key is held; the low bit is only its toggle, so a test for
// nonzero would take a toggled key for a held one.
bool Down(int vkey) {
  return GetKeyState(vkey) < 0;
}

// The context code (bit 29 of lParam) says Alt was down for a WM_SYSKEYDOWN.
constexpr LPARAM kAltContext = LPARAM{1} << 29;

// Key messages are held only against FVIRTKEY entries and character messages only against the
// others, so an entry for the character '+' is not met by a WM_KEYDOWN whose key code equals '+'.
bool Matches(const ACCEL& a, const MSG& msg) {
  const bool alt_message = msg.message == WM_SYSKEYDOWN || msg.message == WM_SYSCHAR;
  if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
    if (!(a.fVirt & FVIRTKEY) || a.key != static_cast<WORD>(msg.wParam)) return false;
    const bool alt = Down(VK_MENU) || (alt_message && (msg.lParam & kAltContext));
    // Each modifier must agree both ways: with Ctrl and Shift held, an entry for 'O' with FCONTROL
    // alone fails, because FSHIFT is unset while Shift is down.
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
  // The table holds its own copy of the entries, so the caller's array need not outlive the call.
  return AcceleratorHandles::Add(
      std::make_shared<const AcceleratorTable>(AcceleratorTable{{entries, entries + count}}));
}

extern "C" BOOL WINAPI DestroyAcceleratorTable(HACCEL table) {
  return AcceleratorHandles::Remove(table) ? TRUE : FALSE;
}

extern "C" int WINAPI CopyAcceleratorTableA(HACCEL table, LPACCEL entries, int count) {
  auto found = AcceleratorHandles::Find(table);
  if (!found) {
    SetLastError(ERROR_INVALID_ACCEL_HANDLE);
    return 0;
  }
  const int total = static_cast<int>(found->entries.size());
  // A null buffer asks for the size, whatever count says.
  if (!entries) return total;
  const int n = std::min(total, std::max(count, 0));
  std::copy_n(found->entries.begin(), n, entries);
  return n;
}

extern "C" int WINAPI TranslateAcceleratorA(HWND hwnd, HACCEL table, LPMSG msg) {
  if (!msg || !hwnd) return 0;
  auto found = AcceleratorHandles::Find(table);
  if (!found) {
    SetLastError(ERROR_INVALID_ACCEL_HANDLE);
    return 0;
  }
  // The first match in table order wins, and SendMessageA returns only once the command has been
  // handled.
  for (const ACCEL& a : found->entries) {
    if (Matches(a, *msg)) {
      SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
      return 1;
    }
  }
  return 0;
}
