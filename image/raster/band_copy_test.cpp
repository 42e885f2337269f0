#include "image/raster/band_copy.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A source whose every byte tells its position: row r, byte i holds r * 40 + i.
Bytes numbered(int rows, int stride) {
  Bytes b(std::size_t(rows) * stride);
  std::iota(b.begin(), b.end(), 0);
  return b;
}

TEST(CopyDibBand, RowsAreReversedAndCutToTheBandRowLength) {
  constexpr int kStride = 40;
  const Bytes src = numbered(6, kStride);
  struct Case {
    int depth, x1, sx0, sy0, rows, copied, advance, first_byte;
  };
  const Case cases[] = {
      // 24 bits, 10 pixels: 30 bytes copied, rows 32 bytes apart.
      {24, 9, 0, 0, 3, 30, 32, 0},
      {24, 9, 2, 1, 3, 30, 32, 6},
      // 8 bits: the whole padded row, 12 bytes for 10 pixels.
      {8, 9, 3, 2, 4, 12, 12, 3},
      // 1 bit: 33 pixels make 8 bytes; pixel 13 starts at byte 1.
      {1, 32, 13, 0, 2, 8, 8, 1},
  };
  for (const Case& c : cases) {
    Bytes dst(std::size_t(c.rows) * c.advance, 0xEE);
    copy_dib_band(dst.data(), 0, 0, c.x1, c.rows - 1, src.data(), c.sx0, c.sy0, 99, 99, c.depth, kStride);
    for (int k = 0; k < c.rows; ++k) {
      const int src_row = c.sy0 + c.rows - 1 - k;
      for (int i = 0; i < c.advance; ++i) {
        const std::uint8_t want =
            i < c.copied ? src[std::size_t(src_row) * kStride + c.first_byte + i] : 0xEE;
        ASSERT_EQ(dst[std::size_t(k) * c.advance + i], want)
            << "depth " << c.depth << " row " << k << " byte " << i;
      }
    }
  }
}

TEST(CopyDibBand, UnknownDepthOrEmptyBandWritesNothing) {
  const Bytes src = numbered(4, 16);
  Bytes dst(32, 0xEE);
  copy_dib_band(dst.data(), 0, 0, 3, 1, src.data(), 0, 0, 3, 1, 4, 16);
  copy_dib_band(dst.data(), 0, 0, 3, -1, src.data(), 0, 0, 3, 1, 8, 16);
  EXPECT_EQ(dst, Bytes(32, 0xEE));
}

}  // namespace
