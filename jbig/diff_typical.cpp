#include "diff_typical.h"

#include <array>
#include <bit>
#include <cstring>

constinit const std::array<std::uint16_t, 256> jbigDoubledBits = [] {
  std::array<std::uint16_t, 256> t{};
  for (unsigned v = 0; v < 256; ++v) t[v] = jbigDoubleBits(v);
  return t;
}();

namespace {

// Bytes first .. first + 7 of a row as one big-endian word; bytes at or past
// `valid` read 0.
inline std::uint64_t Word(const std::uint8_t* row, std::uint32_t first, std::uint32_t valid) {
  std::uint64_t word = 0;
  if (first + 8 <= valid) {
    std::memcpy(&word, row + first, 8);
    if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
    return word;
  }
  for (std::uint32_t i = first; i < valid; ++i) word |= std::uint64_t{row[i]} << (56 - 8 * (i - first));
  return word;
}

inline void StoreWord(std::uint8_t* bytes, std::uint64_t word) {
  if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
  std::memcpy(bytes, &word, 8);
}

// Each of 32 bits doubled: bit i to bits 2i and 2i + 1.
inline std::uint64_t Doubled(std::uint32_t bits) {
  std::uint64_t v = bits;
  v = (v | (v << 16)) & 0x0000FFFF0000FFFFull;
  v = (v | (v << 8)) & 0x00FF00FF00FF00FFull;
  v = (v | (v << 4)) & 0x0F0F0F0F0F0F0F0Full;
  v = (v | (v << 2)) & 0x3333333333333333ull;
  v = (v | (v << 1)) & 0x5555555555555555ull;
  return v | (v << 1);
}

// Reduced pixels 64w .. 64w + 63 of a row (pixel 64w in bit 63) with the
// pixels on each side: whether a pixel or a neighbour is black (`any`), and
// whether all three are (`all`).
struct Neighbourhood {
  std::uint64_t any;
  std::uint64_t all;
};
inline Neighbourhood Around(const std::uint8_t* row, std::uint32_t w, std::uint32_t valid) {
  const std::uint32_t first = 8 * w;
  const std::uint64_t self = Word(row, first, valid);
  const std::uint64_t before = first > 0 ? row[first - 1] & 1u : 0;
  const std::uint64_t after = first + 8 < valid ? row[first + 8] >> 7u : 0;
  const std::uint64_t left = (self >> 1) | (before << 63);
  const std::uint64_t right = (self << 1) | after;
  return {self | left | right, self & left & right};
}

// Whether a block under 32 reduced pixels breaks its mark: `upper` and
// `lower` hold the 64 full-resolution pixels of both lines under them.
inline bool Breaks(std::uint32_t white, std::uint32_t black, std::uint64_t upper, std::uint64_t lower) {
  const std::uint64_t anyBlack = upper | lower;
  if (white && anyBlack && (anyBlack & Doubled(white))) return true;
  return black && (~(upper & lower) & Doubled(black));
}

template <bool kCheck>
int MarkRows(const std::uint8_t* lowAbove, const std::uint8_t* low, const std::uint8_t* lowBelow,
             const std::uint8_t* upper, const std::uint8_t* lower, std::uint32_t lowWidth,
             std::uint8_t* uniform) {
  const std::uint32_t bytes = (lowWidth + 7) / 8;
  // Rows read 0 past their last pixel: the byte after it is 0 and is read too.
  const std::uint32_t valid = bytes + 1;
  // The higher lines' bytes under the reduced ones (the last may be the zero
  // byte after a line of odd width).
  const std::uint32_t higherValid = 2 * bytes;
  const std::uint32_t words = (bytes + 7) / 8;
  for (std::uint32_t w = 0; w < words; ++w) {
    const Neighbourhood a = Around(lowAbove, w, valid), b = Around(low, w, valid),
                        c = Around(lowBelow, w, valid);
    // Past the last reduced pixel rows read white, so pixels there can be
    // uniform white but never black; their blocks lie in the higher rows'
    // white padding.
    const std::uint64_t white = ~(a.any | b.any | c.any);
    const std::uint64_t black = a.all & b.all & c.all;
    StoreWord(uniform + 8 * w, white | black);
    if constexpr (kCheck) {
      // A uniform pixel's colour is its own: its block must repeat it.
      const std::uint64_t up0 = Word(upper, 16 * w, higherValid), up1 = Word(upper, 16 * w + 8, higherValid);
      const std::uint64_t down0 = Word(lower, 16 * w, higherValid),
                          down1 = Word(lower, 16 * w + 8, higherValid);
      if (Breaks(static_cast<std::uint32_t>(white >> 32), static_cast<std::uint32_t>(black >> 32), up0,
                 down0) ||
          Breaks(static_cast<std::uint32_t>(white), static_cast<std::uint32_t>(black), up1, down1))
        return 1;
    }
  }
  return 0;
}

}  // namespace

int jbigCheckTypicalRows(const std::uint8_t* lowAbove, const std::uint8_t* low, const std::uint8_t* lowBelow,
                         const std::uint8_t* upper, const std::uint8_t* lower, std::uint32_t lowWidth,
                         std::uint8_t* uniform) {
  return MarkRows<true>(lowAbove, low, lowBelow, upper, lower, lowWidth, uniform);
}

void jbigMarkUniformParents(const std::uint8_t* lowAbove, const std::uint8_t* low,
                            const std::uint8_t* lowBelow, std::uint32_t lowWidth, std::uint8_t* uniform) {
  MarkRows<false>(lowAbove, low, lowBelow, nullptr, nullptr, lowWidth, uniform);
}
