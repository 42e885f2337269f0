#include "image/raster/band_copy.h"

#include <cstddef>
#include <cstring>

#include "image/raster/scale_steps.h"

void copy_dib_band(std::uint8_t* dst, int x0, int y0, int x1, int y1, const std::uint8_t* src, int sx0,
                   int sy0, int /*sx1*/, int /*sy1*/, int bits_per_pixel, int src_stride) {
  const int dw = x1 - x0 + 1, dh = y1 - y0 + 1;
  if (dw <= 0 || dh <= 0) return;
  std::ptrdiff_t row_bytes, copy_bytes, start;
  switch (bits_per_pixel) {
    case 1:
      row_bytes = copy_bytes = (std::ptrdiff_t{dw} + 31) / 32 * 4;
      start = sx0 / 8;
      break;
    case 8:
      row_bytes = copy_bytes = bytes_per_row_4(dw);
      start = sx0;
      break;
    case 24:
      copy_bytes = std::ptrdiff_t{dw} * 3;
      row_bytes = bytes_per_row_4(copy_bytes);
      start = std::ptrdiff_t{sx0} * 3;
      break;
    default:
      return;
  }
  for (int k = 0; k < dh; ++k) {
    const std::uint8_t* from = src + std::ptrdiff_t{sy0 + dh - 1 - k} * src_stride + start;
    std::memcpy(dst + k * row_bytes, from, std::size_t(copy_bytes));
  }
}
