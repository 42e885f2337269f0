// Quarter turns of a page image, as the page document's rotate commands use
// them. The caller owns both buffers: the destination holds `width` rows of
// `dst_stride` bytes, each wide enough for `height` pixels of the depth.
#pragma once

#include <cstdint>

// Depths: 1 (bi-level, most significant bit leftmost), 4 and 8 (one byte per
// pixel) and 24 (three bytes per pixel, kept in their order). Any other depth,
// or an empty image, writes nothing. Only the bytes that hold the turned
// image's pixels are written; a row's padding is left as it was, and the
// unused low bits of a bi-level row's last byte are written as 0.

// Counter-clockwise: source pixel (x, y) lands at column y of row width-1-x.
void rotate_left(int bits_per_pixel, std::uint8_t* dst, int dst_stride, const std::uint8_t* src,
                 int src_stride, int width, int height);

// Clockwise: source pixel (x, y) lands at column height-1-y of row x.
void rotate_right(int bits_per_pixel, std::uint8_t* dst, int dst_stride, const std::uint8_t* src,
                  int src_stride, int width, int height);
