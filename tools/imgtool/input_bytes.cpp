#include "tools/imgtool/input_bytes.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

InputBytes::~InputBytes() {
  if (mapped_) munmap(mapped_, size_);
}

bool InputBytes::Map(const std::string& path) {
  if (path == "-" || mapped_) return false;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  void* block = MAP_FAILED;
  // Every byte is read: the pages are put in place at once, not fault by fault.
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
    block = mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
  close(fd);
  if (block == MAP_FAILED) return false;
  mapped_ = block;
  data_ = static_cast<const std::uint8_t*>(block);
  size_ = static_cast<std::size_t>(st.st_size);
  return true;
}

bool InputBytes::Read(const std::string& path) {
  if (Map(path)) return true;
  const int fd = path == "-" ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    std::fprintf(stderr, "imgtool: cannot read %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
  }
  std::size_t size = 0, capacity = 0;
  bool read_all = true;
  for (;;) {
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
  if (!read_all) std::fprintf(stderr, "imgtool: cannot read %s: %s\n", path.c_str(), std::strerror(errno));
  if (fd != STDIN_FILENO) close(fd);
  data_ = read_.get();
  size_ = size;
  return read_all;
}
