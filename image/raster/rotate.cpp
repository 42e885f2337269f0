#include "image/raster/rotate.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Turns byte columns [b_begin, b_end) of the eight or fewer rows at `src`
// into destination byte column `dst` of the destination rows; columns past
// `width` are left out, so a source row's padding bits never reach the image.
void turn_byte_columns(std::uint8_t* dst, Row dst_step, const std::uint8_t* src, Row src_step, int rows,
                       int b_begin, int b_end, int width) {
  for (int b = b_begin; b < b_end; ++b) {
    std::uint64_t t =
        transpose_8x8(rows == 8 ? gather_8(src + b, src_step) : gather_partial(src + b, src_step, rows));
    const int pixels = std::min(8, width - 8 * b);
    std::uint8_t* d = dst + Row{8} * b * dst_step;
    if (pixels == 8) {
      d[0] = static_cast<std::uint8_t>(t >> 56);
      d[dst_step] = static_cast<std::uint8_t>(t >> 48);
      d[2 * dst_step] = static_cast<std::uint8_t>(t >> 40);
      d[3 * dst_step] = static_cast<std::uint8_t>(t >> 32);
      d[4 * dst_step] = static_cast<std::uint8_t>(t >> 24);
      d[5 * dst_step] = static_cast<std::uint8_t>(t >> 16);
      d[6 * dst_step] = static_cast<std::uint8_t>(t >> 8);
      d[7 * dst_step] = static_cast<std::uint8_t>(t);
    } else {
      for (int i = 0; i < pixels; ++i, t <<= 8, d += dst_step) *d = static_cast<std::uint8_t>(t >> 56);
    }
  }
}

#if defined(__SSE2__)
// Sixteen rows by sixteen full bytes at a time: a 16x16 byte transpose puts
// each byte column of the sixteen rows into one vector (in the row order that
// makes the mask below come out most significant bit first), and every
// movemask then yields two finished destination bytes, one pixel position
// each, stored together.
void turn_16_rows(std::uint8_t* dst, Row dst_step, const std::uint8_t* src, Row src_step, int byte_columns) {
  // Vector byte p holds row 7-p (p < 8) or 23-p (p >= 8).
  static constexpr int kRowOfLane[16] = {7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8};
  for (int b = 0; b + 16 <= byte_columns; b += 16) {
    __m128i r[16], t[16];
    for (int k = 0; k < 16; ++k)
      r[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + kRowOfLane[k] * src_step + b));
    // Unpack by 8, 16, 32 and 64 bits; after the last round t[c] holds byte
    // column c of all sixteen rows.
    for (int h = 0; h < 2; ++h)
      for (int i = 0; i < 8; ++i)
        t[h * 8 + i] =
            h ? _mm_unpackhi_epi8(r[2 * i], r[2 * i + 1]) : _mm_unpacklo_epi8(r[2 * i], r[2 * i + 1]);
    for (int h = 0; h < 2; ++h)
      for (int q = 0; q < 2; ++q)
        for (int i = 0; i < 4; ++i)
          r[h * 8 + q * 4 + i] = q ? _mm_unpackhi_epi16(t[h * 8 + 2 * i], t[h * 8 + 2 * i + 1])
                                   : _mm_unpacklo_epi16(t[h * 8 + 2 * i], t[h * 8 + 2 * i + 1]);
    for (int hq = 0; hq < 4; ++hq)
      for (int p = 0; p < 2; ++p)
        for (int i = 0; i < 2; ++i)
          t[hq * 4 + p * 2 + i] = p ? _mm_unpackhi_epi32(r[hq * 4 + 2 * i], r[hq * 4 + 2 * i + 1])
                                    : _mm_unpacklo_epi32(r[hq * 4 + 2 * i], r[hq * 4 + 2 * i + 1]);
    for (int c = 0; c < 16; c += 2) {
      r[c] = _mm_unpacklo_epi64(t[c], t[c + 1]);
      r[c + 1] = _mm_unpackhi_epi64(t[c], t[c + 1]);
    }
    for (int c = 0; c < 16; ++c) {
      __m128i v = r[c];
      std::uint8_t* d = dst + Row{8} * (b + c) * dst_step;
      for (int i = 0; i < 8; ++i, d += dst_step) {
        const std::uint16_t two = static_cast<std::uint16_t>(_mm_movemask_epi8(v));
        std::memcpy(d, &two, 2);
        v = _mm_add_epi8(v, v);
      }
    }
  }
}
#endif

// The bi-level turn in both directions. The source is read as a sequence of
// `height` rows starting at `src_first` and `src_step` bytes apart (downward
// for a left turn, upward for a right one); eight consecutive rows of that
// sequence make one destination byte column. Source column x goes to the
// destination row at `dst_first` + x * `dst_step`.
void turn_bits(std::uint8_t* dst_first, Row dst_step, const std::uint8_t* src_first, Row src_step, int width,
               int height) {
  const int byte_columns = (width + 7) / 8;
  int g = 0;
#if defined(__SSE2__)
  const int wide_columns = width / 8 / 16 * 16;
  for (; 8 * g + 16 <= height; g += 2) {
    const std::uint8_t* src = src_first + Row{8} * g * src_step;
    turn_16_rows(dst_first + g, dst_step, src, src_step, wide_columns);
    turn_byte_columns(dst_first + g, dst_step, src, src_step, 8, wide_columns, byte_columns, width);
    turn_byte_columns(dst_first + g + 1, dst_step, src + 8 * src_step, src_step, 8, wide_columns,
                      byte_columns, width);
  }
#endif
  for (; 8 * g < height; ++g) {
    turn_byte_columns(dst_first + g, dst_step, src_first + Row{8} * g * src_step, src_step,
                      std::min(8, height - 8 * g), 0, byte_columns, width);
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
