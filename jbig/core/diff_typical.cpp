#include "diff_typical.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <new>

constinit const std::array<std::uint16_t, 256> jbigDoubledBits = [] {
  std::array<std::uint16_t, 256> t{};
  for (unsigned v = 0; v < 256; ++v) t[v] = jbigDoubleBits(v);
  return t;
}();

namespace {

// Eight bytes of a row as one big-endian word, the first byte highest.
inline std::uint64_t WordAt(const std::uint8_t* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, 8);
  if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
  return word;
}

// Bytes first .. first + 7 of a row as one big-endian word; bytes at or past
// `valid` read 0.
inline std::uint64_t Word(const std::uint8_t* row, std::uint32_t first, std::uint32_t valid) {
  if (first + 8 <= valid) return WordAt(row + first);
  std::uint64_t word = 0;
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

// Whether a block under 32 reduced pixels breaks its mark: `upper` and
// `lower` hold the 64 full-resolution pixels of both lines under them.
inline bool Breaks(std::uint32_t white, std::uint32_t black, std::uint64_t upper, std::uint64_t lower) {
  const std::uint64_t anyBlack = upper | lower;
  if (white && anyBlack && (anyBlack & Doubled(white))) return true;
  return black && (~(upper & lower) & Doubled(black));
}

template <bool kCheck>
int MarkRows(JbigNeighbourCache& cache, const std::uint8_t* lowAbove, const std::uint8_t* low,
             const std::uint8_t* lowBelow, const std::uint8_t* upper, const std::uint8_t* lower,
             std::uint8_t* uniform) {
  const JbigNeighbourCache::Lines lines = cache.Of(lowAbove, low, lowBelow);
  // The higher lines' bytes under the reduced ones (the last may be the zero
  // byte after a line of odd width).
  const std::uint32_t higherValid = 2 * ((cache.LowWidth() + 7) / 8);
  const std::uint32_t words = cache.Words();
  // Words whose higher bytes all lie inside the rows are read without the
  // bound.
  const std::uint32_t inside = std::min(words, higherValid / 16);
  for (std::uint32_t w = 0; w < words; ++w) {
    const JbigNeighbourhood a = lines.above[w], b = lines.own[w], c = lines.below[w];
    // Past the last reduced pixel rows read white, so pixels there can be
    // uniform white but never black; their blocks lie in the higher rows'
    // white padding.
    const std::uint64_t white = ~(a.any | b.any | c.any);
    const std::uint64_t black = a.all & b.all & c.all;
    StoreWord(uniform + 8 * w, white | black);
    if constexpr (kCheck) {
      // A uniform pixel's colour is its own: its block must repeat it.
      std::uint64_t up0, up1, down0, down1;
      if (w < inside) {
        up0 = WordAt(upper + 16 * w), up1 = WordAt(upper + 16 * w + 8);
        down0 = WordAt(lower + 16 * w), down1 = WordAt(lower + 16 * w + 8);
      } else {
        up0 = Word(upper, 16 * w, higherValid), up1 = Word(upper, 16 * w + 8, higherValid);
        down0 = Word(lower, 16 * w, higherValid), down1 = Word(lower, 16 * w + 8, higherValid);
      }
      if (Breaks(static_cast<std::uint32_t>(white >> 32), static_cast<std::uint32_t>(black >> 32), up0,
                 down0) ||
          Breaks(static_cast<std::uint32_t>(white), static_cast<std::uint32_t>(black), up1, down1))
        return 1;
    }
  }
  return 0;
}

}  // namespace

bool JbigNeighbourCache::Reset(std::uint32_t lowWidth) {
  lowWidth_ = lowWidth;
  words_ = static_cast<std::uint32_t>(jbigMarkEntries(lowWidth) / 8);
  store_.reset(new (std::nothrow) JbigNeighbourhood[3 * std::size_t{words_}]);
  for (const std::uint8_t*& row : rows_) row = nullptr;
  return store_ != nullptr;
}

JbigNeighbourCache::Lines JbigNeighbourCache::Of(const std::uint8_t* above, const std::uint8_t* own,
                                                 const std::uint8_t* below) {
  return {Line(above, own, below), Line(own, above, below), Line(below, above, own)};
}

const JbigNeighbourhood* JbigNeighbourCache::Line(const std::uint8_t* row, const std::uint8_t* keep1,
                                                  const std::uint8_t* keep2) {
  unsigned slot = 0;
  for (unsigned i = 0; i < 3; ++i) {
    if (rows_[i] == row) return &store_[i * std::size_t{words_}];
    if (rows_[i] != keep1 && rows_[i] != keep2) slot = i;
  }
  // Rows read 0 past their last pixel: the byte after it is 0 and is read too.
  const std::uint32_t valid = (lowWidth_ + 7) / 8 + 1;
  JbigNeighbourhood* const words = &store_[slot * std::size_t{words_}];
  std::uint64_t before = 0;                // the pixel left of the word
  const std::uint32_t inside = valid / 8;  // words read without the bound
  std::uint64_t self = Word(row, 0, valid);
  for (std::uint32_t w = 0; w < words_; ++w) {
    std::uint64_t next = 0;
    if (w + 1 < inside)
      next = WordAt(row + 8 * (w + 1));
    else if (w + 1 < words_)
      next = Word(row, 8 * (w + 1), valid);
    const std::uint64_t left = (self >> 1) | (before << 63);
    const std::uint64_t right = (self << 1) | (next >> 63);
    words[w] = {self | left | right, self & left & right};
    before = self & 1;
    self = next;
  }
  rows_[slot] = row;
  return words;
}

int jbigCheckTypicalRows(JbigNeighbourCache& cache, const std::uint8_t* lowAbove, const std::uint8_t* low,
                         const std::uint8_t* lowBelow, const std::uint8_t* upper, const std::uint8_t* lower,
                         std::uint8_t* uniform) {
  return MarkRows<true>(cache, lowAbove, low, lowBelow, upper, lower, uniform);
}

void jbigMarkUniformParents(JbigNeighbourCache& cache, const std::uint8_t* lowAbove, const std::uint8_t* low,
                            const std::uint8_t* lowBelow, std::uint8_t* uniform) {
  MarkRows<false>(cache, lowAbove, low, lowBelow, nullptr, nullptr, uniform);
}
