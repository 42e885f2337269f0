#include "image/raster/pseudo_gray.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "image/raster/scale_steps.h"

namespace {

// Black pixels per byte value: one look-up counts eight pixels (the baseline
// x86-64 target has no population-count instruction).
constexpr std::array<std::uint8_t, 256> kBitCounts = [] {
  std::array<std::uint8_t, 256> counts{};
  for (int v = 0; v < 256; ++v) counts[v] = static_cast<std::uint8_t>((v & 1) + counts[v >> 1]);
  return counts;
}();

}  // namespace

int black_density(const std::uint8_t* src, int stride, int c0, int c1, int r0, int r1) {
  if (c1 < c0 || r1 < r0) return 255;
  // Eight pixels per count; only the first and last byte columns need masks
  // to drop the pixels left of c0 and right of c1.
  const int first = c0 >> 3, last = c1 >> 3;
  const std::uint8_t left_mask = static_cast<std::uint8_t>(0xFF >> (c0 & 7));
  const std::uint8_t right_mask = static_cast<std::uint8_t>(0xFF << (7 - (c1 & 7)));
  std::uint64_t black = 0;
  for (int r = r0; r <= r1; ++r) {
    const std::uint8_t* row = src + std::ptrdiff_t{r} * stride;
    if (first == last) {
      black += kBitCounts[row[first] & left_mask & right_mask];
      continue;
    }
    black += kBitCounts[row[first] & left_mask];
    for (int b = first + 1; b < last; ++b) black += kBitCounts[row[b]];
    black += kBitCounts[row[last] & right_mask];
  }
  const std::uint64_t area = std::uint64_t(c1 - c0 + 1) * std::uint64_t(r1 - r0 + 1);
  return static_cast<int>(scaled_share(black, area));
}

void scale_pseudo_gray(std::uint8_t* dst, int x0, int y0, int x1, int y1, const std::uint8_t* src, int sx0,
                       int sy0, int sx1, int sy1, int src_stride) {
  const int dw = x1 - x0 + 1, dh = y1 - y0 + 1;
  const int sw = sx1 - sx0 + 1, sh = sy1 - sy0 + 1;
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  const std::ptrdiff_t row_bytes = bytes_per_row_4(dw);
  FloorSteps row_start(sh, dh);
  for (int y = 0; y < dh; ++y) {
    const int r0 = sy0 + static_cast<int>(row_start.value());
    row_start.next();
    const int r1 = std::min(sy0 + static_cast<int>(row_start.value()), sy1);
    std::uint8_t* out = dst + (dh - 1 - y) * row_bytes;
    FloorSteps col_start(sw, dw);
    for (int x = 0; x < dw; ++x) {
      const int c0 = sx0 + static_cast<int>(col_start.value());
      col_start.next();
      const int c1 = std::min(sx0 + static_cast<int>(col_start.value()), sx1);
      out[x] = static_cast<std::uint8_t>(255 - black_density(src, src_stride, c0, c1, r0, r1));
    }
  }
}
