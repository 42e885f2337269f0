// Absolute-position access to a TIFF file through a Windows file handle, as
// the file-level TIFF tools use it; numbers are little-endian.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace tifftools {

// Largest offset a classic TIFF file can hold.
constexpr std::uint64_t kMaxTiffOffset = 0xFFFFFFFFu;

// Owns an open file handle and closes it when it goes.
class FileHandle {
 public:
  enum class Access {
    kReadShared,     // read only; others may read meanwhile
    kReadWriteSole,  // read and write; no one else may open the file meanwhile
  };
  FileHandle() = default;
  FileHandle(const char* path, Access access);
  ~FileHandle() { Close(); }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;

  bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE Get() const { return handle_; }
  // False when closing fails (or nothing was open).
  bool Close();

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

// The file's size; false when it cannot be taken.
bool FileSize(HANDLE file, std::uint64_t* size);
// The current file position.
bool FilePosition(HANDLE file, std::uint64_t* position);
bool SeekTo(HANDLE file, std::uint64_t position);

// Exactly `size` bytes at `position`; a short read is a failure.
bool ReadAt(HANDLE file, std::uint64_t position, void* data, std::size_t size);
bool WriteAt(HANDLE file, std::uint64_t position, const void* data, std::size_t size);
bool ReadU16At(HANDLE file, std::uint64_t position, std::uint16_t* value);
bool ReadU32At(HANDLE file, std::uint64_t position, std::uint32_t* value);
bool WriteU32At(HANDLE file, std::uint64_t position, std::uint32_t value);

inline std::uint16_t LoadU16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
inline std::uint32_t LoadU32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}
inline void StoreU16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void StoreU32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace tifftools
