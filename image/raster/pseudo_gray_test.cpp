#include "image/raster/pseudo_gray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "image/raster/netpbm_oracle.h"

namespace {

using raster_test::Image;
using Bytes = std::vector<std::uint8_t>;

Image filled(int w, int h, std::uint8_t byte) {
  Image img;
  img.width = w, img.height = h, img.depth = 1, img.stride = ((w + 7) / 8 + 3) / 4 * 4;
  img.bytes.assign(std::size_t(img.stride) * h, byte);
  return img;
}

Bytes pseudo_gray(const Image& src, int sx0, int sy0, int sx1, int sy1, int dw, int dh) {
  Bytes dst(std::size_t((dw + 3) / 4 * 4) * std::max(dh, 1), 0x77);
  scale_pseudo_gray(dst.data(), 0, 0, dw - 1, dh - 1, src.bytes.data(), sx0, sy0, sx1, sy1, src.stride);
  return dst;
}

TEST(BlackDensity, CountsOnlyTheBlocksPixels) {
  const Image black = filled(16, 4, 0xFF), white = filled(16, 4, 0x00);
  EXPECT_EQ(black_density(black.bytes.data(), black.stride, 0, 2, 0, 2), 255);
  EXPECT_EQ(black_density(white.bytes.data(), white.stride, 0, 2, 0, 2), 0);
  EXPECT_EQ(black_density(black.bytes.data(), black.stride, 5, 4, 0, 2), 255) << "no columns";
  // One row 0x0F 0xF0: columns 4..11 black. Blocks crossing the byte edge.
  Image edge = filled(16, 1, 0);
  edge.bytes[0] = 0x0F, edge.bytes[1] = 0xF0;
  EXPECT_EQ(black_density(edge.bytes.data(), edge.stride, 2, 5, 0, 0), 255 * 2 / 4);
  EXPECT_EQ(black_density(edge.bytes.data(), edge.stride, 4, 11, 0, 0), 255);
  EXPECT_EQ(black_density(edge.bytes.data(), edge.stride, 3, 12, 0, 0), 255 * 8 / 10);
  EXPECT_EQ(black_density(edge.bytes.data(), edge.stride, 12, 15, 0, 0), 0);
}

TEST(BlackDensity, MatchesAPixelCountOnRandomBlocks) {
  std::mt19937 rng(8);
  const Image src = raster_test::random_image(rng, 77, 20, 1);
  for (int round = 0; round < 500; ++round) {
    const int c0 = rng() % 77, c1 = c0 + int(rng() % (77 - c0));
    const int r0 = rng() % 20, r1 = r0 + int(rng() % (20 - r0));
    long black = 0;
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c) black += src.pixel(c, r);
    ASSERT_EQ(black_density(src.bytes.data(), src.stride, c0, c1, r0, r1),
              black * 255 / ((c1 - c0 + 1) * (r1 - r0 + 1)))
        << c0 << ".." << c1 << " x " << r0 << ".." << r1;
  }
}

TEST(ScalePseudoGray, BlackIsZeroAndWhiteIs255) {
  const Image black = filled(100, 60, 0xFF), white = filled(100, 60, 0x00);
  for (auto [dw, dh] : {std::pair{7, 5}, std::pair{50, 30}, std::pair{100, 60}, std::pair{1, 1}}) {
    const Bytes b = pseudo_gray(black, 0, 0, 99, 59, dw, dh), w = pseudo_gray(white, 0, 0, 99, 59, dw, dh);
    const int row = (dw + 3) / 4 * 4;
    for (int y = 0; y < dh; ++y)
      for (int x = 0; x < dw; ++x) {
        ASSERT_EQ(b[std::size_t(y) * row + x], 0);
        ASSERT_EQ(w[std::size_t(y) * row + x], 255);
      }
  }
}

TEST(ScalePseudoGray, BlocksOverlapByOneAndRowsGoBottomUp) {
  // 8x2 source, top row black from column 4; reduced to 2x1 each block is
  // columns 0..4 and 4..7 (the right end included), rows 0..1.
  Image src = filled(8, 2, 0);
  src.bytes[0] = 0x0F;
  Bytes out = pseudo_gray(src, 0, 0, 7, 1, 2, 1);
  EXPECT_EQ(out[0], 255 - 255 * 1 / 10);
  EXPECT_EQ(out[1], 255 - 255 * 4 / 8);
  // Column 4 kept at 1x2: the top block covers rows 0..1, the bottom one row
  // 1 alone, and the bottom block comes first in the buffer.
  out = pseudo_gray(src, 4, 0, 4, 1, 1, 2);
  EXPECT_EQ(out[0], 255);
  EXPECT_EQ(out[4], 255 - 255 / 2);
}

TEST(ScalePseudoGray, CountsDoNotOverflowOnLargeBlackAreas) {
  const Image black = filled(3000, 3000, 0xFF);  // 9 million black pixels in one block
  EXPECT_EQ(pseudo_gray(black, 0, 0, 2999, 2999, 1, 1)[0], 0);
}

// Each destination pixel is 255 minus the black density of its block, the
// block reaching one column and one row into the next: the rule, checked
// block by block on random pages, rectangles and sizes, with blocks from one
// row to hundreds and sources wider than the counting path takes.
TEST(ScalePseudoGray, EveryPixelIsItsBlocksDensity) {
  std::mt19937 rng(21);
  struct Case {
    int width, height, dw_max, dh_max;
  };
  for (const Case c :
       {Case{77, 40, 100, 60}, Case{1700, 300, 800, 300}, Case{9000, 9, 300, 9}, Case{64, 600, 8, 2}}) {
    const Image src = raster_test::random_image(rng, c.width, c.height, 1);
    for (int round = 0; round < 12; ++round) {
      const int sx0 = rng() % c.width, sx1 = sx0 + int(rng() % (c.width - sx0));
      const int sy0 = rng() % c.height, sy1 = sy0 + int(rng() % (c.height - sy0));
      const int dw = 1 + int(rng() % c.dw_max), dh = 1 + int(rng() % c.dh_max);
      const Bytes out = pseudo_gray(src, sx0, sy0, sx1, sy1, dw, dh);
      const int sw = sx1 - sx0 + 1, sh = sy1 - sy0 + 1, row = (dw + 3) / 4 * 4;
      for (int y = 0; y < dh; ++y) {
        const int r0 = sy0 + int(std::int64_t{y} * sh / dh);
        const int r1 = std::min(sy0 + int(std::int64_t{y + 1} * sh / dh), sy1);
        for (int x = 0; x < dw; ++x) {
          const int c0 = sx0 + int(std::int64_t{x} * sw / dw);
          const int c1 = std::min(sx0 + int(std::int64_t{x + 1} * sw / dw), sx1);
          ASSERT_EQ(out[std::size_t(dh - 1 - y) * row + x],
                    255 - black_density(src.bytes.data(), src.stride, c0, c1, r0, r1))
              << c.width << "x" << c.height << " (" << sx0 << "," << sy0 << ")-(" << sx1 << "," << sy1
              << ") to " << dw << "x" << dh << " at " << x << "," << y;
        }
      }
    }
  }
}

TEST(ScalePseudoGray, EmptyRectanglesWriteNothing) {
  const Image src = filled(8, 8, 0xFF);
  Bytes dst(16, 0x77);
  scale_pseudo_gray(dst.data(), 0, 0, -1, 3, src.bytes.data(), 0, 0, 7, 7, src.stride);
  scale_pseudo_gray(dst.data(), 0, 0, 3, 3, src.bytes.data(), 0, 5, 7, 4, src.stride);
  EXPECT_EQ(dst, Bytes(16, 0x77));
}

}  // namespace
