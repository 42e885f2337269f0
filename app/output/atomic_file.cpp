/*
 * Gives the caller's writer a scratch file in the target's own folder, then renames or deletes
 * that file.
 */
#include "app/output/atomic_file.h"

#include "app/output/scratch_file.h"

#include <windows.h>

#include <string>

int WriteFileInPlace(const char* path, const std::function<int(const char* scratch)>& write) {
  if (!path || !*path) return -1;
  std::string scratch;
  if (!CreateScratchFile(FolderOf(path), &scratch)) return -1;
  // The writer must have closed the file when it returns, since an open handle can make the rename
  // fail.
  const int result = write(scratch.c_str());
  if (result != 0) {
    DeleteFileA(scratch.c_str());
    return result;
  }
  if (!MoveFileExA(scratch.c_str(), path, MOVEFILE_REPLACE_EXISTING)) {
    DeleteFileA(scratch.c_str());
    return -1;
  }
  return 0;
}
