/*
 * Gathers eight pixels at a time in a small buffer, one byte per plane, then stores those bytes at
 * the same offset of every plane row, so each source pixel is read once.
 */
#include "plane_split.h"

#include <cstring>

bool jbigPlanesValid(std::uint32_t planes, std::uint32_t bits) {
  const bool depth = bits == 1 || bits == 2 || bits == 4 || bits == 8;
  return depth && planes >= 1 && planes <= bits;
}

int jbigSplitPlanes(std::uint8_t* const* planeRows, std::uint32_t planes, std::uint32_t bits,
                    std::uint32_t width, const std::uint8_t* source) {
  if (!jbigPlanesValid(planes, bits) || width == 0) return -1;
  const std::uint32_t bytes = (width + 7) / 8;
  // Keeps the pixels of the last byte: width 13 leaves 5 there, so the mask is 0xF8.
  const std::uint8_t lastMask = width % 8 ? static_cast<std::uint8_t>(0xFF << (8 - width % 8)) : 0xFF;
  // A one-bit pixel is its own Gray code, as v >> 1 is 0, so copying is enough.
  if (bits == 1) {
    std::memcpy(planeRows[0], source, bytes);
    planeRows[0][bytes - 1] &= lastMask;
    return 0;
  }
  const std::uint32_t perByte = 8 / bits;
  const std::uint32_t valueMask = (1u << bits) - 1;
  std::uint8_t out[8];
  // Eight pixels make one byte of every plane.
  for (std::uint32_t j = 0; j < bytes; ++j) {
    std::memset(out, 0, sizeof out);
    const std::uint32_t first = j * 8;
    const std::uint32_t count = width - first < 8 ? width - first : 8;
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint32_t pixel = first + i;
      // For 2-bit pixels, pixel 5 is the second in byte 1, giving shift 8 - 2 * 2 = 4.
      const std::uint32_t shift = 8 - bits * (pixel % perByte + 1);
      const std::uint32_t v = (source[pixel / perByte] >> shift) & valueMask;
      const std::uint32_t gray = v ^ (v >> 1);
      for (std::uint32_t k = 0; k < planes; ++k)
        out[k] |= static_cast<std::uint8_t>(((gray >> (bits - 1 - k)) & 1) << (7 - i));
    }
    for (std::uint32_t k = 0; k < planes; ++k) planeRows[k][j] = out[k];
  }
  return 0;
}
