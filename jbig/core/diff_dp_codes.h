// Deterministic prediction as the encoder of a differential layer does it.
// The encoder knows both lines of a pair before it codes either, and the
// index of a parent's bottom-right pixel holds the indexes of its other three
// pixels as its leading bits: one look-up per parent tells, for all four of
// its pixels at once, which ones the reduced image leaves to be coded.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

struct JbigDiffDpParentTables {
  // Entry i: the codes of a parent whose bottom-right pixel has the index i
  // (T.82's order, jbigDpTables), bit p set when its pixel of phase p (0 top
  // left, 1 top right, 2 bottom left, 3 bottom right) is to be coded; the
  // index of each other pixel is the leading bits of i. Entries from 4096
  // on, no pixel coded, are uniform parents'.
  std::array<std::uint8_t, 8192> codes;
  // Entry v, for nine pixels 8n - 1 .. 8n + 7 of a row (the first in bit 8):
  // pixels 2X - 1, 2X and 2X + 1 of parents X = 4n + i in byte i, the first
  // highest.
  std::array<std::uint32_t, 512> windows;
  // Entry v, for nine reduced pixels 8m - 1 .. 8m + 7 of a line (the first
  // in bit 8): L(X - 1) and L(X) of parents X = 8m + i in byte i, the first
  // highest.
  std::array<std::uint64_t, 512> neighbours;
  // Entry u, for the marks of a reduced byte (parent 8m + i in bit 7 - i):
  // 0x10 in byte i of each uniform parent, which moves its index past 4096.
  std::array<std::uint64_t, 256> uniform;
  // Entry c, for the coded pixels of a byte (pixel 8j + b in bit b): lane b
  // all ones when pixel 8j + b is passed over, for the line coder's labels.
  alignas(16) std::uint16_t passed[256][8];
};
extern const JbigDiffDpParentTables jbigDiffDpParentTables;

// The codes of parents 8m .. 8m + 7 of reduced line k, parent 8m + i in
// byte i, from lines 2k - 1 (`above`), 2k (`even`) and 2k + 1 (`odd`, a copy
// of line 2k for the last pair of an image of odd height) over bytes
// 2m - 1 .. 2m + 2 as jbigRowWindow reads them, reduced lines k - 1 and k
// over bytes m - 1 and m in the low 16 bits (jbigRowWindow at m, shifted
// right by 16), and the marks of a typical pair's uniform parents.
inline std::uint64_t jbigDiffDpPairCodes(std::uint32_t above, std::uint32_t even, std::uint32_t odd,
                                         std::uint32_t lowAbove, std::uint32_t low, unsigned uniform) {
  const JbigDiffDpParentTables& t = jbigDiffDpParentTables;
  // The index of each parent's bottom-right pixel: L(X - 1, k - 1), L(X, k - 1),
  // L(X - 1, k), L(X, k), then its 3 x 3 window in raster order up to it.
  const auto windows = [](std::uint32_t w) {
    const JbigDiffDpParentTables& tables = jbigDiffDpParentTables;
    return tables.windows[(w >> 16) & 0x1FF] | std::uint64_t{tables.windows[(w >> 8) & 0x1FF]} << 32;
  };
  const std::uint64_t high =
      t.uniform[uniform] | (t.neighbours[lowAbove & 0x1FF] << 2) | t.neighbours[low & 0x1FF];
  std::uint64_t bytes =
      (windows(above) << 5) | (windows(even) << 2) | ((windows(odd) >> 1) & 0x0303030303030303ull);
  // Byte i of `bytes` and of `high` as lane i.
  using Bytes8 = std::uint8_t __attribute__((vector_size(8)));
  using Bytes16 = std::uint8_t __attribute__((vector_size(16)));
  using Lanes = std::uint16_t __attribute__((vector_size(16)));
  std::uint64_t first = bytes, second = high;
  if constexpr (std::endian::native == std::endian::big) {
    first = __builtin_bswap64(high);
    second = __builtin_bswap64(bytes);
  }
  Bytes8 a, b;
  std::memcpy(&a, &first, sizeof a);
  std::memcpy(&b, &second, sizeof b);
  const Bytes16 pairs = __builtin_shufflevector(a, b, 0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15);
  Lanes index;
  std::memcpy(&index, &pairs, sizeof index);
  std::uint64_t codes = 0;
  for (unsigned i = 0; i < 8; ++i) codes |= std::uint64_t{t.codes[index[i]]} << (8 * i);
  return codes;
}
