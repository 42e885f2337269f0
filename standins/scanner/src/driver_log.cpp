#include "driver_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>

#include "kdx/driver_interface.h"

namespace kdx {

DriverLog::~DriverLog() {
  closeLocked();
}

bool DriverLog::setFile(std::string path) {
  if (path.empty()) return false;
  std::lock_guard lock(mutex_);
  closeLocked();
  path_ = std::move(path);
  return !enabled_ || openLocked();
}

bool DriverLog::enable(bool on) {
  std::lock_guard lock(mutex_);
  enabled_ = on;
  if (!on) {
    closeLocked();
    return true;
  }
  return path_.empty() || openLocked();  // without a file yet, lines wait for one
}

bool DriverLog::enabled() const {
  std::lock_guard lock(mutex_);
  return enabled_;
}

bool DriverLog::writeLine(std::string_view text) {
  std::lock_guard lock(mutex_);
  if (!enabled_) return true;
  return appendLocked(std::string(text.substr(0, kMaxLogLine)));
}

void DriverLog::note(std::string_view text) {
  std::lock_guard lock(mutex_);
  if (!enabled_) return;
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const int millis = static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
  std::tm local{};
  localtime_r(&seconds, &local);
  char stamp[96];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d.%03d KDX ", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, millis);
  appendLocked(stamp + std::string(text));
}

void DriverLog::reset() {
  std::lock_guard lock(mutex_);
  closeLocked();
  path_.clear();
  enabled_ = false;
}

bool DriverLog::openLocked() {
  if (fd_ >= 0) return true;
  // The log may hold code lines: private to the user, and never written
  // through a symbolic link planted at its name.
  fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  return fd_ >= 0;
}

void DriverLog::closeLocked() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool DriverLog::appendLocked(std::string line) {
  if (path_.empty() || !openLocked()) return false;
  // One line stays one line: the caller's own line ends are dropped.
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  for (char& c : line) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  line += '\n';
  // One write per line with O_APPEND: lines of other writers never interleave.
  const char* data = line.data();
  std::size_t left = line.size();
  while (left > 0) {
    const ssize_t written = ::write(fd_, data, left);
    if (written < 0) return false;
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace kdx
