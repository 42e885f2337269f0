/*
 * Checks the scaler at depths 1, 8 and 24 against hand-worked buffers and against two slow
 * references written from the rules. Each reference test builds an Image, passes it through
 * scaled(), which sizes and fills the destination, and compares the whole returned buffer, padding
 * and unwritten rows included. Grey and colour reductions are held to box_average_reference,
 * bi-level scaling to forward_stepping_reference, and equal-size bi-level copies to the source bit
 * by bit. The random generators have fixed seeds, so a failing case comes back on the next run.
 */
#include "image/raster/display_scale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "image/raster/netpbm_oracle.h"

namespace {

using raster_test::Image;
using Bytes = std::vector<std::uint8_t>;

// A source rectangle with inclusive corners, hence the + 1: columns 0..3 give w() = 4.
struct Rect {
  int x0, y0, x1, y1;
  int w() const { return x1 - x0 + 1; }
  int h() const { return y1 - y0 + 1; }
};

// The row size must follow the scaler's own padding, to 2 bytes at depth 1 and to 4 otherwise: 17
// bi-level pixels take 4 bytes, 3 colour pixels take 12. The fill stays visible wherever the
// scaler writes nothing.
Bytes scaled(const Image& src, const Rect& s, int dw, int dh, std::uint8_t fill = 0) {
  const int row = src.depth == 1 ? (dw + 15) / 16 * 2 : (dw * src.depth / 8 + 3) / 4 * 4;
  Bytes dst(std::size_t(row) * dh, fill);
  scale_for_display(dst.data(), 0, 0, dw - 1, dh - 1, src.bytes.data(), s.x0, s.y0, s.x1, s.y1, src.depth,
                    src.stride);
  return dst;
}

// The first row sets the width, so the list must not be empty and the other rows should have the
// same length.
Image grey_rows(std::initializer_list<std::initializer_list<int>> rows) {
  Image img;
  img.depth = 8;
  img.height = int(rows.size());
  img.width = int(rows.begin()->size());
  img.stride = (img.width + 3) / 4 * 4;
  img.bytes.assign(std::size_t(img.stride) * img.height, 0);
  int y = 0;
  for (auto& r : rows) std::copy(r.begin(), r.end(), img.bytes.begin() + std::ptrdiff_t(y++) * img.stride);
  return img;
}

TEST(ScaleForDisplay, GreyAtEqualSizeTurnsRowsBottomUp) {
  const Image src = grey_rows({{1, 2, 3}, {4, 5, 6}});
  const Bytes out = scaled(src, {0, 0, 2, 1}, 3, 2);
  EXPECT_EQ(out, (Bytes{4, 5, 6, 0, 1, 2, 3, 0}));
}

TEST(ScaleForDisplay, GreyHalvingAveragesBlocks) {
  const Image src = grey_rows({{0, 0, 255, 255}, {0, 0, 255, 255}, {0, 0, 255, 255}, {0, 0, 255, 255}});
  EXPECT_EQ(scaled(src, {0, 0, 3, 3}, 2, 2), (Bytes{0, 255, 0, 0, 0, 255, 0, 0}));
}

// A plain box average over the blocks each destination pixel covers.
Bytes box_average_reference(const Image& src, const Rect& s, int dw, int dh) {
  const int px = src.depth / 8;
  const int row = (dw * px + 3) / 4 * 4;
  Bytes out(std::size_t(row) * dh, 0);
  for (int y = 0; y < dh; ++y) {
    for (int x = 0; x < dw; ++x) {
      // Both ends come from the same floored edges, so neighbouring blocks meet without gap or
      // overlap: 5 columns into 2 give 0..1 and 2..4.
      const int c0 = s.x0 + x * s.w() / dw, c1 = std::min(s.x0 + (x + 1) * s.w() / dw - 1, s.x1);
      const int r0 = s.y0 + y * s.h() / dh, r1 = std::min(s.y0 + (y + 1) * s.h() / dh - 1, s.y1);
      for (int ch = 0; ch < px; ++ch) {
        long sum = 0, n = 0;
        for (int r = r0; r <= r1; ++r)
          for (int c = c0; c <= c1; ++c, ++n) sum += src.bytes[std::size_t(r) * src.stride + c * px + ch];
        // Row y goes to dh - 1 - y because the buffer runs bottom-up. The mean is truncated, and a
        // block without pixels counts as white.
        out[std::size_t(dh - 1 - y) * row + x * px + ch] = std::uint8_t(n ? sum / n : 255);
      }
    }
  }
  return out;
}

TEST(ScaleForDisplay, GreyAndColourReductionIsABoxAverage) {
  std::mt19937 rng(1110);
  for (int depth : {8, 24}) {
    for (int round = 0; round < 40; ++round) {
      std::uniform_int_distribution<int> size(1, 90);
      const Image src = raster_test::random_image(rng, size(rng), size(rng), depth);
      const int sx0 = std::uniform_int_distribution<int>(0, src.width - 1)(rng);
      const int sy0 = std::uniform_int_distribution<int>(0, src.height - 1)(rng);
      const Rect s{sx0, sy0, std::uniform_int_distribution<int>(sx0, src.width - 1)(rng),
                   std::uniform_int_distribution<int>(sy0, src.height - 1)(rng)};
      // Never wider than the source, so no block is empty; at equal size each block is one pixel
      // and its average is a plain copy.
      const int dw = std::uniform_int_distribution<int>(1, s.w())(rng);
      const int dh = std::uniform_int_distribution<int>(1, s.h())(rng);
      SCOPED_TRACE(testing::Message()
                   << depth << " bit " << s.w() << "x" << s.h() << " -> " << dw << "x" << dh);
      ASSERT_EQ(scaled(src, s, dw, dh), box_average_reference(src, s, dw, dh));
    }
  }
}

TEST(ScaleForDisplay, BlockSumsDoNotOverflowOnLargeWhiteAreas) {
  // 4200 x 4200 white pixels sum past 2^32.
  Image src;
  // The sum is 17,640,000 * 255 = 4,498,200,000. In 32 bits it would wrap to 203,232,704 and the
  // mean would come out as 11.
  src.width = src.height = src.stride = 4200;
  src.depth = 8;
  src.bytes.assign(std::size_t(4200) * 4200, 255);
  EXPECT_EQ(scaled(src, {0, 0, 4199, 4199}, 1, 1)[0], 255);
}

TEST(ScaleForDisplay, BlockAveragesOfEmptyBlocksAreWhite) {
  const std::uint8_t px[3] = {10, 20, 30};
  EXPECT_EQ(average_grey_block(px, 3, 1, 0, 0, 0), 255);
  EXPECT_EQ(average_rgb_block(px, 3, 0, 0, 0, -1), 255);
  EXPECT_EQ(average_rgb_block(px + 2, 3, 0, 0, 0, 0), 30);
}

// The bi-level reduction exactly as told: walk the source, emit a row or a
// pixel whenever the scaled index passes what was written so far.
Bytes forward_stepping_reference(const Image& src, const Rect& s, int dw, int dh) {
  const int row = (dw + 15) / 16 * 2;
  Bytes out(std::size_t(row) * dh, 0);
  int rows = 0;
  for (int y = 0; y < s.h() && rows < dh; ++y) {
    // A source row is taken only when its scaled index exceeds the rows written so far. Five rows
    // into 3 scale to 0, 0, 1, 1, 2, so source rows 2 and 4 are taken and the last destination row
    // stays clear.
    if (long(dh) * y / s.h() <= rows) continue;
    int pixels = 0;
    for (int x = 0; x < s.w() && pixels < dw; ++x) {
      if (long(dw) * x / s.w() <= pixels) continue;
      if (src.pixel(s.x0 + x, s.y0 + y)) out[std::size_t(rows) * row + pixels / 8] |= 0x80 >> (pixels % 8);
      ++pixels;
    }
    ++rows;
  }
  return out;
}

TEST(ScaleForDisplay, BiLevelReductionTakesEverySecondPixelFromTheSecond) {
  Image src;
  src.width = 16, src.height = 16, src.depth = 1, src.stride = 2;
  src.bytes.assign(32, 0);
  // Black on the even columns and rows, which the halving picks from 2 on.
  for (int y = 0; y < 16; y += 2) src.bytes[y * 2] = src.bytes[y * 2 + 1] = 0xAA;
  const Bytes out = scaled(src, {0, 0, 15, 15}, 8, 8);
  // Source columns 2, 4 .. 14 fill destination pixels 0..6, hence 0xFE with the last pixel clear.
  for (int y = 0; y < 7; ++y) EXPECT_EQ(out[y * 2], 0xFE) << y;
  EXPECT_EQ(out[14], 0) << "last row stays as cleared";
}

TEST(ScaleForDisplay, BiLevelScalingMatchesForwardStepping) {
  std::mt19937 rng(716);
  for (int round = 0; round < 200; ++round) {
    std::uniform_int_distribution<int> size(1, 80);
    const Image src = raster_test::random_image(rng, size(rng), size(rng), 1);
    const int sx0 = std::uniform_int_distribution<int>(0, src.width - 1)(rng);
    const int sy0 = std::uniform_int_distribution<int>(0, src.height - 1)(rng);
    const Rect s{sx0, sy0, std::uniform_int_distribution<int>(sx0, src.width - 1)(rng),
                 std::uniform_int_distribution<int>(sy0, src.height - 1)(rng)};
    // Mostly reductions as the view asks; some enlargements and equal sizes.
    int dw = std::uniform_int_distribution<int>(1, s.w() + 10)(rng);
    int dh = std::uniform_int_distribution<int>(1, s.h() + 10)(rng);
    if (round % 10 == 0) dw = s.w(), dh = s.h();
    // Equal size is a straight copy, while the stepping would start from source pixel 1, so the
    // reference does not apply.
    if (dw == s.w() && dh == s.h()) continue;
    SCOPED_TRACE(testing::Message() << s.w() << "x" << s.h() << " -> " << dw << "x" << dh);
    ASSERT_EQ(scaled(src, s, dw, dh), forward_stepping_reference(src, s, dw, dh));
  }
}

TEST(ScaleForDisplay, BiLevelEqualSizeCopiesFromAnyBitOffset) {
  std::mt19937 rng(5);
  const Image src = raster_test::random_image(rng, 61, 9, 1, 0);
  for (int sx0 = 0; sx0 < 16; ++sx0) {
    for (int w : {1, 7, 8, 9, 23, 61 - sx0}) {
      const Rect s{sx0, 2, sx0 + w - 1, 8};
      const Bytes out = scaled(src, s, w, s.h(), 0x5A);
      const int row = (w + 15) / 16 * 2;
      for (int y = 0; y < s.h(); ++y)
        for (int x = 0; x < row * 8; ++x) {
          const int got = (out[std::size_t(y) * row + x / 8] >> (7 - x % 8)) & 1;
          // Bits past w must still show the 0x5A fill up to the end of the padded row; a copy of
          // whole bytes would fail here.
          const int want = x < w ? src.pixel(sx0 + x, 2 + y) : (0x5A >> (7 - x % 8)) & 1;
          ASSERT_EQ(got, want) << "sx0 " << sx0 << " w " << w << " x " << x << " y " << y;
        }
    }
  }
}

TEST(ScaleForDisplay, EmptyRectanglesWriteNothing) {
  const Image src = grey_rows({{1, 2}, {3, 4}});
  Bytes dst(16, 0x77);
  scale_for_display(dst.data(), 0, 0, -1, 1, src.bytes.data(), 0, 0, 1, 1, 8, src.stride);
  scale_for_display(dst.data(), 0, 0, 1, 1, src.bytes.data(), 1, 0, 0, 1, 1, src.stride);
  // Both rectangles hold pixels here; it is the depth of 16 that must write nothing.
  scale_for_display(dst.data(), 0, 0, 1, 1, src.bytes.data(), 0, 0, 1, 1, 16, src.stride);
  EXPECT_EQ(dst, Bytes(16, 0x77));
}

}  // namespace
