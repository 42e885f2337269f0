/*
 * Checks the row conversions on small hand-worked bytes, then the image versions with strides
 * wider than the pixels. Odd pixel counts cover the half-used last byte.
 */
#include "image/raster/pixel_rows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(PixelRows, Expand4Bit) {
  const std::uint8_t packed[] = {0xF0, 0x5A};
  std::uint8_t out[4] = {};
  Expand4BitRow(out, packed, 2);
  EXPECT_EQ(out[0], 255);
  EXPECT_EQ(out[1], 0);
  Expand4BitRow(out, packed, 3);
  EXPECT_EQ(out[2], 5 * 17) << "the third pixel is the high nibble of the second byte";
}

TEST(PixelRows, Pack4Bit) {
  const std::uint8_t grey[] = {0x12, 0xFF, 0x80};
  // The 0xAA prefill would show through if packing kept old bits: the third pixel must give 0x80,
  // not 0x8A.
  std::uint8_t out[2] = {0xAA, 0xAA};
  EXPECT_EQ(Pack4BitRow(out, grey, 3), 3);
  EXPECT_EQ(out[0], 0x1F);
  EXPECT_EQ(out[1], 0x80);
}

TEST(PixelRows, PackThenExpandImageKeepsHighNibbles) {
  // Five pixels take three of the four packed bytes, so both strides include padding that must be
  // stepped over.
  const int width = 5, rows = 3, grey_stride = 8, packed_stride = 4;
  std::vector<std::uint8_t> grey(grey_stride * rows), packed(packed_stride * rows), back(grey_stride * rows);
  for (int i = 0; i < grey_stride * rows; ++i) grey[i] = static_cast<std::uint8_t>(i * 37);
  Pack4BitImage(packed.data(), packed_stride, grey.data(), grey_stride, width, rows);
  Expand4BitImage(back.data(), grey_stride, packed.data(), packed_stride, width, rows);
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < width; ++x) {
      // The low nibble is lost in packing, so 37 (0x25) must come back as 2 * 17 = 34.
      EXPECT_EQ(back[y * grey_stride + x], (grey[y * grey_stride + x] >> 4) * 17) << x << "," << y;
    }
  }
}

TEST(PixelRows, SwapRgbInPlaceAndPadding) {
  const int width = 2, rows = 2, stride = 8;
  // Each row is two pixels and two padding bytes; the 0xEE values must survive the swap.
  std::vector<std::uint8_t> img = {1, 2, 3, 4, 5, 6, 0xEE, 0xEE, 7, 8, 9, 10, 11, 12, 0xEE, 0xEE};
  SwapRgbImage(img.data(), stride, img.data(), stride, width, rows);
  EXPECT_EQ(img, (std::vector<std::uint8_t>{3, 2, 1, 6, 5, 4, 0xEE, 0xEE, 9, 8, 7, 12, 11, 10, 0xEE, 0xEE}));
}

}  // namespace
