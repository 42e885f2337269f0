/*
 * Formats one log line into a temporary heap buffer and hands its address to the scanner driver as
 * a parameter, while the on/off switch is only kept here for callers to ask.
 */
#include "app/log/program_log.h"

#include "app/scanner/scanner.h"

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <new>

namespace {

// Written once during start-up, before any other thread exists.
int log_enabled = 0;

}  // namespace

void SetLogEnabled(int enabled) {
  log_enabled = enabled;
}

int IsLogEnabled() {
  return log_enabled != 0 ? 1 : 0;
}

int LogPrintf(const char* format, ...) {
  CScanner* scanner = GetAppScanner();
  if (!scanner || !scanner->IsOpen() || !format) return 0;
  // The extra character holds the terminating null; without memory the line is dropped instead of
  // throwing.
  std::unique_ptr<char[]> line(new (std::nothrow) char[kdx::kMaxLogLine + 1]);
  if (!line) return 0;
  va_list args;
  va_start(args, format);
  std::vsnprintf(line.get(), kdx::kMaxLogLine + 1, format, args);  // longer lines are cut
  va_end(args);
  scanner->ParSet(KDX_PAR_LOG_LINE, reinterpret_cast<std::intptr_t>(line.get()));
  return 0;
}
