// Typical prediction of differential layers (TPDON, with the pseudo-pixel
// LNTP of T.82 coded once per line pair): a reduced pixel whose nine-pixel
// neighbourhood (itself, its left and right neighbours, in its own line and
// the reduced lines above and below) has one colour is uniform, and in a
// typical line pair the 2 x 2 blocks under uniform pixels have that colour.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

// Bytes of the marks for a line of `lowWidth` reduced pixels: one per byte of
// the line, for whole groups of 64 pixels, since those are marked at once.
inline std::uint64_t jbigMarkEntries(std::uint32_t lowWidth) {
  return (std::uint64_t{lowWidth} + 63) / 64 * 8;
}

// Each of the eight bits doubled: bit i of `v` becomes bits 2i and 2i + 1.
inline constexpr std::uint16_t jbigDoubleBits(unsigned v) {
  std::uint16_t out = 0;
  for (int i = 0; i < 8; ++i)
    if (v & (1u << i)) out = static_cast<std::uint16_t>(out | (3u << (2 * i)));
  return out;
}

// jbigDoubleBits of every byte.
extern const std::array<std::uint16_t, 256> jbigDoubledBits;

// Writes the 64 pixels of `from` (eight bytes) doubled into the sixteen
// bytes of `to`.
inline void jbigWriteDoubled(const std::uint8_t* from, std::uint8_t* to) {
  for (unsigned i = 0; i < 8; ++i) {
    const unsigned doubled = jbigDoubledBits[from[i]];
    to[2 * i] = static_cast<std::uint8_t>(doubled >> 8);
    to[2 * i + 1] = static_cast<std::uint8_t>(doubled);
  }
}

// Reduced pixels 64w .. 64w + 63 of a line (pixel 64w in bit 63) with the
// pixels on each side: whether a pixel or a neighbour is black (`any`), and
// whether all three are (`all`).
struct JbigNeighbourhood {
  std::uint64_t any;
  std::uint64_t all;
};

// The neighbourhood words of the last three reduced lines read: each line is
// read by the three pairs around it and computed once. Lines must not change
// while the cache may hold them.
class JbigNeighbourCache {
 public:
  // Sizes the cache for lines of `lowWidth` pixels and forgets every line;
  // false when memory runs out.
  bool Reset(std::uint32_t lowWidth);
  // The words of the lines above, at and below a pair.
  struct Lines {
    const JbigNeighbourhood* above;
    const JbigNeighbourhood* own;
    const JbigNeighbourhood* below;
  };
  Lines Of(const std::uint8_t* above, const std::uint8_t* own, const std::uint8_t* below);
  std::uint32_t Words() const { return words_; }
  std::uint32_t LowWidth() const { return lowWidth_; }

 private:
  // The words of `row`, computed into a slot that holds neither `keep1` nor
  // `keep2` unless the cache holds `row` already.
  const JbigNeighbourhood* Line(const std::uint8_t* row, const std::uint8_t* keep1,
                                const std::uint8_t* keep2);

  std::unique_ptr<JbigNeighbourhood[]> store_;
  const std::uint8_t* rows_[3] = {};
  std::uint32_t lowWidth_ = 0;
  std::uint32_t words_ = 0;  // per line
};

// Marks the uniform pixels of reduced line `low` in `uniform` (bit 7 - i of
// byte m for pixel 8m + i), and checks the blocks of the uniform ones in the
// two higher lines `upper` and `lower`. 0 when the pair is typical, 1 at the
// first group of 64 that holds a differing block (the marks after it are then
// not filled).
int jbigCheckTypicalRows(JbigNeighbourCache& cache, const std::uint8_t* lowAbove, const std::uint8_t* low,
                         const std::uint8_t* lowBelow, const std::uint8_t* upper, const std::uint8_t* lower,
                         std::uint8_t* uniform);
// Marks the uniform pixels of `low` as above, for a pair known to be typical.
void jbigMarkUniformParents(JbigNeighbourCache& cache, const std::uint8_t* lowAbove, const std::uint8_t* low,
                            const std::uint8_t* lowBelow, std::uint8_t* uniform);
