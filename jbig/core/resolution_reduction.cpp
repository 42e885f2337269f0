#include "resolution_reduction.h"

#include <algorithm>
#include <cstring>

#include "row_words.h"

constinit const std::array<std::uint8_t, 4096> jbigReductionTable = jbigBuildReductionTable();

namespace {

// The reduction gathers the index of the eight reduced pixels 8m .. 8m + 7
// in one 64-bit register, seven bits per reduced pixel X: L(X - 1, k - 1),
// then the full-resolution columns 2X - 1 and 2X (three bits each: lines
// 2k - 1, 2k, 2k + 1, the first highest). Pixel X's index is its own seven
// bits and the next four (L(X, k - 1) and column 2X + 1), so one shift and
// one mask find it. Slot i (pixel 8m + i, i = 0 .. 8; slot 8 holds only its
// first four bits) has its highest bit at bit 59 - 7i.
constexpr int kSlotTop = 59;
constexpr int kSlotBits = 7;

// jbigReductionTable for the index of a pixel in that order, for both values
// of L(X - 1, k): bit 0 the reduced pixel when it is white, bit 1 when it is
// black. The table is read before the pixel to the left is known, so that
// pixel's wait is a shift, not a table read.
constexpr std::array<std::uint8_t, 2048> ByBothLefts() {
  const std::array<std::uint8_t, 4096> byRows = jbigBuildReductionTable();
  std::array<std::uint8_t, 2048> t{};
  for (unsigned index = 0; index < 2048; ++index) {
    const unsigned upLeft = (index >> 10) & 1, up = (index >> 3) & 1;
    // Columns 2X - 1, 2X, 2X + 1 (c = 0, 1, 2) at bits 9 .. 7, 6 .. 4, 2 .. 0.
    const unsigned shifts[3] = {7, 4, 0};
    unsigned rows = (upLeft << 11) | (up << 10);
    for (unsigned c = 0; c < 3; ++c)
      for (unsigned line = 0; line < 3; ++line)
        rows |= ((index >> (shifts[c] + 2 - line)) & 1u) << (8 - (3 * line + c));
    t[index] = static_cast<std::uint8_t>(byRows[rows] | (byRows[rows | (1u << 9)] << 1));
  }
  return t;
}

// The columns of one byte of line 2k - 1 in the register, for reduced byte m
// read from byte 2m: pixel 16m + 2i goes to column 2X of slot i, pixel
// 16m + 2i + 1 to column 2X - 1 of slot i + 1. Lines 2k and 2k + 1 go one and
// two bits lower, byte 2m + 1 four slots lower.
constexpr std::array<std::uint64_t, 256> ColumnBits() {
  std::array<std::uint64_t, 256> t{};
  for (unsigned v = 0; v < 256; ++v) {
    for (unsigned p = 0; p < 8; ++p) {
      if (!((v >> (7 - p)) & 1)) continue;
      const unsigned slot = p / 2 + p % 2;
      const unsigned offset = p % 2 ? 5 : 2;  // within the slot, counted from its lowest bit
      t[v] |= std::uint64_t{1} << (kSlotTop - kSlotBits * slot - 6 + offset);
    }
  }
  return t;
}

// Reduced byte m of line k - 1: pixel 8m + q is L(X - 1, k - 1) of slot q + 1.
constexpr std::array<std::uint64_t, 256> AboveBits() {
  std::array<std::uint64_t, 256> t{};
  for (unsigned v = 0; v < 256; ++v)
    for (unsigned q = 0; q < 8; ++q)
      if ((v >> (7 - q)) & 1) t[v] |= std::uint64_t{1} << (kSlotTop - kSlotBits * (q + 1));
  return t;
}
// The three tables in one block, reached from one address.
struct Tables {
  std::array<std::uint64_t, 256> columnBits;
  std::array<std::uint64_t, 256> aboveBits;
  std::array<std::uint8_t, 2048> byBothLefts;
};
constinit const Tables kTables = {ColumnBits(), AboveBits(), ByBothLefts()};

inline std::uint64_t Columns(const std::uint8_t* above, const std::uint8_t* upper, const std::uint8_t* lower,
                             std::uint32_t j) {
  return kTables.columnBits[above[j]] | (kTables.columnBits[upper[j]] >> 1) |
         (kTables.columnBits[lower[j]] >> 2);
}

// Reduced pixel 8m + i (0 or 1) from the byte's register and the pixel left
// of it, which it then replaces.
inline unsigned ReducePixel(std::uint64_t slots, unsigned i, unsigned& left) {
  left = (kTables.byBothLefts[static_cast<unsigned>((slots >> (kSlotTop - 10 - kSlotBits * i)) & 0x7FF)] >>
          left) &
         1u;
  return left;
}

}  // namespace

void jbigReduceRow(const std::uint8_t* above, const std::uint8_t* upper, const std::uint8_t* lower,
                   const std::uint8_t* lowAbove, std::uint8_t* out, std::uint32_t lowWidth) {
  const std::uint32_t bytes = (lowWidth + 7) / 8;
  unsigned left = 0;             // L(X - 1, k)
  std::uint64_t lastColumn = 0;  // full-resolution column 16m - 1 (three lines), as slot 0 reads it
  std::uint64_t lastAbove = 0;   // reduced pixel 8m - 1 of the line above, as slot 0 reads it
  bool white = false;            // the byte before was all white, and so was everything it read
  for (std::uint32_t m = 0; m < bytes; ++m) {
    // Inside white stretches, eight bytes at a time, up to the first byte
    // that reads a black pixel.
    if (white && m + 8 <= bytes) {
      const std::uint64_t first =
          jbigRowWord(above + 2 * m) | jbigRowWord(upper + 2 * m) | jbigRowWord(lower + 2 * m);
      const std::uint64_t second =
          jbigRowWord(above + 2 * m + 8) | jbigRowWord(upper + 2 * m + 8) | jbigRowWord(lower + 2 * m + 8);
      const std::uint64_t reduced = jbigRowWord(lowAbove + m);
      const unsigned whiteBytes =
          std::min(first != 0 ? jbigFirstSetByte(first) / 2 : 4 + jbigFirstSetByte(second) / 2,
                   jbigFirstSetByte(reduced));
      std::memset(out + m, 0, 8);
      m += whiteBytes;
      if (whiteBytes == 8) {
        --m;
        continue;
      }
    }
    // Reduced pixels 8m .. 8m + 7 read full-resolution columns 16m - 1 ..
    // 16m + 15 and reduced pixels 8m - 1 .. 8m + 7 of the line above.
    const unsigned aboveByte = lowAbove[m];
    const std::uint64_t second = Columns(above, upper, lower, 2 * m + 1);
    const std::uint64_t slots = lastColumn | lastAbove | Columns(above, upper, lower, 2 * m) |
                                (second >> (4 * kSlotBits)) | kTables.aboveBits[aboveByte];
    // Column 16m + 15 sits where the next byte's slot 0 reads column 16m - 1.
    lastColumn = (second << (4 * kSlotBits)) & (std::uint64_t{7} << (kSlotTop - 3));
    lastAbove = std::uint64_t{aboveByte & 1u} << kSlotTop;
    white = (slots | left) == 0;
    if (white) {
      out[m] = 0;  // an all-white neighbourhood reduces to white
      continue;
    }
    // The first pixel highest.
    unsigned pixels = 0;
    if (m + 1 < bytes || lowWidth % 8 == 0) {
#pragma GCC unroll 8
      for (unsigned i = 0; i < 8; ++i) pixels = 2 * pixels + ReducePixel(slots, i, left);
    } else {
      for (unsigned i = 0; i < lowWidth % 8; ++i) pixels = 2 * pixels + ReducePixel(slots, i, left);
      pixels <<= 8 - lowWidth % 8;
    }
    out[m] = static_cast<std::uint8_t>(pixels);
  }
  out[bytes] = 0;
}
