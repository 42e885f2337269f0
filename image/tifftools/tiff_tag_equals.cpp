/*
 * Reads one tag of one page through CTiffFile and answers 1 only on a byte-for-byte match; bad
 * arguments and failed reads answer 0, and an opened file is closed on either result.
 */
#include <cstring>
#include <vector>

#include "image/tiff/tiff_file.h"
#include "image/tiff/tiff_type_size.h"
#include "image/tifftools/tiff_tools.h"

std::int32_t TiffTagEquals(const char* path, int page, int tag, int type, std::int32_t count,
                           const void* value) {
  if (!path || count < 0 || type < 0 || type > 0xFFFF) return 0;
  const std::int64_t size = std::int64_t{count} * TiffTypeSize(static_cast<std::uint16_t>(type));
  CTiffFile tiff;
  CTiffFile* handle = tiff.TiffOpen(path, "r");
  if (!handle) return 0;
  std::int32_t equal = 0;
  if (handle->TiffSetPage(handle, page) == 0) {
    const int stored = handle->TiffGetTagSize(handle, tag);
    // A missing or empty tag is never equal, even for count 0. Matching sizes first keeps memcmp
    // within the caller's bytes.
    if (stored > 0 && stored == size) {
      std::vector<std::uint8_t> bytes(static_cast<std::size_t>(stored));
      std::uint16_t stored_type = 0;
      if (handle->TiffGetTag(handle, tag, &stored_type, count, bytes.data()) == 0 &&
          std::memcmp(bytes.data(), value, bytes.size()) == 0)
        equal = 1;
    }
  }
  handle->TiffClose(handle);
  return equal;
}
