// Where the page view puts a page: the examples of the view's rules and a
// sweep over awkward sizes that must never give negative or out-of-image
// rectangles.
#include "app/view/view_geometry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(ViewGeometry, EffectiveZoom) {
  struct Case {
    std::int64_t w, h;
    int right, bottom, zoom, percent;
  };
  for (const Case& c : {Case{1700, 700, 800, 600, 0, 47},    // fit to window, width-limited
                        Case{700, 1700, 800, 600, 0, 35},    // height-limited: 601 * 100 / 1700
                        Case{400, 300, 800, 600, 0, 100},    // fits: 100 %
                        Case{400, 3000, 800, 600, 0, 20},    // narrow but too high
                        Case{1700, 700, 800, 600, -1, 47},   // fit to width
                        Case{800, 5000, 800, 600, -1, 100},  // as wide as the window: 100 %
                        Case{100000, 10, 800, 600, -1, 0},   // 801 * 100 / 100000 = 0: fit to window's rule
                        Case{1700, 700, 800, 600, 63, 63}}) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " zoom " << c.zoom);
    EXPECT_EQ(EffectiveZoomPercent(c.w, c.h, c.right, c.bottom, c.zoom), c.percent);
  }
}

TEST(ViewGeometry, PlacementExamples) {
  struct Case {
    const char* name;
    std::int64_t w, h;
    int zoom, scroll_x, scroll_y;
    DrawPlan plan;
  };
  const Case cases[] = {
      {"small image, fit to window: centred at 100 %",
       400,
       300,
       0,
       0,
       0,
       {false, 200, 150, 599, 449, 0, 0, 399, 299, 100, 0, 0}},
      {"1700 x 700, fit to window: width-limited",
       1700,
       700,
       0,
       0,
       0,
       {false, 0, 136, 800, 464, 0, 0, 1699, 699, 47, 0, 0}},
      {"1700 x 2200, fit to width, scrolled 100 down",
       1700,
       2200,
       -1,
       0,
       100,
       {false, 0, 0, 800, 600, 0, 212, 1699, 1486, 47, 0, 100}},
      {"1700 x 2200 at 100 %, scrolled to (300, 400)",
       1700,
       2200,
       100,
       300,
       400,
       {false, 0, 0, 800, 600, 300, 400, 1100, 1000, 100, 300, 400}},
      {"at 50 %, scrolled beyond the end: positions lowered",
       1700,
       2200,
       50,
       5000,
       5000,
       {false, 0, 0, 800, 600, 98, 998, 1699, 2199, 50, 49, 499}},
      {"a 5-pixel-wide page fits as one column",
       5,
       2200,
       0,
       0,
       0,
       {false, 400, 0, 400, 600, 0, 0, 4, 2199, 27, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DrawPlan p = PlanDrawing(c.w, c.h, 800, 600, c.zoom, c.scroll_x, c.scroll_y);
    EXPECT_EQ(p.empty, c.plan.empty);
    EXPECT_EQ((std::vector<int>{p.x0, p.y0, p.x1, p.y1}),
              (std::vector<int>{c.plan.x0, c.plan.y0, c.plan.x1, c.plan.y1}));
    EXPECT_EQ((std::vector<int>{p.sx0, p.sy0, p.sx1, p.sy1}),
              (std::vector<int>{c.plan.sx0, c.plan.sy0, c.plan.sx1, c.plan.sy1}));
    EXPECT_EQ(p.display_percent, c.plan.display_percent);
    EXPECT_EQ(p.saved_x, c.plan.saved_x);
    EXPECT_EQ(p.saved_y, c.plan.saved_y);
  }
}

TEST(ViewGeometry, ScaledImagesWithoutPixelsDrawMarginsOnly) {
  // One row 60000 wide fitted into 801 columns has no rows left; 5 pixels at
  // 10 % have no columns.
  EXPECT_TRUE(PlanDrawing(60000, 1, 800, 600, 0, 0, 0).empty);
  EXPECT_TRUE(PlanDrawing(60000, 1, 800, 600, -1, 0, 0).empty);
  EXPECT_TRUE(PlanDrawing(5, 2200, 800, 600, 10, 0, 0).empty);
  EXPECT_TRUE(PlanDrawing(100, 100, -1, 600, 0, 0, 0).empty);  // no client area
}

// Every plan keeps its rectangles inside the client area and the image, for
// sizes and zooms that push the arithmetic: 1 row, 1 column, 5 pixels,
// 60000 x 60000, tiny and odd client areas, scroll positions beyond the end.
TEST(ViewGeometry, RectanglesStayInsideClientAndImage) {
  const std::int64_t sizes[] = {1, 2, 5, 7, 599, 601, 1700, 2200, 60000};
  const int clients[][2] = {{0, 0}, {1, 1}, {4, 700}, {800, 600}, {1, 3000}};
  const int zooms[] = {0, -1, 10, 12, 47, 97, 100};
  const int scrolls[] = {0, 1, 37, 59199, 1000000};
  for (std::int64_t w : sizes) {
    for (std::int64_t h : sizes) {
      for (const auto& client : clients) {
        for (int zoom : zooms) {
          for (int scroll : scrolls) {
            const DrawPlan p = PlanDrawing(w, h, client[0], client[1], zoom, scroll, scroll);
            if (p.empty) continue;
            SCOPED_TRACE(testing::Message() << w << "x" << h << " in " << client[0] << "x" << client[1]
                                            << " zoom " << zoom << " scroll " << scroll);
            ASSERT_LE(0, p.x0);
            ASSERT_LE(p.x0, p.x1);
            ASSERT_LE(p.x1, client[0]);
            ASSERT_LE(0, p.y0);
            ASSERT_LE(p.y0, p.y1);
            ASSERT_LE(p.y1, client[1]);
            ASSERT_LE(0, p.sx0);
            ASSERT_LE(p.sx0, p.sx1);
            ASSERT_LT(p.sx1, w);
            ASSERT_LE(0, p.sy0);
            ASSERT_LE(p.sy0, p.sy1);
            ASSERT_LT(p.sy1, h);
            ASSERT_GE(p.saved_x, 0);
            ASSERT_GE(p.saved_y, 0);
            ASSERT_GE(p.display_percent, 0);
            ASSERT_LE(p.display_percent, 100);
          }
        }
      }
    }
  }
}

}  // namespace
