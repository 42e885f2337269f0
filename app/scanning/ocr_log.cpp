/*
 * Appends a stamped line to a log and shifts the numbered copies once the log has outgrown its
 * limit. WriteOcrLog opens, measures and closes the file on each call, so no handle stays open in
 * between. The shift comes after the close because it copies and deletes the file by name.
 */
#include "app/scanning/ocr_log.h"

#include "image/files/file_access.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The temporary folder's path of a log file name ("" without the folder).
std::string TempPath(const char* name) {
  char folder[MAX_PATH] = {};
  const DWORD length = ::GetTempPathA(sizeof folder, folder);
  // With too small a buffer GetTempPathA returns the size it needs, and the folder text is not
  // usable.
  if (length == 0 || length >= sizeof folder) return {};
  return std::string(folder) + name;
}

// "MM/DD/YY HH:MM:SS " of the local time.
std::string Stamp() {
  SYSTEMTIME now{};
  ::GetLocalTime(&now);
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%02u/%02u/%02u %02u:%02u:%02u ", now.wMonth, now.wDay, now.wYear % 100u,
                now.wHour, now.wMinute, now.wSecond);
  return stamp;
}

void ShiftGenerations() {
  // Source and target pairs, oldest first: 3 to 4, 2 to 3, and so on. In reverse, the newest log
  // would overwrite every generation.
  static const char* const kGenerations[] = {"ocr3.log", "ocr4.log", "ocr2.log", "ocr3.log", "ocr1.log",
                                             "ocr2.log", "ocr0.log", "ocr1.log", "ocr.log",  "ocr0.log"};
  for (std::size_t i = 0; i < std::size(kGenerations); i += 2) {
    CopyTempFile(kGenerations[i], kGenerations[i + 1], FALSE);  // a missing source just fails
  }
  // The copy left ocr.log in place; deleting it lets the next line start a new file.
  const std::string log = TempPath("ocr.log");
  if (!log.empty()) ::DeleteFileA(log.c_str());
}

}  // namespace

BOOL CopyTempFile(const char* source, const char* target, BOOL fail_if_exists) {
  const std::string from = TempPath(source);
  const std::string to = TempPath(target);
  if (from.empty() || to.empty()) return FALSE;
  return ::CopyFileA(from.c_str(), to.c_str(), fail_if_exists);
}

void WriteOcrLog(const char* text, std::size_t length) {
  const std::string path = TempPath("ocr.log");
  if (path.empty() || !text) return;
  HANDLE file = OpenFileRetry(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  if (::SetFilePointer(file, 0, nullptr, FILE_END) == INVALID_SET_FILE_POINTER) {
    ::CloseHandle(file);
    return;
  }
  std::string line = Stamp();
  // Stops at length or at a terminating zero, whichever comes first.
  line.append(text, ::strnlen(text, length));
  line += "\r\n";
  DWORD written = 0;
  if (!::WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) ||
      written != line.size()) {
    ::CloseHandle(file);
    return;
  }
  const DWORD size = ::GetFileSize(file, nullptr);
  ::CloseHandle(file);
  // Exactly 0x100000 bytes still stays. INVALID_FILE_SIZE is the largest DWORD and would otherwise
  // count as past the limit.
  if (size != INVALID_FILE_SIZE && size > kOcrLogLimit) ShiftGenerations();
}
