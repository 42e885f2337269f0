#include "image/io/file_open.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <limits>
#include <string>
#include <thread>

namespace scandesk {
namespace {

void RealSleep(std::uint32_t milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::atomic<RetrySleep> retry_sleep{&RealSleep};

// Takes the share lock of an open descriptor: shared for an open that only
// reads, exclusive for one that writes. 0, or the errno of the refusal
// (EWOULDBLOCK while another open holds the file); the descriptor is closed
// on failure.
int LockForSharing(int fd, bool writes) {
  if (flock(fd, (writes ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0) return 0;
  const int err = errno;
  close(fd);
  return err;
}

// One attempt of fopen_s: 0 with the stream, EWOULDBLOCK while the file is
// held by another open, else the errno of the refusal.
int OpenStreamOnce(std::FILE** stream, const char* name, const char* mode) {
  const char kind = mode[0];
  const bool plus = std::strchr(mode, '+') != nullptr;
  const bool exclusive_create = std::strchr(mode, 'x') != nullptr;
  int flags = O_CLOEXEC;
  if (kind == 'r')
    flags |= plus ? O_RDWR : O_RDONLY;
  else if (kind == 'w')
    flags |= (plus ? O_RDWR : O_WRONLY) | O_CREAT;
  else if (kind == 'a')
    flags |= (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
  else
    return EINVAL;
  if (exclusive_create && kind == 'w') flags |= O_EXCL;

  const int fd = open(name, flags, 0666);
  if (fd < 0) return errno;
  // Truncate only once the file is ours, so a held file keeps its contents.
  const bool writes = kind != 'r' || plus;
  if (const int err = LockForSharing(fd, writes)) return err;
  if (kind == 'w' && ftruncate(fd, 0) != 0) {
    const int err = errno;
    close(fd);
    return err;
  }
  std::string stream_mode;
  for (const char* p = mode; *p; ++p)
    if (*p != 'x' && *p != 't') stream_mode += *p;
  std::FILE* f = fdopen(fd, stream_mode.c_str());
  if (!f) {
    const int err = errno;
    close(fd);
    return err;
  }
  *stream = f;
  return 0;
}

// One attempt of opening an existing file for a SharedFile: the descriptor,
// or -errno (-EWOULDBLOCK while another open holds it). A folder is refused
// as access denied, as the Windows file calls refuse it.
int OpenSharedOnce(const char* path, SharedFile::Access access) {
  const bool writes = access == SharedFile::Access::kReadWriteSole;
  const int fd = open(path, (writes ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return -errno;
  struct stat st;
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    close(fd);
    return -EACCES;
  }
  if (const int err = LockForSharing(fd, writes)) return -err;
  return fd;
}

}  // namespace

RetrySleep SetRetrySleep(RetrySleep sleep) {
  return retry_sleep.exchange(sleep ? sleep : &RealSleep);
}

void SleepBeforeRetry() {
  retry_sleep.load()(kOpenRetryMilliseconds);
}

SharedFile::SharedFile(const char* path, Access access) {
  if (!path) return;
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    const int result = OpenSharedOnce(path, access);
    if (result >= 0) {
      fd_ = result;
      return;
    }
    if (result != -EWOULDBLOCK) return;
    SleepBeforeRetry();
  }
}

bool SharedFile::Close() {
  if (fd_ < 0) return false;
  const int fd = fd_;
  fd_ = -1;
  return close(fd) == 0;
}

bool SharedFile::Size(std::uint64_t* size) const {
  struct stat st;
  if (fd_ < 0 || fstat(fd_, &st) != 0) return false;
  *size = static_cast<std::uint64_t>(st.st_size);
  return true;
}

bool SharedFile::ReadAt(std::uint64_t position, void* data, std::size_t size) const {
  if (fd_ < 0 || position > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return false;
  auto* bytes = static_cast<std::uint8_t*>(data);
  for (std::size_t done = 0; done < size;) {
    const ssize_t n = pread(fd_, bytes + done, size - done, static_cast<off_t>(position + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool SharedFile::WriteAt(std::uint64_t position, const void* data, std::size_t size) const {
  if (fd_ < 0 || position > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return false;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  for (std::size_t done = 0; done < size;) {
    const ssize_t n = pwrite(fd_, bytes + done, size - done, static_cast<off_t>(position + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace scandesk

int FOpenRetry(std::FILE** stream, const char* name, const char* mode) {
  if (!stream || !name || !mode) return EINVAL;
  *stream = nullptr;
  for (int attempt = 0; attempt < scandesk::kOpenAttempts; ++attempt) {
    const int result = scandesk::OpenStreamOnce(stream, name, mode);
    // Only a file held by another open is worth waiting for; a refusal of
    // access (EACCES) is permanent and returned at once.
    if (result != EWOULDBLOCK) return result;
    scandesk::SleepBeforeRetry();
  }
  return EACCES;
}
