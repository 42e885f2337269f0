#include "resolution_reduction.h"

#include <cstring>

constinit const std::array<std::uint8_t, 4096> jbigReductionTable = jbigBuildReductionTable();

namespace {

// The reduction reads the 3 x 3 window by columns: three bits per
// full-resolution column (line 2k - 1, 2k, 2k + 1, the first highest), so that
// one shift finds a pixel's window. The table below is jbigReductionTable for
// that order: bits 11 .. 9 as there, then columns x - 1, x, x + 1 (x = 2X).
constexpr std::array<std::uint8_t, 4096> ByColumns() {
  const std::array<std::uint8_t, 4096> byRows = jbigBuildReductionTable();
  std::array<std::uint8_t, 4096> t{};
  for (unsigned index = 0; index < 4096; ++index) {
    unsigned rows = index & 0xE00;
    for (unsigned column = 0; column < 3; ++column)
      for (unsigned line = 0; line < 3; ++line)
        rows |= ((index >> (8 - (3 * column + line))) & 1u) << (8 - (3 * line + column));
    t[index] = byRows[rows];
  }
  return t;
}
constinit const std::array<std::uint8_t, 4096> kByColumns = ByColumns();

// Bit i of a byte moved to bit 3i.
constexpr std::array<std::uint32_t, 256> Spread() {
  std::array<std::uint32_t, 256> t{};
  for (unsigned v = 0; v < 256; ++v)
    for (unsigned i = 0; i < 8; ++i) t[v] |= ((v >> i) & 1u) << (3 * i);
  return t;
}
constinit const std::array<std::uint32_t, 256> kSpread = Spread();

// The columns of byte j of the three lines, pixel 8j + p in bits 23 - 3p .. 21 - 3p.
inline std::uint64_t Columns(const std::uint8_t* above, const std::uint8_t* upper, const std::uint8_t* lower,
                             std::uint32_t j) {
  return (std::uint64_t{kSpread[above[j]]} << 2) | (std::uint64_t{kSpread[upper[j]]} << 1) |
         kSpread[lower[j]];
}

// Eight bytes of a row, in any order (only tested for zero).
inline std::uint64_t Word(const std::uint8_t* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

}  // namespace

void jbigReduceRow(const std::uint8_t* above, const std::uint8_t* upper, const std::uint8_t* lower,
                   const std::uint8_t* lowAbove, std::uint8_t* out, std::uint32_t lowWidth) {
  const std::uint32_t bytes = (lowWidth + 7) / 8;
  unsigned left = 0;        // L(X - 1, k)
  unsigned lastColumn = 0;  // full-resolution column 16m - 1 (three lines)
  unsigned lastAbove = 0;   // reduced byte m - 1 of the line above
  bool white = false;       // the byte before was all white, and so was everything it read
  for (std::uint32_t m = 0; m < bytes; ++m) {
    // Inside white stretches, eight bytes at a time.
    if (white && m + 8 <= bytes &&
        (Word(above + 2 * m) | Word(above + 2 * m + 8) | Word(upper + 2 * m) | Word(upper + 2 * m + 8) |
         Word(lower + 2 * m) | Word(lower + 2 * m + 8) | Word(lowAbove + m)) == 0) {
      std::memset(out + m, 0, 8);
      m += 7;
      continue;
    }
    // Reduced pixels 8m .. 8m + 7 read full-resolution columns 16m - 1 ..
    // 16m + 15 and reduced pixels 8m - 1 .. 8m + 7 of the line above.
    const unsigned aboveByte = lowAbove[m];
    const unsigned any = above[2 * m] | upper[2 * m] | lower[2 * m] | above[2 * m + 1] | upper[2 * m + 1] |
                         lower[2 * m + 1] | aboveByte;
    white = (any | lastColumn | (lastAbove & 1) | left) == 0;
    if (white) {
      out[m] = 0;  // jbigReductionTable[0] is 0
      lastAbove = 0;
      continue;
    }
    // Column 16m + c in bits 47 - 3c .. 45 - 3c, column 16m - 1 in bits 50 ..
    // 48; reduced pixel 8m + i above in bit 17 - i.
    const std::uint64_t second = Columns(above, upper, lower, 2 * m + 1);
    const std::uint64_t columns =
        (std::uint64_t{lastColumn} << 48) | (Columns(above, upper, lower, 2 * m) << 24) | second;
    const unsigned aboveBits = ((lastAbove & 1u) << 18) | (aboveByte << 10);
    lastColumn = static_cast<unsigned>(second & 7);
    lastAbove = aboveByte;
    unsigned byte = 0;
    const std::uint32_t end = lowWidth - 8 * m < 8 ? lowWidth - 8 * m : 8;
#pragma GCC unroll 8
    for (std::uint32_t i = 0; i < end; ++i) {
      const unsigned index = static_cast<unsigned>((columns >> (42 - 6 * i)) & 0x1FF) |
                             ((aboveBits >> (7 - i)) & 0xC00) | (left << 9);
      left = kByColumns[index];
      byte |= left << (7 - i);
    }
    out[m] = static_cast<std::uint8_t>(byte);
  }
  out[bytes] = 0;
}
