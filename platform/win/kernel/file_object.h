// The kernel object behind a file handle (internal to the kernel area).
#pragma once

#include <win/handles.h>

#include <string>

namespace winplat {

struct FileObject : KernelObject {
  int fd = -1;
  std::string delete_on_close;  // path to remove when closed, or empty
  ~FileObject() override;
  void OnLastHandleClosed() override;
};

// The descriptor behind a file handle, or -1 (ERROR_INVALID_HANDLE set).
int FileDescriptor(HANDLE file);

// Whether one of our opens holds the file without sharing (an exclusive
// flock); deleting, moving or replacing it must then fail.
bool IsHeldWithoutSharing(const char* path);

}  // namespace winplat
