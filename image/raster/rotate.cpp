#include "image/raster/rotate.h"

#include <algorithm>
#include <cstddef>

namespace {

using Row = std::ptrdiff_t;

// Transposes an 8x8 bit matrix: row k is byte k counted from the most
// significant end, column i the bit under mask 0x80 >> i. Three rounds of
// swapping 1x1, 2x2 and 4x4 sub-blocks across the diagonal.
inline std::uint64_t transpose_8x8(std::uint64_t x) {
  std::uint64_t t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAull;
  x ^= t ^ (t << 7);
  t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCull;
  x ^= t ^ (t << 14);
  t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ull;
  x ^= t ^ (t << 28);
  return x;
}

// Eight bytes, one from each of eight rows `step` apart, the first row in the
// most significant byte.
inline std::uint64_t gather_8(const std::uint8_t* p, Row step) {
  return std::uint64_t{p[0]} << 56 | std::uint64_t{p[step]} << 48 | std::uint64_t{p[2 * step]} << 40 |
         std::uint64_t{p[3 * step]} << 32 | std::uint64_t{p[4 * step]} << 24 |
         std::uint64_t{p[5 * step]} << 16 | std::uint64_t{p[6 * step]} << 8 | std::uint64_t{p[7 * step]};
}

// Like gather_8 over the first `rows` (1..7) rows; the missing rows read as 0,
// so they turn into the zero low bits of the destination byte.
inline std::uint64_t gather_partial(const std::uint8_t* p, Row step, int rows) {
  std::uint64_t x = 0;
  for (int k = 0; k < rows; ++k) x |= std::uint64_t{p[k * step]} << (56 - 8 * k);
  return x;
}

// The bi-level turn in both directions. The source is read as a sequence of
// `height` rows starting at `src_first` and `src_step` bytes apart (downward
// for a left turn, upward for a right one); eight consecutive rows of that
// sequence make one destination byte column. Source column x goes to the
// destination row at `dst_first` + x * `dst_step`.
void turn_bits(std::uint8_t* dst_first, Row dst_step, const std::uint8_t* src_first, Row src_step, int width,
               int height) {
  const int full_bytes = width / 8;
  const int tail_pixels = width % 8;
  const int groups = (height + 7) / 8;
  for (int g = 0; g < groups; ++g) {
    const int rows = std::min(8, height - 8 * g);
    const std::uint8_t* src = src_first + Row{8} * g * src_step;
    std::uint8_t* dst = dst_first + g;
    if (rows == 8) {
      // Hot path: every byte column of eight rows is one 8x8 transpose
      // written to eight destination rows.
      for (int b = 0; b < full_bytes; ++b) {
        const std::uint64_t t = transpose_8x8(gather_8(src + b, src_step));
        std::uint8_t* d = dst + Row{8} * b * dst_step;
        d[0] = static_cast<std::uint8_t>(t >> 56);
        d[dst_step] = static_cast<std::uint8_t>(t >> 48);
        d[2 * dst_step] = static_cast<std::uint8_t>(t >> 40);
        d[3 * dst_step] = static_cast<std::uint8_t>(t >> 32);
        d[4 * dst_step] = static_cast<std::uint8_t>(t >> 24);
        d[5 * dst_step] = static_cast<std::uint8_t>(t >> 16);
        d[6 * dst_step] = static_cast<std::uint8_t>(t >> 8);
        d[7 * dst_step] = static_cast<std::uint8_t>(t);
      }
    } else {
      for (int b = 0; b < full_bytes; ++b) {
        std::uint64_t t = transpose_8x8(gather_partial(src + b, src_step, rows));
        std::uint8_t* d = dst + Row{8} * b * dst_step;
        for (int i = 0; i < 8; ++i, t <<= 8, d += dst_step) *d = static_cast<std::uint8_t>(t >> 56);
      }
    }
    if (tail_pixels > 0) {
      // The last, partial source byte: only its real pixels are turned, so
      // the source row's padding bits never reach the image.
      std::uint64_t t = rows == 8 ? transpose_8x8(gather_8(src + full_bytes, src_step))
                                  : transpose_8x8(gather_partial(src + full_bytes, src_step, rows));
      std::uint8_t* d = dst + Row{8} * full_bytes * dst_step;
      for (int i = 0; i < tail_pixels; ++i, t <<= 8, d += dst_step) *d = static_cast<std::uint8_t>(t >> 56);
    }
  }
}

// Grey and colour: whole pixels of `pixel_bytes` bytes. The destination is
// walked in square tiles so that the strided source reads stay in cache.
void turn_pixels(std::uint8_t* dst_first, Row dst_step, const std::uint8_t* src_first, Row src_step,
                 int width, int height, int pixel_bytes) {
  constexpr int kTile = 64;
  for (int x0 = 0; x0 < width; x0 += kTile) {
    const int x_end = std::min(width, x0 + kTile);
    for (int y0 = 0; y0 < height; y0 += kTile) {
      const int y_end = std::min(height, y0 + kTile);
      for (int x = x0; x < x_end; ++x) {
        std::uint8_t* d = dst_first + Row{x} * dst_step + Row{y0} * pixel_bytes;
        const std::uint8_t* s = src_first + Row{y0} * src_step + Row{x} * pixel_bytes;
        if (pixel_bytes == 1) {
          for (int y = y0; y < y_end; ++y, s += src_step) *d++ = *s;
        } else {
          for (int y = y0; y < y_end; ++y, s += src_step, d += 3) {
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
          }
        }
      }
    }
  }
}

// Both turns read the source as rows in some order and write source column x
// to some destination row; only those two directions differ.
void turn(int bits_per_pixel, std::uint8_t* dst_first, Row dst_step, const std::uint8_t* src_first,
          Row src_step, int width, int height) {
  switch (bits_per_pixel) {
    case 1:
      turn_bits(dst_first, dst_step, src_first, src_step, width, height);
      break;
    case 4:
    case 8:
      turn_pixels(dst_first, dst_step, src_first, src_step, width, height, 1);
      break;
    case 24:
      turn_pixels(dst_first, dst_step, src_first, src_step, width, height, 3);
      break;
    default:
      break;
  }
}

bool known_depth(int bits_per_pixel) {
  return bits_per_pixel == 1 || bits_per_pixel == 4 || bits_per_pixel == 8 || bits_per_pixel == 24;
}

}  // namespace

void rotate_left(int bits_per_pixel, std::uint8_t* dst, int dst_stride, const std::uint8_t* src,
                 int src_stride, int width, int height) {
  if (width <= 0 || height <= 0 || !known_depth(bits_per_pixel)) return;
  // Source rows top-down; column x goes to row width-1-x, so the columns walk
  // the destination upward from its last row.
  turn(bits_per_pixel, dst + Row{width - 1} * dst_stride, -Row{dst_stride}, src, src_stride, width, height);
}

void rotate_right(int bits_per_pixel, std::uint8_t* dst, int dst_stride, const std::uint8_t* src,
                  int src_stride, int width, int height) {
  if (width <= 0 || height <= 0 || !known_depth(bits_per_pixel)) return;
  // Source rows bottom-up (the last row becomes the leftmost column); column x
  // goes to row x.
  turn(bits_per_pixel, dst, dst_stride, src + Row{height - 1} * src_stride, -Row{src_stride}, width, height);
}
