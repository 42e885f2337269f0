#include "app/output/atomic_file.h"

#include <windows.h>

#include <cstring>
#include <string>

namespace {

// The folder of a path ("." for a bare name).
std::string FolderOf(const char* path) {
  const char* slash = std::strrchr(path, '/');
  const char* backslash = std::strrchr(path, '\\');
  if (backslash > slash) slash = backslash;
  if (!slash) return ".";
  if (slash == path) return "/";
  return std::string(path, slash);
}

// A new empty file of our own in the folder; false when none can be made.
bool CreateScratchFile(const std::string& folder, char (&name)[MAX_PATH]) {
  static unsigned next = GetTickCount();  // only a starting point; taken names are skipped
  for (int attempt = 0; attempt < 0x10000; ++attempt) {
    const UINT number = next++ & 0xFFFFu;
    if (number == 0) continue;
    if (GetTempFileNameA(folder.c_str(), "Wox", number, name) == 0) return false;
    HANDLE file = CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      CloseHandle(file);
      return true;
    }
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return false;
  }
  return false;
}

}  // namespace

int WriteFileInPlace(const char* path, const std::function<int(const char* scratch)>& write) {
  if (!path || !*path) return -1;
  char scratch[MAX_PATH];
  if (!CreateScratchFile(FolderOf(path), scratch)) return -1;
  const int result = write(scratch);
  if (result != 0) {
    DeleteFileA(scratch);
    return result;
  }
  if (!MoveFileExA(scratch, path, MOVEFILE_REPLACE_EXISTING)) {
    DeleteFileA(scratch);
    return -1;
  }
  return 0;
}
