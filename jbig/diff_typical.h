// Typical prediction of differential layers (TPDON, with the pseudo-pixel
// LNTP of T.82 coded once per line pair): a reduced pixel whose nine-pixel
// neighbourhood (itself, its left and right neighbours, in its own line and
// the reduced lines above and below) has one colour is uniform, and in a
// typical line pair the 2 x 2 blocks under uniform pixels have that colour.
#pragma once

#include <array>
#include <cstdint>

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

// Marks the uniform pixels of reduced line `low` in `uniform` (bit 7 - i of
// byte m for pixel 8m + i), and checks the blocks of the uniform ones in the
// two higher lines `upper` and `lower`. 0 when the pair is typical, 1 at the
// first group of 64 that holds a differing block (the marks after it are then
// not filled).
int jbigCheckTypicalRows(const std::uint8_t* lowAbove, const std::uint8_t* low, const std::uint8_t* lowBelow,
                         const std::uint8_t* upper, const std::uint8_t* lower, std::uint32_t lowWidth,
                         std::uint8_t* uniform);
// Marks the uniform pixels of `low` as above, for a pair known to be typical.
void jbigMarkUniformParents(const std::uint8_t* lowAbove, const std::uint8_t* low,
                            const std::uint8_t* lowBelow, std::uint32_t lowWidth, std::uint8_t* uniform);
