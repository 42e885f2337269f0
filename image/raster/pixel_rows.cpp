/*
 * Converts rows between packed 4-bit and 8-bit grey, and swaps the outer bytes of 3-byte pixels.
 * The image functions step through source and destination by separate strides and hand each row to
 * the matching row function, so whole bytes beyond the width are left alone. Packing keeps only
 * the high nibble: 0x12 packed and expanded again comes back as 0x11.
 */
#include "image/raster/pixel_rows.h"

#include <cstddef>

void Expand4BitRow(std::uint8_t* dest, const std::uint8_t* source, int pixels) {
  for (int i = 0; i < pixels; ++i) {
    const std::uint8_t packed = source[i / 2];
    const std::uint8_t v = (i % 2 == 0) ? packed >> 4 : packed & 0x0F;
    // Times 17 repeats the nibble in both halves, so 0..15 spans 0..255: 5 becomes 0x55.
    dest[i] = static_cast<std::uint8_t>(v * 17);
  }
}

void Expand4BitImage(std::uint8_t* dest, int dest_stride, const std::uint8_t* source, int source_stride,
                     int width, int rows) {
  for (int y = 0; y < rows; ++y) {
    Expand4BitRow(dest + static_cast<std::ptrdiff_t>(y) * dest_stride,
                  source + static_cast<std::ptrdiff_t>(y) * source_stride, width);
  }
}

int Pack4BitRow(std::uint8_t* dest, const std::uint8_t* source, int pixels) {
  for (int i = 0; i < pixels; ++i) {
    const std::uint8_t high = source[i] & 0xF0;
    if (i % 2 == 0) {
      // Assigning instead of or-ing clears the old low nibble, so an odd last pixel leaves it 0.
      dest[i / 2] = high;
    } else {
      dest[i / 2] = static_cast<std::uint8_t>(dest[i / 2] | (high >> 4));
    }
  }
  return pixels;
}

void Pack4BitImage(std::uint8_t* dest, int dest_stride, const std::uint8_t* source, int source_stride,
                   int width, int rows) {
  for (int y = 0; y < rows; ++y) {
    Pack4BitRow(dest + static_cast<std::ptrdiff_t>(y) * dest_stride,
                source + static_cast<std::ptrdiff_t>(y) * source_stride, width);
  }
}

void SwapRgbRow(const std::uint8_t* source, int pixels, std::uint8_t* dest) {
  for (int i = 0; i < pixels; ++i) {
    // Both outer bytes are read before either is written; in-place use depends on it.
    const std::uint8_t first = source[3 * i];
    const std::uint8_t third = source[3 * i + 2];
    dest[3 * i + 1] = source[3 * i + 1];
    dest[3 * i] = third;
    dest[3 * i + 2] = first;
  }
}

void SwapRgbImage(std::uint8_t* dest, int dest_stride, const std::uint8_t* source, int source_stride,
                  int width, int rows) {
  for (int y = 0; y < rows; ++y) {
    SwapRgbRow(source + static_cast<std::ptrdiff_t>(y) * source_stride, width,
               dest + static_cast<std::ptrdiff_t>(y) * dest_stride);
  }
}
