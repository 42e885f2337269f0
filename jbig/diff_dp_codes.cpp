#include "diff_dp_codes.h"

#include <array>
#include <bit>
#include <cstring>
#include <utility>

#include "diff_line_coder.h"
#include "dp_tables.h"

namespace {

// Entry i: the codes of a parent whose bottom-right pixel has the index i
// (T.82's order, jbigDpTables); the index of each other pixel is the leading
// bits of it. Entries from 4096 on, no pixel coded, are uniform parents'.
const std::array<std::uint8_t, 8192> kParentCodes = [] {
  std::array<std::uint8_t, 8192> codes{};
  for (unsigned index = 0; index < 4096; ++index)
    for (unsigned phase = 0; phase < 4; ++phase)
      if (jbigDpTables[phase][index >> (12 - kJbigDpIndexBits[phase])] == kJbigDpCoded)
        codes[index] = static_cast<std::uint8_t>(codes[index] | (1u << phase));
  return codes;
}();

// Entry v, for nine pixels 8n - 1 .. 8n + 7 of a row (the first in bit 8):
// pixels 2X - 1, 2X and 2X + 1 of parents X = 4n + i in byte i, the first
// highest.
constexpr std::array<std::uint32_t, 512> kParentWindows = [] {
  std::array<std::uint32_t, 512> windows{};
  for (unsigned v = 0; v < 512; ++v)
    for (unsigned i = 0; i < 4; ++i) windows[v] |= ((v >> (6 - 2 * i)) & 7u) << (8 * i);
  return windows;
}();

// Entry v, for nine reduced pixels 8m - 1 .. 8m + 7 of a line (the first in
// bit 8): L(X - 1) and L(X) of parents X = 8m + i in byte i, the first
// highest.
constexpr std::array<std::uint64_t, 512> kParentNeighbours = [] {
  std::array<std::uint64_t, 512> neighbours{};
  for (unsigned v = 0; v < 512; ++v)
    for (unsigned i = 0; i < 8; ++i) neighbours[v] |= std::uint64_t{(v >> (7 - i)) & 3u} << (8 * i);
  return neighbours;
}();

// Entry u, for the marks of a reduced byte (parent 8m + i in bit 7 - i):
// 0x10 in byte i of each uniform parent, which moves its index past 4096.
constexpr std::array<std::uint64_t, 256> kUniformParents = [] {
  std::array<std::uint64_t, 256> parents{};
  for (unsigned u = 0; u < 256; ++u)
    for (unsigned i = 0; i < 8; ++i)
      if ((u >> (7 - i)) & 1) parents[u] |= std::uint64_t{0x10} << (8 * i);
  return parents;
}();

// Bytes 2m - 1 .. 2m + 2 of a row as jbigRowWindow gives them, the first
// read as 0 for m = 0 (kFirst).
template <bool kFirst>
inline std::uint32_t Window(const std::uint8_t* row, std::uint32_t j) {
  std::uint32_t window;
  std::memcpy(&window, row + j - (kFirst ? 0 : 1), sizeof window);
  if constexpr (std::endian::native == std::endian::little) window = __builtin_bswap32(window);
  return kFirst ? window >> 8 : window;
}

// The windows of parents 8m .. 8m + 7 in a row, parent 8m + i in byte i,
// from the row's jbigRowWindow at byte 2m.
inline std::uint64_t ParentWindows(std::uint32_t window) {
  return kParentWindows[(window >> 16) & 0x1FF] | std::uint64_t{kParentWindows[(window >> 8) & 0x1FF]} << 32;
}

using Bytes8 = std::uint8_t __attribute__((vector_size(8)));
using Bytes16 = std::uint8_t __attribute__((vector_size(16)));
using Lanes = std::uint16_t __attribute__((vector_size(16)));

// Byte i of `low` and of `high` as lane i, `high` in the upper half.
inline Lanes Widen(std::uint64_t low, std::uint64_t high) {
  if constexpr (std::endian::native == std::endian::big) {
    low = __builtin_bswap64(low);
    high = __builtin_bswap64(high);
    std::swap(low, high);
  }
  Bytes8 a, b;
  std::memcpy(&a, &low, sizeof a);
  std::memcpy(&b, &high, sizeof b);
  const Bytes16 lanes = __builtin_shufflevector(a, b, 0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15);
  Lanes out;
  std::memcpy(&out, &lanes, sizeof out);
  return out;
}

// The codes of the parents of reduced byte m, uniform ones marked in
// `uniform`.
template <bool kFirst>
inline void PairCodes(const JbigDiffDpRows& rows, std::uint32_t m, unsigned uniform, std::uint64_t* codes) {
  const std::uint32_t above = Window<kFirst>(rows.above, 2 * m), even = Window<kFirst>(rows.even, 2 * m),
                      odd = Window<kFirst>(rows.odd, 2 * m);
  const std::uint32_t lowAbove = Window<kFirst>(rows.lowAbove, m) >> 16,
                      low = Window<kFirst>(rows.low, m) >> 16;
  // The bytes read around a white stretch: no parent is uniform there.
  if (uniform == 0 && ((above | even | odd) & 0x1FFFF00) == 0 && ((lowAbove | low) & 0x1FF) == 0) {
    codes[m] = kParentCodes[0] * 0x0101010101010101ull;
    return;
  }
  // The index of each parent's bottom-right pixel: L(X - 1, k - 1), L(X, k - 1),
  // L(X - 1, k), L(X, k), then its 3 x 3 window in raster order up to it.
  const std::uint64_t high =
      kUniformParents[uniform] | (kParentNeighbours[lowAbove & 0x1FF] << 2) | kParentNeighbours[low & 0x1FF];
  const std::uint64_t bytes = (ParentWindows(above) << 5) | (ParentWindows(even) << 2) |
                              ((ParentWindows(odd) >> 1) & 0x0303030303030303ull);
  const Lanes index = Widen(bytes, high);
  // Stored a byte at a time: composed into one word first, they cost more.
  auto* out = reinterpret_cast<std::uint8_t*>(codes + m);
  constexpr unsigned kLast = std::endian::native == std::endian::little ? 0 : 7;
  for (unsigned i = 0; i < 8; ++i) out[i ^ kLast] = kParentCodes[index[i]];
}

}  // namespace

void jbigDiffDpCodes(const JbigDiffDpRows& rows, const std::uint8_t* uniform, std::uint32_t bytes,
                     std::uint64_t* codes) {
  const JbigDiffDpRows r = rows;  // in registers, whatever the stores below may alias
  if (bytes == 0) return;
  codes[0] = 0;
  if (!uniform || uniform[0] != 0xFF) PairCodes<true>(r, 0, uniform ? uniform[0] : 0, codes);
  for (std::uint32_t group = 0; group < bytes; group += 8) {
    const std::uint32_t end = std::min(bytes, group + 8);
    if (uniform) {
      // Reduced bytes come marked eight at a time, and their codes have room
      // for as many.
      std::uint64_t marks;
      std::memcpy(&marks, uniform + group, sizeof marks);
      if (marks == ~std::uint64_t{0}) {
        for (unsigned i = 0; i < 8; ++i) codes[group + i] = 0;
        continue;
      }
    }
    for (std::uint32_t m = std::max(group, 1u); m < end; ++m) {
      const unsigned marks = uniform ? uniform[m] : 0;
      if (marks != 0xFF)
        PairCodes<false>(r, m, marks, codes);
      else
        codes[m] = 0;
    }
  }
}
