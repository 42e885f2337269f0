#include <gtest/gtest.h>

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
