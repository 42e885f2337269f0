/*
 * Ties a tmpfs mount to an object's lifetime. The constructor records in mounted_ whether the
 * mount worked; without it, Fill and SetReadOnly return false at once and the destructor unmounts
 * nothing.
 */
#include "testing/small_file_system.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace test_support {

SmallFileSystem::SmallFileSystem(const std::filesystem::path& folder, std::uint64_t bytes) : folder_(folder) {
  std::error_code ignored;
  // The error can be ignored because a missing folder makes the mount below fail.
  std::filesystem::create_directories(folder_, ignored);
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
  mounted_ = ::mount("tmpfs", folder_.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

SmallFileSystem::~SmallFileSystem() {
  // MNT_DETACH lets the unmount go through even while files on it are still open.
  if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
}

bool SmallFileSystem::Fill() {
  if (!mounted_) return false;
  const int fd = ::open((folder_ / "filler").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  if (fd < 0) return false;
  const std::vector<char> block(4096, 'f');
  // Whole blocks first, then single bytes into what is left of the last one.
  for (std::size_t size : {block.size(), std::size_t{1}}) {
    while (::write(fd, block.data(), size) == static_cast<ssize_t>(size)) {
    }
  }
  // Taken before close, which may change the errno left by the last write.
  const bool full = errno == ENOSPC;
  ::close(fd);
  return full;
}

bool SmallFileSystem::SetReadOnly(bool read_only) {
  if (!mounted_) return false;
  // MS_REMOUNT changes the existing mount in place, so its files stay.
  const unsigned long flags = MS_REMOUNT | (read_only ? MS_RDONLY : 0);
  return ::mount("tmpfs", folder_.c_str(), "tmpfs", flags, nullptr) == 0;
}

}  // namespace test_support
