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
  std::uint8_t bytes[8] = {};
  if (first + 8 <= valid)
    std::memcpy(bytes, row + first, 8);
  else if (first < valid)
    std::memcpy(bytes, row + first, valid - first);
  std::uint64_t word;
  std::memcpy(&word, bytes, 8);
  if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
  return word;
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

template <bool kCheck>
int MarkRows(const std::uint8_t* lowAbove, const std::uint8_t* low, const std::uint8_t* lowBelow,
             const std::uint8_t* upper, const std::uint8_t* lower, std::uint32_t lowWidth, std::uint8_t* uniform) {
  const std::uint32_t bytes = (lowWidth + 7) / 8;
  // Rows read 0 past their last pixel: the byte after it is 0 and is read too.
  const std::uint32_t valid = bytes + 1;
  const std::uint32_t words = (bytes + 7) / 8;
  for (std::uint32_t w = 0; w < words; ++w) {
    const Neighbourhood a = Around(lowAbove, w, valid), b = Around(low, w, valid), c = Around(lowBelow, w, valid);
    // Past the last reduced pixel rows read white, so pixels there can be
    // uniform white but never black; their blocks lie in the higher rows'
    // white padding.
    const std::uint64_t marks = ~(a.any | b.any | c.any) | (a.all & b.all & c.all);
    for (unsigned i = 0; i < 8; ++i) {
      const std::uint32_t m = 8 * w + i;
      const unsigned byteMarks = static_cast<unsigned>(marks >> (56 - 8 * i)) & 0xFF;
      uniform[m] = static_cast<std::uint8_t>(byteMarks);
      if constexpr (kCheck) {
        if (byteMarks == 0 || m >= bytes) continue;
        // A uniform pixel's colour is its own: its block must repeat it.
        const unsigned blocks = jbigDoubledBits[byteMarks];
        const unsigned colour = jbigDoubledBits[low[m]];
        const unsigned up = (unsigned{upper[2 * m]} << 8) | upper[2 * m + 1];
        const unsigned down = (unsigned{lower[2 * m]} << 8) | lower[2 * m + 1];
        if (((up ^ colour) | (down ^ colour)) & blocks) return 1;
      }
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

void jbigMarkUniformParents(const std::uint8_t* lowAbove, const std::uint8_t* low, const std::uint8_t* lowBelow,
                            std::uint32_t lowWidth, std::uint8_t* uniform) {
  MarkRows<false>(lowAbove, low, lowBelow, nullptr, nullptr, lowWidth, uniform);
}
