/*
 * Moves single 16- and 32-bit numbers between memory and a given file position through a small
 * byte buffer, so the bytes keep little-endian order on any host; a failed read leaves the
 * caller's variable untouched.
 */
#include "image/tifftools/tiff_file_access.h"

namespace tifftools {

bool ReadU16At(const File& file, std::uint64_t position, std::uint16_t* value) {
  std::uint8_t b[2];
  if (!ReadAt(file, position, b, 2)) return false;
  *value = LoadU16(b);
  return true;
}

bool ReadU32At(const File& file, std::uint64_t position, std::uint32_t* value) {
  std::uint8_t b[4];
  if (!ReadAt(file, position, b, 4)) return false;
  *value = LoadU32(b);
  return true;
}

bool WriteU32At(const File& file, std::uint64_t position, std::uint32_t value) {
  std::uint8_t b[4];
  StoreU32(b, value);
  return WriteAt(file, position, b, 4);
}

}  // namespace tifftools
