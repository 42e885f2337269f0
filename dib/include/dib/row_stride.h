// Rows of a device-independent bitmap, as Windows, BMP files, the codecs'
// bitmaps and the program's page buffers lay them out: each row padded to a
// whole number of 32-bit words.
#pragma once

#include <cstdint>

namespace dib {

// Bytes from one row to the next for width pixels of bits_per_pixel bits.
constexpr std::int64_t RowStride(std::int64_t width, int bits_per_pixel) {
  return (width * bits_per_pixel + 31) / 32 * 4;
}

}  // namespace dib
