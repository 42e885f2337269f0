// Absolute-position access to a TIFF file, as the file-level TIFF tools use
// it; numbers are little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/io/file_open.h"

namespace tifftools {

// Largest offset a classic TIFF file can hold.
constexpr std::uint64_t kMaxTiffOffset = 0xFFFFFFFFu;

// An open file; a file another process holds (a viewer, the driver still
// writing) is waited for a while before the open fails.
using File = scandesk::SharedFile;

// The file's size; false when it cannot be taken.
inline bool FileSize(const File& file, std::uint64_t* size) {
  return file.Size(size);
}

// Exactly `size` bytes at `position`; a short read is a failure.
inline bool ReadAt(const File& file, std::uint64_t position, void* data, std::size_t size) {
  return file.ReadAt(position, data, size);
}
inline bool WriteAt(const File& file, std::uint64_t position, const void* data, std::size_t size) {
  return file.WriteAt(position, data, size);
}
bool ReadU16At(const File& file, std::uint64_t position, std::uint16_t* value);
bool ReadU32At(const File& file, std::uint64_t position, std::uint32_t* value);
bool WriteU32At(const File& file, std::uint64_t position, std::uint32_t value);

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
