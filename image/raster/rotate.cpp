#include "image/raster/rotate.h"

#include <algorithm>
#include <cstddef>

#include "image/raster/bit_turn.h"

namespace {

using raster::detail::Row;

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
      raster::detail::turn_bits(raster::detail::bit_turn_kernel_for(width, height), dst_first, dst_step,
                                src_first, src_step, width, height);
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
