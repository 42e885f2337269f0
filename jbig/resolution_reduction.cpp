#include "resolution_reduction.h"

constinit const std::array<std::uint8_t, 4096> jbigReductionTable = jbigBuildReductionTable();

namespace {

// Pixels x - 1, x and x + 1 of a row (x even), 0 left of the first pixel.
inline unsigned Three(const std::uint8_t* row, std::uint32_t x) {
  const std::uint32_t j = x >> 3;
  const std::uint32_t window = (j > 0 ? std::uint32_t{row[j - 1]} << 16 : 0) | (std::uint32_t{row[j]} << 8) | row[j + 1];
  return (window >> (14 - (x & 7))) & 7;
}

inline unsigned Pixel(const std::uint8_t* row, std::int64_t x) {
  return x < 0 ? 0 : (row[x >> 3] >> (7 - (x & 7))) & 1;
}

}  // namespace

void jbigReduceRow(const std::uint8_t* above, const std::uint8_t* upper, const std::uint8_t* lower,
                   const std::uint8_t* lowAbove, std::uint8_t* out, std::uint32_t lowWidth) {
  const std::uint32_t bytes = (lowWidth + 7) / 8;
  unsigned left = 0;  // L(X - 1, k)
  for (std::uint32_t m = 0; m < bytes; ++m) {
    // Reduced pixels 8m .. 8m + 7 read full-resolution pixels 16m - 1 ..
    // 16m + 15 and reduced pixels 8m - 1 .. 8m + 7 of the line above.
    const unsigned edge = m > 0 ? (above[2 * m - 1] | upper[2 * m - 1] | lower[2 * m - 1] | lowAbove[m - 1]) & 1 : 0;
    if ((left | edge | above[2 * m] | above[2 * m + 1] | upper[2 * m] | upper[2 * m + 1] | lower[2 * m] |
         lower[2 * m + 1] | lowAbove[m]) == 0) {
      out[m] = 0;  // jbigReductionTable[0] is 0
      continue;
    }
    unsigned byte = 0;
    const std::uint32_t end = lowWidth - 8 * m < 8 ? lowWidth - 8 * m : 8;
    for (std::uint32_t i = 0; i < end; ++i) {
      const std::uint32_t X = 8 * m + i;
      const unsigned index = (Pixel(lowAbove, std::int64_t{X} - 1) << 11) | (Pixel(lowAbove, X) << 10) |
                             (left << 9) | (Three(above, 2 * X) << 6) | (Three(upper, 2 * X) << 3) |
                             Three(lower, 2 * X);
      left = jbigReductionTable[index];
      byte |= left << (7 - i);
    }
    out[m] = static_cast<std::uint8_t>(byte);
  }
  out[bytes] = 0;
}
