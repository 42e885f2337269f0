// Kernel handles: every kernel object (file, event, thread, module, global
// memory block, registry key ...) is reached through a HANDLE issued by one
// process-wide table. A handle is never reused, so a stale handle fails
// cleanly instead of reaching another object.
#pragma once

#include <memory>

#include <win/base_types.h>

extern "C" {
BOOL WINAPI CloseHandle(HANDLE handle);
}

namespace winplat {

class KernelObject {
 public:
  virtual ~KernelObject() = default;
  // Called when the last handle to the object is closed; the object itself
  // lives on while anyone else still holds a reference to it.
  virtual void OnLastHandleClosed() {}
};

// Issues a new handle for the object (never null, never INVALID_HANDLE_VALUE).
HANDLE RegisterHandle(std::shared_ptr<KernelObject> object);

// The object behind a handle, or null for a closed or unknown handle.
std::shared_ptr<KernelObject> LookupHandle(HANDLE handle);

template <class T>
std::shared_ptr<T> LookupHandleAs(HANDLE handle) {
  return std::dynamic_pointer_cast<T>(LookupHandle(handle));
}

// Removes the handle from the table; false for an unknown handle. CloseHandle
// also sets ERROR_INVALID_HANDLE in that case.
bool UnregisterHandle(HANDLE handle);

// How many handles are open now (for leak checks in tests).
std::size_t OpenHandleCount();

}  // namespace winplat
