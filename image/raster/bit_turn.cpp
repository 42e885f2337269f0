#include "image/raster/bit_turn.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace raster::detail {
namespace {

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

// Eight bytes, one from each of the first `rows` (1..8) rows `step` apart,
// the first row in the most significant byte; missing rows read as 0, so they
// turn into the zero low bits of a destination byte.
inline std::uint64_t gather(const std::uint8_t* p, Row step, int rows) {
  std::uint64_t x = 0;
  for (int k = 0; k < rows; ++k) x |= std::uint64_t{p[k * step]} << (56 - 8 * k);
  return x;
}

// Turns byte columns [b_begin, b_end) of the `rows` (1..8) rows at `src` into
// one destination byte column; only the first `width` pixels are turned, so a
// source row's padding bits never reach the image.
void turn_byte_columns(std::uint8_t* dst, Row dst_step, const std::uint8_t* src, Row src_step, int rows,
                       int b_begin, int b_end, int width) {
  for (int b = b_begin; b < b_end; ++b) {
    std::uint64_t t = transpose_8x8(gather(src + b, src_step, rows));
    const int pixels = std::min(8, width - 8 * b);
    std::uint8_t* d = dst + Row{8} * b * dst_step;
    for (int i = 0; i < pixels; ++i, t <<= 8, d += dst_step) *d = static_cast<std::uint8_t>(t >> 56);
  }
}

void turn_8_rows(std::uint8_t* dst, Row dst_step, const std::uint8_t* src, Row src_step, int byte_columns) {
  turn_byte_columns(dst, dst_step, src, src_step, 8, 0, byte_columns, 8 * byte_columns);
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define SCANDESK_AVX2 1

// Both vector kernels load byte columns of sixteen rows so that vector byte p
// holds row 7 - p (p < 8) or 23 - p (p >= 8): a movemask then gives the
// sixteen rows' bits of one pixel position as two destination bytes in
// order, the first row in the most significant bit of the first.
constexpr int kRowOfLane[16] = {7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8};

// Sixteen vectors of 16-byte rows into sixteen byte columns (within each
// 128-bit lane): unpacking by 8, 16, 32 and 64 bits. One body for the 128-
// and 256-bit forms, whose intrinsics differ only in their prefix.
#define SCANDESK_TRANSPOSE_16X16(NAME, ATTRIBUTES, V, P)                \
  ATTRIBUTES inline void NAME(V* v) {                                   \
    V u[16];                                                            \
    _Pragma("GCC unroll 8") for (int i = 0; i < 8; ++i) {               \
      u[i] = P##unpacklo_epi8(v[2 * i], v[2 * i + 1]);                  \
      u[8 + i] = P##unpackhi_epi8(v[2 * i], v[2 * i + 1]);              \
    }                                                                   \
    _Pragma("GCC unroll 2") for (int h = 0; h < 16; h += 8)             \
        _Pragma("GCC unroll 4") for (int i = 0; i < 4; ++i) {           \
      v[h + i] = P##unpacklo_epi16(u[h + 2 * i], u[h + 2 * i + 1]);     \
      v[h + 4 + i] = P##unpackhi_epi16(u[h + 2 * i], u[h + 2 * i + 1]); \
    }                                                                   \
    _Pragma("GCC unroll 4") for (int q = 0; q < 16; q += 4)             \
        _Pragma("GCC unroll 2") for (int i = 0; i < 2; ++i) {           \
      u[q + i] = P##unpacklo_epi32(v[q + 2 * i], v[q + 2 * i + 1]);     \
      u[q + 2 + i] = P##unpackhi_epi32(v[q + 2 * i], v[q + 2 * i + 1]); \
    }                                                                   \
    _Pragma("GCC unroll 8") for (int c = 0; c < 16; c += 2) {           \
      v[c] = P##unpacklo_epi64(u[c], u[c + 1]);                         \
      v[c + 1] = P##unpackhi_epi64(u[c], u[c + 1]);                     \
    }                                                                   \
  }

SCANDESK_TRANSPOSE_16X16(transpose_16x16, [[gnu::always_inline]], __m128i, _mm_)
SCANDESK_TRANSPOSE_16X16(transpose_16x16_avx2, [[gnu::always_inline]] [[gnu::target("avx2")]], __m256i,
                         _mm256_)
#undef SCANDESK_TRANSPOSE_16X16

// Sixteen rows by sixteen bytes at a time; every movemask yields two
// finished destination bytes.
void turn_16_rows_sse2(std::uint8_t* dst, Row dst_step, const std::uint8_t* src, Row src_step,
                       int byte_columns) {
  for (int b = 0; b < byte_columns; b += 16) {
    __m128i v[16];
#pragma GCC unroll 16
    for (int k = 0; k < 16; ++k)
      v[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + kRowOfLane[k] * src_step + b));
    transpose_16x16(v);
    std::uint8_t* d = dst + Row{8} * b * dst_step;
    for (int c = 0; c < 16; ++c) {
      __m128i x = v[c];
#pragma GCC unroll 8
      for (int i = 0; i < 8; ++i, d += dst_step) {
        const auto two = static_cast<std::uint16_t>(_mm_movemask_epi8(x));
        std::memcpy(d, &two, 2);
        x = _mm_add_epi8(x, x);
      }
    }
  }
}

// Thirty-two rows by sixteen bytes: the low lane of each vector holds rows
// 0-15, the high lane rows 16-31, so every movemask yields four finished
// destination bytes.
[[gnu::target("avx2")]] void turn_32_rows_avx2(std::uint8_t* dst, Row dst_step, const std::uint8_t* src,
                                               Row src_step, int byte_columns) {
  for (int b = 0; b < byte_columns; b += 16) {
    __m256i v[16];
#pragma GCC unroll 16
    for (int k = 0; k < 16; ++k) {
      const std::uint8_t* s = src + kRowOfLane[k] * src_step + b;
      const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
      const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16 * src_step));
      v[k] = _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
    }
    transpose_16x16_avx2(v);
    std::uint8_t* d = dst + Row{8} * b * dst_step;
    for (int c = 0; c < 16; ++c) {
      __m256i x = v[c];
#pragma GCC unroll 8
      for (int i = 0; i < 8; ++i, d += dst_step) {
        const auto four = static_cast<std::uint32_t>(_mm256_movemask_epi8(x));
        std::memcpy(d, &four, 4);
        x = _mm256_add_epi8(x, x);
      }
    }
  }
}

// A block of 8 x V rows by V bytes (V the vector width in bytes: 256 rows by
// 32 bytes, or 128 by 16) is a square bit matrix; its transpose swaps each
// bit of the row number with the same bit of the column number. These
// kernels do that in two passes, the first into a scratch copy of the block,
// with no movemask (one a cycle here, so it bounds the kernels above at four
// output bytes a cycle): shifts and masks for the bits within bytes,
// unpacking for the bytes, and for 256 rows the load itself for the lanes.
//
// First pass: a group of eight slots holds the same bytes of eight
// consecutive rows; rows 1, 2 and 4 apart swap bits, so a slot's bytes then
// hold one pixel column of the eight rows. With 32-byte vectors slot r < 128
// holds the first 16 bytes of rows r and r + 128 and slot r + 128 their last
// 16: row bit 7 becomes the lane.
//
// Second pass, sixteen slots at a time (slots 8, 16, 32 and 64 apart: row
// bits 3-6), straight into the destination rows: unpacking each half's slots
// 8, 16 and 32 apart by bytes, words and double words moves row bits 3, 4, 5
// into the byte position (as its bits 0, 1, 2) and byte column bits 3, 2, 1
// into the slot; unpacking the halves by quad words does the same for row
// bit 6 and byte column bit 0.

// The second pass turns scratch slot s into V bytes of one destination row:
// the row of pixel column (s & 7) + 8p, where the byte column p has its bits
// 0-3 in slot bits 6, 5, 4, 3 (the unpacking puts them there) and bit 4 in
// slot bit 7.
constexpr int column_of_slot(int s) {
  const int p =
      ((s >> 6) & 1) | ((s >> 5) & 1) << 1 | ((s >> 4) & 1) << 2 | ((s >> 3) & 1) << 3 | (s >> 7) << 4;
  return (s & 7) + 8 * p;
}

// One row's part of a slot: 16 bytes, or 16 bytes of each of two rows 128
// apart.
[[gnu::always_inline]] inline __m128i load_block_row(const std::uint8_t* row, Row) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(row));
}
[[gnu::always_inline]] [[gnu::target("avx2")]] inline __m256i load_block_row_avx2(const std::uint8_t* row,
                                                                                  Row src_step) {
  return _mm256_inserti128_si256(
      _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row))),
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 128 * src_step)), 1);
}

// One round of the bit transpose between rows 2^j apart (shift = 2^j): the
// bits of x under `mask` (the pixels whose column has bit j set) swap with
// those of y `shift` places more significant. One body for the 128- and
// 256-bit forms, whose intrinsics differ in their prefix P and suffix S.
#define SCANDESK_SWAP_BITS(ATTRIBUTES, V, P, S)                           \
  ATTRIBUTES inline void swap_bits(V& x, V& y, int shift, V mask) {       \
    const V t = P##and_##S(P##xor_##S(x, P##srli_epi16(y, shift)), mask); \
    x = P##xor_##S(x, t);                                                 \
    y = P##xor_##S(y, P##slli_epi16(t, shift));                           \
  }
SCANDESK_SWAP_BITS([[gnu::always_inline]], __m128i, _mm_, si128)
SCANDESK_SWAP_BITS([[gnu::always_inline]] [[gnu::target("avx2")]], __m256i, _mm256_, si256)
#undef SCANDESK_SWAP_BITS

#define SCANDESK_BLOCK_TURN(NAME, ATTRIBUTES, V, P, S, LOAD)                                              \
  ATTRIBUTES void NAME(std::uint8_t* dst, Row dst_step, const std::uint8_t* src, Row src_step,            \
                       int byte_columns) {                                                                \
    constexpr int kBytes = sizeof(V), kRows = 8 * kBytes;                                                 \
    alignas(32) V slot[kRows];                                                                            \
    const V odd_columns = P##set1_epi8(0x55), column_pairs = P##set1_epi8(0x33),                          \
            column_quads = P##set1_epi8(0x0F);                                                            \
    for (int b = 0; b < byte_columns; b += kBytes) {                                                      \
      for (int q = 0; q < kRows / 8; ++q) {                                                               \
        const std::uint8_t* rows = src + (q & 15) * 8 * src_step + b + (q & 16);                          \
        V v[8];                                                                                           \
        _Pragma("GCC unroll 8") for (int k = 0; k < 8; ++k) v[k] = LOAD(rows + k * src_step, src_step);   \
        _Pragma("GCC unroll 4") for (int k = 0; k < 8; k += 2) swap_bits(v[k], v[k + 1], 1, odd_columns); \
        _Pragma("GCC unroll 4") for (int k : {0, 1, 4, 5}) swap_bits(v[k], v[k + 2], 2, column_pairs);    \
        _Pragma("GCC unroll 4") for (int k = 0; k < 4; ++k) swap_bits(v[k], v[k + 4], 4, column_quads);   \
        _Pragma("GCC unroll 8") for (int k = 0; k < 8; ++k) slot[8 * q + k] = v[k];                       \
      }                                                                                                   \
      std::uint8_t* d = dst + Row{8} * b * dst_step;                                                      \
      for (int g = 0; g < kRows / 16; ++g) {                                                              \
        const int first = (g & 7) + 128 * (g >> 3);                                                       \
        V w[16];                                                                                          \
        _Pragma("GCC unroll 2") for (int h = 0; h < 16; h += 8) {                                         \
          V v[8], u[8];                                                                                   \
          _Pragma("GCC unroll 8") for (int k = 0; k < 8; ++k) v[k] = slot[first + 8 * (h + k)];           \
          _Pragma("GCC unroll 4") for (int k = 0; k < 8; k += 2) {                                        \
            u[k] = P##unpacklo_epi8(v[k], v[k + 1]);                                                      \
            u[k + 1] = P##unpackhi_epi8(v[k], v[k + 1]);                                                  \
          }                                                                                               \
          _Pragma("GCC unroll 4") for (int k : {0, 1, 4, 5}) {                                            \
            v[k] = P##unpacklo_epi16(u[k], u[k + 2]);                                                     \
            v[k + 2] = P##unpackhi_epi16(u[k], u[k + 2]);                                                 \
          }                                                                                               \
          _Pragma("GCC unroll 4") for (int k = 0; k < 4; ++k) {                                           \
            w[h + k] = P##unpacklo_epi32(v[k], v[k + 4]);                                                 \
            w[h + k + 4] = P##unpackhi_epi32(v[k], v[k + 4]);                                             \
          }                                                                                               \
        }                                                                                                 \
        _Pragma("GCC unroll 8") for (int k = 0; k < 8; ++k) {                                             \
          const int s = first + 8 * k;                                                                    \
          P##storeu_##S(reinterpret_cast<V*>(d + column_of_slot(s) * dst_step),                           \
                        P##unpacklo_epi64(w[k], w[k + 8]));                                               \
          P##storeu_##S(reinterpret_cast<V*>(d + column_of_slot(s + 64) * dst_step),                      \
                        P##unpackhi_epi64(w[k], w[k + 8]));                                               \
        }                                                                                                 \
      }                                                                                                   \
    }                                                                                                     \
  }

SCANDESK_BLOCK_TURN(turn_128_rows_sse2, , __m128i, _mm_, si128, load_block_row)
SCANDESK_BLOCK_TURN(turn_256_rows_avx2, [[gnu::target("avx2")]], __m256i, _mm256_, si256, load_block_row_avx2)
#undef SCANDESK_BLOCK_TURN
#endif

}  // namespace

const BitTurnKernel* bit_turn_kernels(int* count) {
  constexpr BitTurnKernel plain = {"scalar", 8, 16, 64, turn_8_rows};
#if defined(SCANDESK_AVX2)
  // The block kernels complete a destination row's cache line within a few
  // bands, so a wide tile costs them little and saves reading again the
  // source lines that two tiles share. The movemask kernels fill a line over
  // 16 bands or more: 64 byte columns keep the 512 lines they are completing
  // in the caches.
  constexpr BitTurnKernel avx2_block = {"avx2 256", 256, 32, 128, turn_256_rows_avx2};
  constexpr BitTurnKernel sse2_block = {"sse2 128", 128, 16, 128, turn_128_rows_sse2};
  constexpr BitTurnKernel avx2 = {"avx2", 32, 16, 64, turn_32_rows_avx2};
  constexpr BitTurnKernel sse2 = {"sse2", 16, 16, 64, turn_16_rows_sse2};
  static const BitTurnKernel with_avx2[] = {avx2_block, sse2_block, avx2, sse2, plain};
  static const BitTurnKernel without_avx2[] = {sse2_block, sse2, plain};
  if (__builtin_cpu_supports("avx2")) {
    *count = static_cast<int>(std::size(with_avx2));
    return with_avx2;
  }
  *count = static_cast<int>(std::size(without_avx2));
  return without_avx2;
#else
  static const BitTurnKernel only[] = {plain};
  *count = 1;
  return only;
#endif
}

const BitTurnKernel& bit_turn_kernel_for(int width, int height) {
  int count = 0;
  const BitTurnKernel* kernels = bit_turn_kernels(&count);
  for (int k = 0; k + 1 < count; ++k)
    if (height >= kernels[k].rows && width >= 8 * kernels[k].columns) return kernels[k];
  return kernels[count - 1];
}

void turn_bits(const BitTurnKernel& kernel, std::uint8_t* dst_first, Row dst_step,
               const std::uint8_t* src_first, Row src_step, int width, int height) {
  const int byte_columns = (width + 7) / 8;
  const int full_columns = width / 8;
  const int full_groups = height / 8;  // groups of 8 rows: one destination byte column each
  int turned_columns = 0, turned_groups = 0;
  const int band = kernel.rows, step = kernel.columns;
  if (full_columns >= step && height >= band) {
    auto run = [&](int first_row, int b0, int b1) {
      kernel.turn(dst_first + first_row / 8 + Row{8} * b0 * dst_step, dst_step,
                  src_first + first_row * src_step + b0, src_step, b1 - b0);
    };
    const int wide = full_columns / step * step;
    const int bands = height / band;
    for (int b0 = 0; b0 < wide; b0 += kernel.tile) {
      const int b1 = std::min(wide, b0 + kernel.tile);
      for (int k = 0; k < bands; ++k) run(k * band, b0, b1);
      // The last rows of whole groups as one more band that overlaps the one
      // before: it writes the same bytes again.
      if (bands * band < 8 * full_groups) run(8 * full_groups - band, b0, b1);
    }
    // Likewise the last full byte columns.
    if (wide < full_columns) {
      for (int k = 0; k < bands; ++k) run(k * band, full_columns - step, full_columns);
      if (bands * band < 8 * full_groups) run(8 * full_groups - band, full_columns - step, full_columns);
    }
    turned_columns = full_columns;
    turned_groups = full_groups;
  }
  // The rest: a last partial byte column, and the last partial group of rows.
  for (int g = 0; g < turned_groups; ++g) {
    turn_byte_columns(dst_first + g, dst_step, src_first + Row{8} * g * src_step, src_step, 8, turned_columns,
                      byte_columns, width);
  }
  for (int g = turned_groups; 8 * g < height; ++g) {
    turn_byte_columns(dst_first + g, dst_step, src_first + Row{8} * g * src_step, src_step,
                      std::min(8, height - 8 * g), 0, byte_columns, width);
  }
}

}  // namespace raster::detail
