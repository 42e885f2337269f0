#include "app/printing/print_plan.h"

#include "app/res/command_ids.h"

#include <gtest/gtest.h>

namespace {

// A 600 dpi printer with a printable area of 4800 x 6600 device pixels.
constexpr PrinterArea kPrinter{4800, 6600, 600, 600};

PrintPageSize Page(int width, int height, int depth, int x_dpi = 200, int y_dpi = 200) {
  return PrintPageSize{width, height, x_dpi, y_dpi, depth};
}

TEST(PrintPlan, FitToPaperOfAPageThatFitsPrintsAtActualSize) {
  for (int depth : {1, 8, 24}) {
    SCOPED_TRACE(depth);
    const PrintPlan plan = PlanPrint(Page(1400, 2000, depth), kPrinter, ID_PRINT_FIT_PAPER);
    EXPECT_EQ(plan.format, ID_PRINT_ACTUAL_SIZE);
    ASSERT_EQ(plan.bands.size(), 4u);
    for (std::size_t i = 0; i < plan.bands.size(); ++i) {
      const PrintBand& band = plan.bands[i];
      EXPECT_EQ(band.width, 4200);
      EXPECT_EQ(band.height, 1500);
      EXPECT_EQ(band.y, int(i) * 1500);
      // Grey pages start at the left edge, the others are centred.
      EXPECT_EQ(band.x, depth == 8 ? 0 : 300);
    }
    EXPECT_EQ(plan.source_columns, 1400);
  }
}

TEST(PrintPlan, FitToPaperScalesByTheDirectionThatLimits) {
  const PrintPlan wide = PlanPrint(Page(3400, 4400, 1), kPrinter, ID_PRINT_FIT_PAPER);
  EXPECT_EQ(wide.format, ID_PRINT_FIT_PAPER);
  ASSERT_EQ(wide.bands.size(), 9u);
  EXPECT_EQ(wide.bands[0].width, 4800);
  EXPECT_EQ(wide.bands[0].height, 705);  // 500 x 4800 / 3400
  EXPECT_EQ(wide.bands[1].y, 705);
  EXPECT_EQ(wide.bands[8].rows, 400);
  EXPECT_EQ(wide.bands[8].height, 564);  // each band truncated on its own
  EXPECT_EQ(wide.bands[8].y, 8 * 705);

  // A tall page: the height limits, scale 6600 / 8000.
  const PrintPlan tall = PlanPrint(Page(1000, 8000, 1), kPrinter, ID_PRINT_FIT_PAPER);
  EXPECT_EQ(tall.bands[0].width, 1000 * 6600 / 8000);
  EXPECT_EQ(tall.bands[0].height, 500 * 6600 / 8000);
  EXPECT_EQ(tall.bands[0].x, 0);
}

TEST(PrintPlan, ActualSizeCutsWhatDoesNotFit) {
  // 2000 x 3000 at 200 dpi is 6000 x 9000 device pixels: 1600 columns and
  // 2200 rows fit.
  const PrintPlan plan = PlanPrint(Page(2000, 3000, 1), kPrinter, ID_PRINT_ACTUAL_SIZE);
  EXPECT_EQ(plan.last_column, 1599);
  EXPECT_EQ(plan.last_row, 2199);
  EXPECT_EQ(plan.band_columns, 2000);
  EXPECT_EQ(plan.source_columns, 1600);
  ASSERT_EQ(plan.bands.size(), 5u);
  EXPECT_EQ(plan.bands[0].x, 0);
  EXPECT_EQ(plan.bands[0].width, 4800);
  EXPECT_EQ(plan.bands[4].rows, 200);
  EXPECT_EQ(plan.bands[4].height, 600);
}

TEST(PrintPlan, DifferentResolutionsScaleEachDirection) {
  // 200 x 100 dpi: the height is scaled by the y resolution.
  const PrintPlan plan = PlanPrint(Page(1000, 600, 1, 200, 100), kPrinter, ID_PRINT_ACTUAL_SIZE);
  ASSERT_EQ(plan.bands.size(), 2u);
  EXPECT_EQ(plan.bands[0].width, 3000);
  EXPECT_EQ(plan.bands[0].height, 3000);
  EXPECT_EQ(plan.bands[1].rows, 100);
  EXPECT_EQ(plan.bands[1].height, 600);
}

TEST(PrintPlan, PixelForPixelCentresOrCutsAtTheRight) {
  const PrintPlan narrow = PlanPrint(Page(1000, 1001, 1), kPrinter, ID_PRINT_PIXEL);
  EXPECT_FALSE(narrow.stretch);
  ASSERT_EQ(narrow.bands.size(), 3u);
  EXPECT_EQ(narrow.bands[0].x, 1900);
  const int rows[] = {500, 500, 1};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(narrow.bands[i].rows, rows[i]);
    EXPECT_EQ(narrow.bands[i].y, i * 500);
    EXPECT_EQ(narrow.bands[i].first_row, i * 500);
  }
  const PrintPlan wide = PlanPrint(Page(6000, 7000, 24), kPrinter, ID_PRINT_PIXEL);
  EXPECT_EQ(wide.band_columns, 4800);
  EXPECT_EQ(wide.bands[0].x, 0);
  EXPECT_EQ(wide.bands.size(), 14u);  // every row; those below the paper fall off
}

TEST(PrintPlan, EmptyPageOrPrinterGivesNoBands) {
  EXPECT_TRUE(PlanPrint(Page(0, 10, 1), kPrinter, ID_PRINT_ACTUAL_SIZE).bands.empty());
  EXPECT_TRUE(PlanPrint(Page(10, 10, 1), PrinterArea{0, 0, 600, 600}, ID_PRINT_FIT_PAPER).bands.empty());
  // A printer too narrow for one page column at actual size.
  EXPECT_TRUE(
      PlanPrint(Page(10, 10, 1, 100, 100), PrinterArea{1, 1, 600, 600}, ID_PRINT_ACTUAL_SIZE).bands.empty());
}

}  // namespace
