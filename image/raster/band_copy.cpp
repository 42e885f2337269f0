#include "image/raster/band_copy.h"

#include <dib/row_stride.h>
#include <algorithm>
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
      row_bytes = copy_bytes = static_cast<std::ptrdiff_t>(dib::RowStride(dw, 1));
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
  // A band wider than what is left of the source row past the start (x > 0,
  // or a padded band row longer than the row) takes only the row's own bytes
  // and is padded with zeros, so the last row never reads past the image.
  const std::ptrdiff_t available = std::max<std::ptrdiff_t>(std::ptrdiff_t{src_stride} - start, 0);
  const std::ptrdiff_t taken = std::min(copy_bytes, available);
  for (int k = 0; k < dh; ++k) {
    std::uint8_t* to = dst + k * row_bytes;
    const std::uint8_t* from = src + std::ptrdiff_t{sy0 + dh - 1 - k} * src_stride + start;
    if (taken > 0) std::memcpy(to, from, std::size_t(taken));
    if (taken < copy_bytes) std::memset(to + taken, 0, std::size_t(copy_bytes - taken));
  }
}
