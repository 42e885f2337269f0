#include <win/errors.h>
#include <win/handle_registry.h>
#include <win/handles.h>

namespace winplat {
namespace {

using KernelHandles = HandleTable<HandleKind::kernel, HANDLE, KernelObject>;

}  // namespace

HANDLE RegisterHandle(std::shared_ptr<KernelObject> object) {
  return KernelHandles::Add(std::move(object));
}

std::shared_ptr<KernelObject> LookupHandle(HANDLE handle) {
  return KernelHandles::Find(handle);
}

bool UnregisterHandle(HANDLE handle) {
  std::shared_ptr<KernelObject> object = KernelHandles::Remove(handle);
  if (!object) return false;
  // Outside the registry's lock: closing may block (a file flush) or issue
  // and close other handles.
  object->OnLastHandleClosed();
  return true;
}

std::size_t OpenHandleCount() {
  return KernelHandles::Count();
}

}  // namespace winplat

extern "C" BOOL WINAPI CloseHandle(HANDLE handle) {
  if (!winplat::UnregisterHandle(handle)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
