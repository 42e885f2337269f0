#include "image/files/file_access.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

namespace scandesk {
namespace {

constexpr int kAttempts = 100;
constexpr DWORD kRetryMilliseconds = 100;

std::atomic<RetrySleep> retry_sleep{&Sleep};

// One attempt of fopen_s: 0 with the stream, EWOULDBLOCK while the file is
// held by another open, else the errno of the refusal.
int OpenStreamOnce(FILE** stream, const char* name, const char* mode) {
  const char kind = mode[0];
  const bool plus = std::strchr(mode, '+') != nullptr;
  const bool exclusive_create = std::strchr(mode, 'x') != nullptr;
  int flags = O_CLOEXEC;
  if (kind == 'r') flags |= plus ? O_RDWR : O_RDONLY;
  else if (kind == 'w') flags |= (plus ? O_RDWR : O_WRONLY) | O_CREAT;
  else if (kind == 'a') flags |= (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
  else return EINVAL;
  if (exclusive_create && kind == 'w') flags |= O_EXCL;

  const int fd = open(name, flags, 0666);
  if (fd < 0) return errno;
  // Truncate only once the file is ours, so a held file keeps its contents.
  const bool writes = kind != 'r' || plus;
  if (flock(fd, (writes ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
    const int err = errno;
    close(fd);
    return err;
  }
  if (kind == 'w' && ftruncate(fd, 0) != 0) {
    const int err = errno;
    close(fd);
    return err;
  }
  std::string stream_mode;
  for (const char* p = mode; *p; ++p)
    if (*p != 'x' && *p != 't') stream_mode += *p;
  FILE* f = fdopen(fd, stream_mode.c_str());
  if (!f) {
    const int err = errno;
    close(fd);
    return err;
  }
  *stream = f;
  return 0;
}

}  // namespace

RetrySleep SetRetrySleep(RetrySleep sleep) { return retry_sleep.exchange(sleep ? sleep : &Sleep); }

}  // namespace scandesk

HANDLE OpenFileRetry(LPCSTR name, DWORD access, DWORD share_mode, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                     DWORD flags_and_attributes, HANDLE template_file) {
  for (int attempt = 0; attempt < scandesk::kAttempts; ++attempt) {
    HANDLE file = CreateFileA(name, access, share_mode, security, disposition, flags_and_attributes, template_file);
    if (file != INVALID_HANDLE_VALUE) return file;
    if (GetLastError() != ERROR_SHARING_VIOLATION) return INVALID_HANDLE_VALUE;
    scandesk::retry_sleep.load()(scandesk::kRetryMilliseconds);
  }
  SetLastError(ERROR_SHARING_VIOLATION);
  return INVALID_HANDLE_VALUE;
}

int FOpenRetry(FILE** stream, const char* name, const char* mode) {
  if (!stream || !name || !mode) return EINVAL;
  *stream = nullptr;
  for (int attempt = 0; attempt < scandesk::kAttempts; ++attempt) {
    const int result = scandesk::OpenStreamOnce(stream, name, mode);
    // Only a file held by another open is worth waiting for; a refusal of
    // access (EACCES) is permanent and returned at once.
    if (result != EWOULDBLOCK) return result;
    scandesk::retry_sleep.load()(scandesk::kRetryMilliseconds);
  }
  return EACCES;
}
