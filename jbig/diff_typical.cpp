#include "diff_typical.h"

#include <array>

constinit const std::array<std::uint16_t, 256> jbigDoubledBits = [] {
  std::array<std::uint16_t, 256> t{};
  for (unsigned v = 0; v < 256; ++v) t[v] = jbigDoubleBits(v);
  return t;
}();

namespace {

// Reduced pixels 8m - 1 .. 8m + 8 of a row, pixel 8m - 1 in bit 9; rows read
// 0 left of their first pixel and right of their last.
inline unsigned Ten(const std::uint8_t* row, std::uint32_t m) {
  return (m > 0 ? (row[m - 1] & 1u) << 9 : 0) | (unsigned{row[m]} << 1) | (row[m + 1] >> 7u);
}

// Per pixel 8m + i (bit 7 - i): whether it and both its neighbours are black
// (`all`) or any of them is (`any`).
inline unsigned AnyOfThree(unsigned ten) { return ((ten >> 2) | (ten >> 1) | ten) & 0xFF; }
inline unsigned AllOfThree(unsigned ten) { return (ten >> 2) & (ten >> 1) & ten & 0xFF; }

template <bool kCheck>
int MarkRows(const std::uint8_t* lowAbove, const std::uint8_t* low, const std::uint8_t* lowBelow,
             const std::uint8_t* upper, const std::uint8_t* lower, std::uint32_t lowWidth, std::uint8_t* uniform) {
  const std::uint32_t groups = (lowWidth + 7) / 8;
  for (std::uint32_t m = 0; m < groups; ++m) {
    const unsigned a = Ten(lowAbove, m), b = Ten(low, m), c = Ten(lowBelow, m);
    // Past the last reduced pixel rows read white, so pixels there can be
    // uniform white but never black; their blocks lie in the higher rows'
    // white padding.
    const unsigned white = ~(AnyOfThree(a) | AnyOfThree(b) | AnyOfThree(c)) & 0xFF;
    const unsigned black = AllOfThree(a) & AllOfThree(b) & AllOfThree(c);
    const unsigned marks = white | black;
    if constexpr (kCheck) {
      // A uniform pixel's colour is its own: its block must repeat it.
      const unsigned blocks = jbigDoubledBits[marks];
      const unsigned colour = jbigDoubledBits[low[m]];
      const unsigned up = (unsigned{upper[2 * m]} << 8) | upper[2 * m + 1];
      const unsigned down = (unsigned{lower[2 * m]} << 8) | lower[2 * m + 1];
      if (((up ^ colour) | (down ^ colour)) & blocks) return 1;
    }
    uniform[m] = static_cast<std::uint8_t>(marks);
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
