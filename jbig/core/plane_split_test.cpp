// Splitting multi-level scan lines into Gray-coded bit planes.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "plane_split.h"

namespace {

using Row = std::vector<std::uint8_t>;

// Pixels of `bits` bits packed most significant first.
Row Pack(const std::vector<std::uint32_t>& pixels, std::uint32_t bits) {
  Row row((pixels.size() * bits + 7) / 8 + 1, 0);
  for (std::size_t j = 0; j < pixels.size(); ++j)
    for (std::uint32_t b = 0; b < bits; ++b)
      if ((pixels[j] >> (bits - 1 - b)) & 1) {
        const std::size_t at = j * bits + b;
        row[at / 8] |= static_cast<std::uint8_t>(0x80 >> (at % 8));
      }
  return row;
}

bool BitAt(const Row& row, std::size_t x) {
  return row[x / 8] & (0x80 >> (x % 8));
}

// Splits into `planes` rows of (width + 7) / 8 bytes plus a guard byte that
// must stay untouched.
std::vector<Row> Split(const std::vector<std::uint32_t>& pixels, std::uint32_t bits, std::uint32_t planes,
                       int* result) {
  const std::uint32_t width = static_cast<std::uint32_t>(pixels.size());
  std::vector<Row> rows(planes, Row((width + 7) / 8 + 1, 0xA5));
  std::vector<std::uint8_t*> out;
  for (Row& r : rows) out.push_back(r.data());
  const Row source = Pack(pixels, bits);
  *result = jbigSplitPlanes(out.data(), planes, bits, width, source.data());
  return rows;
}

std::vector<std::uint32_t> RandomPixels(std::size_t n, std::uint32_t bits, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<std::uint32_t> v(n);
  for (auto& p : v) p = rng() & ((1u << bits) - 1);
  return v;
}

}  // namespace

TEST(JbigPlaneSplit, AcceptsOnlyPlanesThePixelsHold) {
  struct Case {
    std::uint32_t planes, bits;
    bool valid;
  };
  const Case cases[] = {{1, 1, true},  {2, 1, false}, {1, 2, true},  {2, 2, true},   {3, 2, false},
                        {4, 4, true},  {2, 4, true},  {5, 4, false}, {8, 8, true},   {3, 8, true},
                        {9, 8, false}, {0, 8, false}, {1, 3, false}, {1, 16, false}, {1, 0, false}};
  const std::uint8_t source[4] = {0x12, 0x34, 0x56, 0x78};
  for (const Case& c : cases) {
    EXPECT_EQ(jbigPlanesValid(c.planes, c.bits), c.valid) << c.planes << " planes of " << c.bits << " bits";
    std::vector<Row> rows(9, Row(4, 0xA5));
    std::vector<std::uint8_t*> out;
    for (Row& r : rows) out.push_back(r.data());
    EXPECT_EQ(jbigSplitPlanes(out.data(), c.planes, c.bits, 3, source), c.valid ? 0 : -1);
    if (!c.valid) {
      for (const Row& r : rows) EXPECT_EQ(r, Row(4, 0xA5)) << "a refused split writes nothing";
    }
  }
}

// Every plane k holds bit (bits - 1 - k) of each pixel's own Gray code, also
// when fewer planes than bits are asked for.
TEST(JbigPlaneSplit, GrayCodesEveryPixelWithinItsBits) {
  for (std::uint32_t bits : {1u, 2u, 4u, 8u})
    for (std::uint32_t planes = 1; planes <= bits; ++planes)
      for (std::uint32_t width : {1u, 7u, 8u, 13u, 64u, 301u}) {
        const auto pixels = RandomPixels(width, bits, width * 31 + bits * 7 + planes);
        int result = 1;
        const std::vector<Row> rows = Split(pixels, bits, planes, &result);
        ASSERT_EQ(result, 0);
        for (std::uint32_t k = 0; k < planes; ++k) {
          for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint32_t gray = pixels[x] ^ (pixels[x] >> 1);
            ASSERT_EQ(BitAt(rows[k], x), ((gray >> (bits - 1 - k)) & 1) != 0)
                << bits << " bits, plane " << k << " of " << planes << ", pixel " << x << " of " << width;
          }
          for (std::uint32_t x = width; x < (width + 7) / 8 * 8; ++x)
            EXPECT_FALSE(BitAt(rows[k], x)) << "pad bit " << x << " of plane " << k;
          EXPECT_EQ(rows[k].back(), 0xA5) << "the byte after the row is the caller's";
        }
      }
}

// Two 4-bit pixels in one byte: Gray-coding the byte as a whole would leak
// the first pixel's low bit into the second pixel's top bit.
TEST(JbigPlaneSplit, NeighbouringPixelsDoNotMix) {
  int result = 1;
  const std::vector<Row> rows = Split({0x1, 0x8}, 4, 2, &result);
  ASSERT_EQ(result, 0);
  // Gray(1) = 0001, Gray(8) = 1100.
  EXPECT_EQ(rows[0][0], 0x40);
  EXPECT_EQ(rows[1][0], 0x40);
}
