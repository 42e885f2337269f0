/*
 * Hands back one run of bytes through data_ and size_, whichever way they came in. Read tries Load
 * first, which picks between ReadFrom and a mapping by the file's size; what Load leaves is
 * streamed into a growing heap buffer. The destructor releases a mapping or page buffer, and read_
 * frees itself.
 */
#include "tools/imgtool/input_bytes.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "tools/imgtool/pnm.h"

namespace {

// From here on a file is read rather than mapped (see the header).
constexpr std::size_t kReadFrom = std::size_t{1} << 20;

}  // namespace

InputBytes::~InputBytes() {
  if (mapped_) munmap(mapped_, size_);
  // Freed by the size asked for, since size_ is smaller when the file ended early.
  if (page_buffer_) FreePageBuffer(page_buffer_, page_buffer_size_);
}

bool InputBytes::ReadFrom(int fd, std::size_t size) {
  page_buffer_ = AllocatePageBuffer(size);
  page_buffer_size_ = size;
  auto* bytes = static_cast<std::uint8_t*>(page_buffer_);
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = ::read(fd, bytes + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  // Set even when the file came up short: a non-null data_ after a failed Load tells Read not to
  // start over.
  data_ = bytes;
  size_ = got;
  return got == size;
}

bool InputBytes::Load(const std::string& path) {
  if (path == "-" || data_) return false;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool loaded = false;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    const auto size = static_cast<std::size_t>(st.st_size);
    if (size >= kReadFrom) {
      loaded = ReadFrom(fd, size);
    } else {
      // Every byte is read: the pages are put in place at once, not fault by fault.
      void* block = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
      loaded = block != MAP_FAILED;
      if (loaded) {
        mapped_ = block;
        data_ = static_cast<const std::uint8_t*>(block);
        size_ = size;
      }
    }
  }
  // A mapping outlives its descriptor, so closing here is fine on both paths.
  close(fd);
  return loaded;
}

bool InputBytes::Read(const std::string& path) {
  if (Load(path)) return true;
  if (data_) {  // a regular file that ended early
    std::fprintf(stderr, "imgtool: cannot read %s\n", path.c_str());
    return false;
  }
  const int fd = path == "-" ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    std::fprintf(stderr, "imgtool: cannot read %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
  }
  std::size_t size = 0, capacity = 0;
  bool read_all = true;
  for (;;) {
    // Keeps at least 64 KiB free for each read; the capacity goes 65536, 196608, 458752, so
    // copying stays in proportion to the input.
    if (capacity - size < (std::size_t{1} << 16)) {
      capacity = capacity * 2 + (std::size_t{1} << 16);
      std::unique_ptr<std::uint8_t[]> larger(new std::uint8_t[capacity]);
      if (size) std::memcpy(larger.get(), read_.get(), size);
      read_ = std::move(larger);
    }
    const ssize_t got = ::read(fd, read_.get() + size, capacity - size);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      read_all = got == 0;
      break;
    }
    size += static_cast<std::size_t>(got);
  }
  // Reported before close, which could change errno.
  if (!read_all) std::fprintf(stderr, "imgtool: cannot read %s: %s\n", path.c_str(), std::strerror(errno));
  if (fd != STDIN_FILENO) close(fd);
  data_ = read_.get();
  size_ = size;
  return read_all;
}
