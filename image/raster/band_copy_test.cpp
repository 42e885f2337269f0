#include "image/raster/band_copy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <string>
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

// A band that starts right of column 0 on the page's last rows: the source
// is allocated to its last byte, so a read past it fails under ASan. What the
// source row no longer holds comes out as zeros.
TEST(CopyDibBand, BandRightOfColumnZeroStopsAtTheSourceEnd) {
  struct Case {
    int depth, width, sx0, stride;
  };
  const Case cases[] = {
      {1, 64, 8, 8},   // byte 1 on: 7 bytes left of an 8-byte band row
      {1, 40, 16, 8},  // band row 8 bytes, 6 left
      {8, 12, 5, 12},  // 7 bytes left of 12
      {24, 4, 2, 12},  // 6 bytes left of 12
      {24, 4, 5, 12},  // the start is past the row: all zeros
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("depth " + std::to_string(c.depth) + " sx0 " + std::to_string(c.sx0));
    const int rows = 3;
    const Bytes src = numbered(rows, c.stride);
    auto tight = std::make_unique<std::uint8_t[]>(src.size());
    std::copy(src.begin(), src.end(), tight.get());
    const int band_row = c.depth == 1   ? (c.width + 31) / 32 * 4
                         : c.depth == 8 ? (c.width + 3) / 4 * 4
                                        : (3 * c.width + 3) / 4 * 4;
    const int copied = c.depth == 24 ? 3 * c.width : band_row;
    const int start = c.depth == 1 ? c.sx0 / 8 : c.depth == 8 ? c.sx0 : 3 * c.sx0;
    Bytes dst(std::size_t(band_row) * 2, 0xEE);
    copy_dib_band(dst.data(), 0, 0, c.width - 1, 1, tight.get(), c.sx0, rows - 2, c.width - 1, rows - 1,
                  c.depth, c.stride);
    for (int k = 0; k < 2; ++k) {
      const int src_row = rows - 1 - k;
      for (int i = 0; i < band_row; ++i) {
        std::uint8_t want = 0xEE;
        if (i < copied) want = start + i < c.stride ? src[std::size_t(src_row) * c.stride + start + i] : 0;
        ASSERT_EQ(dst[std::size_t(k) * band_row + i], want) << "row " << k << " byte " << i;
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
