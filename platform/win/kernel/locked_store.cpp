/*
 * Makes writers queue on a blocking flock and swaps new store text in by rename. ReplaceStore
 * takes no lock itself: whoever reads, changes and rewrites a store must keep a StoreLock alive
 * throughout and check held() first.
 */
#include "locked_store.h"

#include <win/errors.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace winplat {

StoreLock::StoreLock(const std::string& path) {
  fd_ = open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd_ < 0) {
    error_ = ErrorFromErrno(errno);
    return;
  }
  while (flock(fd_, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    error_ = ErrorFromErrno(errno);
    close(fd_);
    fd_ = -1;
    return;
  }
}

StoreLock::~StoreLock() {
  if (fd_ >= 0) close(fd_);  // closing the last descriptor releases the lock
}

bool ReplaceStore(const std::string& path, const std::string& text, DWORD* error) {
  std::string name = path + ".XXXXXX";
  std::vector<char> scratch(name.begin(), name.end());
  scratch.push_back('\0');
  const int fd = mkostemp(scratch.data(), O_CLOEXEC);
  if (fd < 0) {
    *error = ErrorFromErrno(errno);
    return false;
  }
  bool ok = true;
  for (std::size_t done = 0; ok && done < text.size();) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      // A write of 0 bytes sets no errno, so one is supplied.
      if (n == 0) errno = ENOSPC;
      ok = false;
    }
  }
  // Saved because the close and unlink below may overwrite errno.
  int saved = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  // Reached only after a clean close, so a late write error leaves the old store in place.
  if (ok && rename(scratch.data(), path.c_str()) != 0) {
    ok = false;
    saved = errno;
  }
  if (!ok) {
    unlink(scratch.data());
    *error = ErrorFromErrno(saved);
  }
  return ok;
}

}  // namespace winplat
