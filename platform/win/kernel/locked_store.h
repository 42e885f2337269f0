// Files that several processes rewrite (profile files, registry hives;
// internal to the kernel area): writers take a lock on a file beside the
// store, and the store is replaced whole by one rename, so a reader sees the
// old text or the new one, never a mixture.
#pragma once

#include <string>

#include <win/base_types.h>

namespace winplat {

// An exclusive lock on `<path>.lock`, held while the object lives; shared with
// every other process and thread that locks the same store.
class StoreLock {
 public:
  explicit StoreLock(const std::string& path);
  ~StoreLock();
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;

  bool held() const { return fd_ >= 0; }
  DWORD error() const { return error_; }

 private:
  int fd_ = -1;
  DWORD error_ = 0;
};

// Writes `text` to a scratch file of a unique name beside `path` and renames
// it over `path`. False with a Windows error when any step fails; the scratch
// file is then gone.
bool ReplaceStore(const std::string& path, const std::string& text, DWORD* error);

}  // namespace winplat
