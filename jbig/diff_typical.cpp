#include "diff_typical.h"

#include "diff_state.h"

namespace {

// Reduced pixels 8m - 1 .. 8m + 8 of a row, pixel 8m - 1 in bit 9.
inline unsigned Ten(const std::uint8_t* row, std::uint32_t m) {
  return (m > 0 ? (row[m - 1] & 1u) << 9 : 0) | (unsigned{row[m]} << 1) | (row[m + 1] >> 7);
}

// The two pixels of the block of reduced pixel X in a higher row.
inline unsigned BlockPair(const std::uint8_t* row, std::uint32_t X) { return (row[X >> 2] >> (6 - 2 * (X & 3))) & 3; }

template <bool kCheck>
int MarkRows(const std::uint8_t* lowAbove, const std::uint8_t* low, const std::uint8_t* lowBelow,
             const std::uint8_t* upper, const std::uint8_t* lower, std::uint32_t lowWidth, std::uint16_t* marks) {
  const std::uint32_t groups = (lowWidth + 7) / 8;
  for (std::uint32_t m = 0; m < groups; ++m) {
    const unsigned a = Ten(lowAbove, m), b = Ten(low, m), c = Ten(lowBelow, m);
    std::uint16_t* group = marks + 8 * m;
    // Past the last reduced pixel rows read white, so a group there can be
    // uniform white but never black; its blocks lie in the higher rows'
    // white padding.
    if ((a | b | c) == 0) {
      if (kCheck && (upper[2 * m] | upper[2 * m + 1] | lower[2 * m] | lower[2 * m + 1]) != 0) return 1;
      for (int i = 0; i < 8; ++i) group[i] = kJbigPredictedWhite;
      continue;
    }
    if ((a & b & c) == 0x3FF) {
      if (kCheck && (upper[2 * m] & upper[2 * m + 1] & lower[2 * m] & lower[2 * m + 1]) != 0xFF) return 1;
      for (int i = 0; i < 8; ++i) group[i] = kJbigPredictedBlack;
      continue;
    }
    for (unsigned i = 0; i < 8; ++i) {
      const unsigned shift = 7 - i;
      const unsigned all = ((a >> shift) & 7) | (((b >> shift) & 7) << 3) | (((c >> shift) & 7) << 6);
      if (all != 0 && all != 0x1FF) {
        group[i] = kJbigNotPredicted;
        continue;
      }
      if constexpr (kCheck) {
        const std::uint32_t X = 8 * m + i;
        const unsigned want = all ? 3 : 0;
        if (BlockPair(upper, X) != want || BlockPair(lower, X) != want) return 1;
      }
      group[i] = all ? kJbigPredictedBlack : kJbigPredictedWhite;
    }
  }
  return 0;
}

}  // namespace

int jbigCheckTypicalRows(const std::uint8_t* lowAbove, const std::uint8_t* low, const std::uint8_t* lowBelow,
                         const std::uint8_t* upper, const std::uint8_t* lower, std::uint32_t lowWidth,
                         std::uint16_t* marks) {
  return MarkRows<true>(lowAbove, low, lowBelow, upper, lower, lowWidth, marks);
}

void jbigMarkUniformParents(const std::uint8_t* lowAbove, const std::uint8_t* low, const std::uint8_t* lowBelow,
                            std::uint32_t lowWidth, std::uint16_t* marks) {
  MarkRows<false>(lowAbove, low, lowBelow, nullptr, nullptr, lowWidth, marks);
}
