#include "image/raster/display_scale.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "image/raster/scale_steps.h"

namespace {

using Row = std::ptrdiff_t;

struct Rect {
  int left, top, width, height;
};

// Sums one byte per pixel over a block whose pixels are `step` bytes apart.
std::uint64_t block_sum(const std::uint8_t* first, int stride, int c0, int c1, int r0, int r1, int step) {
  std::uint64_t sum = 0;
  for (int r = r0; r <= r1; ++r) {
    const std::uint8_t* p = first + Row{r} * stride + Row{c0} * step;
    for (int c = c0; c <= c1; ++c, p += step) sum += *p;
  }
  return sum;
}

int block_mean(const std::uint8_t* first, int stride, int c0, int c1, int r0, int r1, int step) {
  if (c1 < c0 || r1 < r0) return 255;
  const std::uint64_t area = std::uint64_t(c1 - c0 + 1) * std::uint64_t(r1 - r0 + 1);
  return static_cast<int>(quotient(block_sum(first, stride, c0, c1, r0, r1, step), area));
}

// Grey and colour at equal size: the rectangle's rows, bottom one first.
void copy_rows_bottom_up(std::uint8_t* dst, Row dst_row_bytes, const std::uint8_t* src, int src_stride,
                         const Rect& s, int pixel_bytes) {
  const std::size_t n = std::size_t(s.width) * pixel_bytes;
  for (int k = 0; k < s.height; ++k) {
    const std::uint8_t* from = src + Row{s.top + s.height - 1 - k} * src_stride + Row{s.left} * pixel_bytes;
    std::memcpy(dst + k * dst_row_bytes, from, n);
  }
}

// Grey and colour reduction: every destination pixel is the mean of the
// source block it covers, channel by channel.
void average_rows_bottom_up(std::uint8_t* dst, Row dst_row_bytes, int dw, int dh, const std::uint8_t* src,
                            int src_stride, const Rect& s, int pixel_bytes) {
  const int sx1 = s.left + s.width - 1;
  const int sy1 = s.top + s.height - 1;
  FloorSteps row_start(s.height, dh);
  for (int y = 0; y < dh; ++y) {
    const int r0 = s.top + static_cast<int>(row_start.value());
    row_start.next();
    const int r1 = std::min(s.top + static_cast<int>(row_start.value()) - 1, sy1);
    std::uint8_t* out = dst + Row{dh - 1 - y} * dst_row_bytes;
    FloorSteps col_start(s.width, dw);
    for (int x = 0; x < dw; ++x) {
      const int c0 = s.left + static_cast<int>(col_start.value());
      col_start.next();
      const int c1 = std::min(s.left + static_cast<int>(col_start.value()) - 1, sx1);
      for (int ch = 0; ch < pixel_bytes; ++ch)
        *out++ = static_cast<std::uint8_t>(block_mean(src + ch, src_stride, c0, c1, r0, r1, pixel_bytes));
    }
  }
}

// Bi-level at equal size: rows top-down, shifted by whole bytes so that
// source pixel `left` becomes the first destination bit. The bits after the
// last pixel of a row keep what the caller put there.
void copy_bits(std::uint8_t* dst, Row dst_row_bytes, const std::uint8_t* src, int src_stride, const Rect& s) {
  const int shift = s.left % 8;
  const int full = s.width / 8;
  const int tail = s.width % 8;
  for (int y = 0; y < s.height; ++y) {
    const std::uint8_t* in = src + Row{s.top + y} * src_stride + s.left / 8;
    std::uint8_t* out = dst + y * dst_row_bytes;
    if (shift == 0) {
      std::memcpy(out, in, std::size_t(full));
      if (tail) {
        const std::uint8_t keep = static_cast<std::uint8_t>(0xFF >> tail);
        out[full] = static_cast<std::uint8_t>((out[full] & keep) | (in[full] & ~keep));
      }
      continue;
    }
    for (int j = 0; j < full; ++j)
      out[j] = static_cast<std::uint8_t>(in[j] << shift | in[j + 1] >> (8 - shift));
    if (tail) {
      // Read the second byte only when the row's last pixels reach it.
      int bits = in[full] << shift;
      if (shift + tail > 8) bits |= in[full + 1] >> (8 - shift);
      const std::uint8_t keep = static_cast<std::uint8_t>(0xFF >> tail);
      out[full] = static_cast<std::uint8_t>((out[full] & keep) | (bits & ~keep));
    }
  }
}

// Bi-level reduction by forward stepping: source row s (counted from the
// rectangle's top) is taken when dh*s/sh passes the number of rows written, and
// within it source pixel t when dw*t/sw passes the pixels written. Solved for
// the n-th destination row or pixel (from 0): source index
// max(n + 1, ceil((n + 1) * src / dst)), while that lies inside the source.
class NearestSteps {
 public:
  NearestSteps(int src_count, int dst_count)
      : src_(src_count),
        dst_(dst_count),
        ceil_(src_count, dst_count, std::int64_t{src_count} + dst_count - 1) {}

  // Source index of the next destination element, or -1 when none is left.
  int next() {
    const std::int64_t k = std::max<std::int64_t>(n_ + 1, ceil_.value());
    ceil_.next();
    if (n_ >= dst_ || k >= src_) return -1;
    ++n_;
    return static_cast<int>(k);
  }

 private:
  std::int64_t src_, dst_;
  FloorSteps ceil_;
  std::int64_t n_ = 0;
};

void reduce_bits(std::uint8_t* dst, Row dst_row_bytes, int dw, int dh, const std::uint8_t* src,
                 int src_stride, const Rect& s) {
  NearestSteps rows(s.height, dh);
  for (int y = 0;; ++y) {
    const int sy = rows.next();
    if (sy < 0) break;
    const std::uint8_t* in = src + Row{s.top + sy} * src_stride;
    std::uint8_t* out = dst + y * dst_row_bytes;
    NearestSteps cols(s.width, dw);
    std::uint8_t acc = 0, written = 0, mask = 0x80;
    for (int sx = cols.next(); sx >= 0; sx = cols.next()) {
      const int px = s.left + sx;
      if (in[px >> 3] & (0x80 >> (px & 7))) acc |= mask;
      written |= mask;
      mask >>= 1;
      if (mask == 0) {
        *out++ = acc;
        acc = written = 0;
        mask = 0x80;
      }
    }
    if (written) *out = static_cast<std::uint8_t>((*out & ~written) | acc);
  }
}

}  // namespace

int average_grey_block(const std::uint8_t* src, int stride, int c0, int c1, int r0, int r1) {
  return block_mean(src, stride, c0, c1, r0, r1, 1);
}

int average_rgb_block(const std::uint8_t* channel, int stride, int c0, int c1, int r0, int r1) {
  return block_mean(channel, stride, c0, c1, r0, r1, 3);
}

void scale_for_display(std::uint8_t* dst, int x0, int y0, int x1, int y1, const std::uint8_t* src, int sx0,
                       int sy0, int sx1, int sy1, int bits_per_pixel, int src_stride) {
  const int dw = x1 - x0 + 1, dh = y1 - y0 + 1;
  const Rect s{sx0, sy0, sx1 - sx0 + 1, sy1 - sy0 + 1};
  if (dw <= 0 || dh <= 0 || s.width <= 0 || s.height <= 0) return;
  const bool same_size = s.width == dw && s.height == dh;
  switch (bits_per_pixel) {
    case 1: {
      const Row row_bytes = bytes_per_row_2(dw);
      if (same_size)
        copy_bits(dst, row_bytes, src, src_stride, s);
      else
        reduce_bits(dst, row_bytes, dw, dh, src, src_stride, s);
      break;
    }
    case 8:
    case 24: {
      const int pixel_bytes = bits_per_pixel / 8;
      const Row row_bytes = bytes_per_row_4(Row{dw} * pixel_bytes);
      if (same_size)
        copy_rows_bottom_up(dst, row_bytes, src, src_stride, s, pixel_bytes);
      else
        average_rows_bottom_up(dst, row_bytes, dw, dh, src, src_stride, s, pixel_bytes);
      break;
    }
    default:
      break;
  }
}
