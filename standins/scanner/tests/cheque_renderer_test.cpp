/*
 * Checks rendered cheque images by size, by repeatability and by where their dark pixels lie. No
 * reference pictures are used: images are compared with each other, or dark pixels are counted in
 * bands of rows.
 */
#include <gtest/gtest.h>

#include "cheque_renderer.h"
#include "page_format.h"

namespace kdx {
namespace {

// Counts pixels with a luma below 128 in the rows from fromRow up to but not including toRow. It
// steps three bytes a pixel, so the raster must have three channels.
int darkPixelsInRows(const Raster& r, int fromRow, int toRow) {
  int dark = 0;
  for (int y = fromRow; y < toRow; ++y)
    for (int x = 0; x < r.width; ++x) {
      const std::uint8_t* p = r.row(y) + 3 * x;
      if (lumaOf(p[0], p[1], p[2]) < 128) ++dark;
    }
  return dark;
}

TEST(ChequeRenderer, IsChequeSizedAtTheResolution) {
  // The sizes follow 6 by 2.75 inches, rounded down: 50 dpi gives 300 by 137 (from 137.5). A
  // resolution of 0 gives the same as 200.
  struct Case {
    int dpi, width, height;
  } cases[] = {{0, 1200, 550}, {200, 1200, 550}, {100, 600, 275}, {300, 1800, 825}, {50, 300, 137}};
  for (const Case& c : cases) {
    const Raster r = renderCheque(c.dpi, SheetImage::Front, 1, "T1T");
    EXPECT_EQ(r.width, c.width) << c.dpi;
    EXPECT_EQ(r.height, c.height) << c.dpi;
    EXPECT_EQ(r.channels, 3);
  }
}

TEST(ChequeRenderer, ContentIsFixedBySheetSideAndCodeLine) {
  const Raster a = renderCheque(100, SheetImage::Front, 3, "T123T 456O");
  EXPECT_EQ(a.samples, renderCheque(100, SheetImage::Front, 3, "T123T 456O").samples);
  EXPECT_NE(a.samples, renderCheque(100, SheetImage::Front, 4, "T123T 456O").samples);
  EXPECT_NE(a.samples, renderCheque(100, SheetImage::Front2, 3, "T123T 456O").samples);
  EXPECT_NE(a.samples, renderCheque(100, SheetImage::Back, 3, "").samples);
  EXPECT_NE(renderCheque(100, SheetImage::Back, 3, "").samples,
            renderCheque(100, SheetImage::Back2, 3, "").samples);
  EXPECT_NE(a.samples, renderCheque(100, SheetImage::Front, 3, "T999T 456O").samples);
}

TEST(ChequeRenderer, TheCodeLineRunsAlongTheBottomEdge) {
  const Raster with = renderCheque(200, SheetImage::Front, 1, "T021000021T 0004455017O 0001");
  const Raster without = renderCheque(200, SheetImage::Front, 1, "");
  const int bottomBand = with.height * 3 / 4;
  EXPECT_GT(darkPixelsInRows(with, bottomBand, with.height),
            darkPixelsInRows(without, bottomBand, with.height) + 500);
  // The 40 rows just above the band are left out of the comparison, so the code line may reach a
  // little into them.
  EXPECT_EQ(darkPixelsInRows(with, 0, bottomBand - 40), darkPixelsInRows(without, 0, bottomBand - 40));
  // Printed fields and a border, legible after reduction to one bit.
  EXPECT_GT(darkPixelsInRows(without, 0, with.height / 2), 1000);
}

}  // namespace
}  // namespace kdx
