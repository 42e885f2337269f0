// libvelhelp.so: our stand-in for the maker's help library. It shows a help
// file in the platform's help window, the one the system's viewer (WinHelpA)
// uses too, and keeps a log of the calls it had for the program's tests.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace {

std::mutex log_mutex;
std::string call_log;
int help_mode = 0;

void Record(const std::string& line) {
  std::lock_guard<std::mutex> lock(log_mutex);
  call_log += line;
  call_log += '\n';
}

}  // namespace

extern "C" {

// The display mode of later help calls; the stand-in has one window kind,
// so the mode is only kept. Returns the previous mode.
__attribute__((visibility("default"))) int VelSetMode(int mode) {
  Record("VelSetMode(" + std::to_string(mode) + ")");
  std::lock_guard<std::mutex> lock(log_mutex);
  const int previous = help_mode;
  help_mode = mode;
  return previous;
}

// The help calls of WinHelpA: HELP_QUIT closes the owner's help windows,
// anything else shows the file. FALSE when the file could not be shown
// (reported in a message box).
__attribute__((visibility("default"))) BOOL VelHelpA(HWND owner, LPCSTR help_file, UINT command,
                                                     ULONG_PTR data) {
  char owner_text[32];
  std::snprintf(owner_text, sizeof owner_text, "%p", static_cast<void*>(owner));
  Record(std::string("VelHelpA(") + owner_text + ", " + (help_file ? help_file : "(null)") + ", " +
         std::to_string(command) + ", " + std::to_string(data) + ")");
  return WinHelpA(owner, help_file, command, data);
}

// Test only: the calls so far, one a line, copied into the buffer (at most
// size - 1 bytes); the length of the whole log.
__attribute__((visibility("default"))) int VelTestCallLog(char* buffer, int size) {
  std::lock_guard<std::mutex> lock(log_mutex);
  if (buffer && size > 0) {
    const std::size_t n = std::min<std::size_t>(call_log.size(), static_cast<std::size_t>(size) - 1);
    std::memcpy(buffer, call_log.data(), n);
    buffer[n] = '\0';
  }
  return static_cast<int>(call_log.size());
}

// Test only: forgets the calls so far.
__attribute__((visibility("default"))) void VelTestClearLog() {
  std::lock_guard<std::mutex> lock(log_mutex);
  call_log.clear();
}
}
