// Where the page view puts a page: the zoom in effect, the scroll ranges and,
// for one drawing, the destination rectangle in the client area, the source
// rectangle in the image and the display percentage. Pure arithmetic on the
// image size, the client area (right R, bottom B: its width and height) and
// the view's zoom, every product in 64 bits.
#pragma once

#include <cstdint>

// The zoom in effect for an image of w x h (both above 0): the stored
// percentage, or the percentage the fit modes (0: window, -1: width) give,
// 100 when the image fits.
int EffectiveZoomPercent(std::int64_t w, std::int64_t h, int right, int bottom, int zoom);

// One drawing of an image into the client area. Rectangles have inclusive
// corners. `empty` means the scaled image has no pixels: only the margins
// (the whole client area) are drawn.
struct DrawPlan {
  bool empty = false;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;      // destination, client coordinates
  int sx0 = 0, sy0 = 0, sx1 = 0, sy1 = 0;  // source, image pixels
  int display_percent = 100;               // 100 at most
  int saved_x = 0, saved_y = 0;            // the scroll positions, lowered to what the image allows
};

// The plan for an image of w x h at zoom `zoom`, scrolled to (scroll_x,
// scroll_y), in a client area of right R and bottom B.
DrawPlan PlanDrawing(std::int64_t w, std::int64_t h, int right, int bottom, int zoom, int scroll_x,
                     int scroll_y);
