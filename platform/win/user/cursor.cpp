// The system cursors and the one shown now (process-wide, as the pointer is).
#include <win/cursor.h>
#include <win/errors.h>

#include <atomic>
#include <cstdint>

#ifndef ERROR_RESOURCE_NAME_NOT_FOUND
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814L
#endif

namespace {

// Handles of the system cursors: their ids, far below every object handle.
constexpr std::uintptr_t kCursorIds[] = {32512, 32513, 32514, 32515, 32650};

std::atomic<HCURSOR>& Current() {
  static std::atomic<HCURSOR> cursor{reinterpret_cast<HCURSOR>(static_cast<std::uintptr_t>(32512))};
  return cursor;
}

}  // namespace

extern "C" {

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name) {
  const auto id = reinterpret_cast<std::uintptr_t>(name);
  if (!instance) {
    for (std::uintptr_t known : kCursorIds) {
      if (id == known) return reinterpret_cast<HCURSOR>(known);
    }
  }
  // The program has no cursor resources of its own.
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return nullptr;
}

HCURSOR WINAPI SetCursor(HCURSOR cursor) {
  return Current().exchange(cursor);
}

HCURSOR WINAPI GetCursor() {
  return Current().load();
}

}  // extern "C"
