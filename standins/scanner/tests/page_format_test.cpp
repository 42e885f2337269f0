#include <gtest/gtest.h>

#include <string>

#include "page_format.h"

namespace kdx {
namespace {

TEST(PageFormat, RowsArePaddedToFourBytesAndSizesAreChecked) {
  struct Case {
    std::int64_t width, height;
    ImageKind kind;
    std::optional<std::int64_t> bytes;
  } cases[] = {
      {1, 1, ImageKind::Bilevel, 4},
      {32, 1, ImageKind::Bilevel, 4},
      {33, 1, ImageKind::Bilevel, 8},
      {7, 1, ImageKind::Gray4, 4},
      {9, 1, ImageKind::Gray4, 8},
      {5, 1, ImageKind::Gray8, 8},
      {5, 1, ImageKind::Color, 16},
      {1200, 550, ImageKind::Color, 3600},
      {0, 1, ImageKind::Gray8, std::nullopt},
      {1, -1, ImageKind::Gray8, std::nullopt},
      {30001, 1, ImageKind::Gray8, std::nullopt},
      {20000, 20000, ImageKind::Gray8, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(paddedRowBytes(c.width, c.height, layoutOf(c.kind)), c.bytes)
        << c.width << " " << imageKindName(c.kind);
}

TEST(PageFormat, EachKindPacksAsThePageRecordSays) {
  // One row: black, dark grey, light grey, white, and a red pixel.
  Raster rgb{5, 1, 3, false, {0, 0, 0, 60, 60, 60, 200, 200, 200, 255, 255, 255, 255, 0, 0}};
  struct Case {
    ImageKind kind;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {ImageKind::Bilevel, {0xC8, 0, 0, 0}},      // 1 = black, leftmost in the high bit; red is dark
      {ImageKind::Gray4, {0x03, 0xCF, 0x40, 0}},  // high nibble first
      {ImageKind::Gray8, {0, 60, 200, 255, 76, 0, 0, 0}},
      {ImageKind::Color,
       {0, 0, 0, 60, 60, 60, 200, 200, 200, 255, 255, 255, 255, 0, 0, 0}},  // red, green, blue
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(imageKindName(c.kind));
    const int row = static_cast<int>(*paddedRowBytes(5, 1, layoutOf(c.kind)));
    const std::vector<std::uint8_t> packed = packRaster(rgb, c.kind, row);
    EXPECT_EQ(packed, c.bytes);
    // And back: what a page holds reads as the same picture.
    const Raster back = unpackPage(packed.data(), 5, 1, row, c.kind);
    EXPECT_EQ(packRaster(back, c.kind, row), packed);
  }
}

// Bi-level rows go 8 pixels to a byte, then the rest of the width: each
// pixel lands in its bit whether its sample is grey or red-green-blue.
TEST(PageFormat, BilevelRowsPackEveryPixelInItsBit) {
  for (int channels : {1, 3}) {
    for (int width : {8, 13, 21, 40}) {
      SCOPED_TRACE(std::to_string(width) + " pixels, " + std::to_string(channels) + " samples each");
      Raster raster{width, 2, channels, false, {}};
      for (int i = 0; i < width * 2 * channels; ++i)
        raster.samples.push_back(static_cast<std::uint8_t>(i * 37));
      const int row = static_cast<int>(*paddedRowBytes(width, 2, layoutOf(ImageKind::Bilevel)));
      std::vector<std::uint8_t> expected(static_cast<std::size_t>(row) * 2, 0);
      for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < width; ++x) {
          const std::uint8_t* p = raster.row(y) + x * channels;
          const int grey = channels == 1 ? p[0] : lumaOf(p[0], p[1], p[2]);
          if (grey < 128) expected[y * row + x / 8] |= static_cast<std::uint8_t>(0x80 >> x % 8);
        }
      }
      EXPECT_EQ(packRaster(raster, ImageKind::Bilevel, row), expected);
    }
  }
}

TEST(PageFormat, KindsAndLayoutsCorrespond) {
  for (ImageKind kind : {ImageKind::Bilevel, ImageKind::Gray4, ImageKind::Gray8, ImageKind::Color}) {
    const PixelLayout layout = layoutOf(kind);
    EXPECT_EQ(kindFromLayout(layout.bitsPerSample, layout.samplesPerPixel), kind);
    EXPECT_EQ(parseImageKind(imageKindName(kind)), kind);
  }
  EXPECT_EQ(kindFromLayout(4, 3), std::nullopt);
  EXPECT_EQ(kindFromLayout(16, 1), std::nullopt);
  EXPECT_EQ(parseImageKind("grey"), std::nullopt);
}

}  // namespace
}  // namespace kdx
