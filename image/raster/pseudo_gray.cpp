#include "image/raster/pseudo_gray.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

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

namespace {

// The eight pixels of a byte spread over the eight byte lanes of a word, the
// leftmost pixel in the lowest lane: adding the words of a byte column over
// several rows counts the black pixels of each of its columns.
constexpr std::array<std::uint64_t, 256> kSpread = [] {
  std::array<std::uint64_t, 256> spread{};
  for (int v = 0; v < 256; ++v) {
    for (int i = 0; i < 8; ++i) {
      if (v & (0x80 >> i)) spread[v] |= std::uint64_t{1} << (8 * i);
    }
  }
  return spread;
}();

// Source widths and block heights the counting path handles; wider sources
// and taller blocks are counted block by block with black_density.
constexpr int kMaxCountedColumns = 8192;
constexpr int kMaxCountedRows = 255;  // a lane's count stays below 256

// floor(a / d) for 32-bit a and d >= 1 by one multiplication.
class Divider {
 public:
  explicit Divider(std::uint32_t d) : d_(d), m_(d > 1 ? ~std::uint64_t{0} / d + 1 : 0) {}
  std::uint32_t divisor() const { return d_; }
  std::uint32_t operator()(std::uint32_t a) const {
    if (d_ == 1) return a;
    return static_cast<std::uint32_t>((static_cast<unsigned __int128>(m_) * a) >> 64);
  }

 private:
  std::uint32_t d_;
  std::uint64_t m_;
};

// One destination row whose blocks span source rows r0..r1: the black pixels
// of every source column over those rows, summed along the row, give each
// block's count as the difference of two sums.
void pseudo_gray_row(std::uint8_t* out, int dw, const std::uint8_t* src, int src_stride, int sx0, int sx1,
                     int sw, int r0, int r1, std::uint64_t* lanes, std::uint32_t* sums) {
  const int first_byte = sx0 >> 3;
  const int bytes = (sx1 >> 3) - first_byte + 1;
  std::fill(lanes, lanes + bytes, 0);
  for (int r = r0; r <= r1; ++r) {
    const std::uint8_t* row = src + std::ptrdiff_t{r} * src_stride + first_byte;
    for (int k = 0; k < bytes; ++k) lanes[k] += kSpread[row[k]];
  }
  // sums[i]: black pixels in the columns before first_byte * 8 + i.
  sums[0] = 0;
  std::uint32_t total = 0;
  for (int k = 0; k < bytes; ++k) {
    std::uint64_t w = lanes[k];
    for (int i = 0; i < 8; ++i, w >>= 8) {
      total += static_cast<std::uint32_t>(w & 0xFF);
      sums[8 * k + i + 1] = total;
    }
  }
  const int base = first_byte * 8;
  const auto rows = static_cast<std::uint32_t>(r1 - r0 + 1);
  // Blocks of a row take two widths (and a narrower last one): two dividers
  // kept, the most recent first.
  Divider recent(1), older(1);
  FloorSteps col_start(sw, dw);
  for (int x = 0; x < dw; ++x) {
    const int c0 = sx0 + static_cast<int>(col_start.value());
    col_start.next();
    const int c1 = std::min(sx0 + static_cast<int>(col_start.value()), sx1);
    const std::uint32_t count = sums[c1 - base + 1] - sums[c0 - base];
    const std::uint32_t area = static_cast<std::uint32_t>(c1 - c0 + 1) * rows;
    if (area != recent.divisor()) {
      std::swap(recent, older);
      if (area != recent.divisor()) recent = Divider(area);
    }
    out[x] = static_cast<std::uint8_t>(255 - recent(count * 255));
  }
}

}  // namespace

void scale_pseudo_gray(std::uint8_t* dst, int x0, int y0, int x1, int y1, const std::uint8_t* src, int sx0,
                       int sy0, int sx1, int sy1, int src_stride) {
  const int dw = x1 - x0 + 1, dh = y1 - y0 + 1;
  const int sw = sx1 - sx0 + 1, sh = sy1 - sy0 + 1;
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  const std::ptrdiff_t row_bytes = bytes_per_row_4(dw);
  // Room for the counting path, on the stack (the scalers allocate nothing).
  std::uint64_t lanes[kMaxCountedColumns / 8 + 2];
  std::uint32_t sums[kMaxCountedColumns + 17];
  const bool counted = sw <= kMaxCountedColumns;
  FloorSteps row_start(sh, dh);
  for (int y = 0; y < dh; ++y) {
    const int r0 = sy0 + static_cast<int>(row_start.value());
    row_start.next();
    const int r1 = std::min(sy0 + static_cast<int>(row_start.value()), sy1);
    std::uint8_t* out = dst + (dh - 1 - y) * row_bytes;
    if (counted && r1 - r0 < kMaxCountedRows) {
      pseudo_gray_row(out, dw, src, src_stride, sx0, sx1, sw, r0, r1, lanes, sums);
      continue;
    }
    FloorSteps col_start(sw, dw);
    for (int x = 0; x < dw; ++x) {
      const int c0 = sx0 + static_cast<int>(col_start.value());
      col_start.next();
      const int c1 = std::min(sx0 + static_cast<int>(col_start.value()), sx1);
      out[x] = static_cast<std::uint8_t>(255 - black_density(src, src_stride, c0, c1, r0, r1));
    }
  }
}
