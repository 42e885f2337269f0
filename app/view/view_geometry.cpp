/*
 * Both functions are stateless integer arithmetic on inclusive corners, so a width is the right
 * edge plus 1, and divisions drop the remainder. PlanDrawing first settles the mode, then sizes
 * the scaled image and its destination, limits the scroll positions to the part that overhangs,
 * derives the source rectangle from the limited positions, and centres last. That order matters,
 * because the scroll limits and source rows are computed from the uncentred x1 and y1.
 */
#include "app/view/view_geometry.h"

#include <algorithm>

namespace {

int ToInt(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

int EffectiveZoomPercent(std::int64_t w, std::int64_t h, int right, int bottom, int zoom) {
  const std::int64_t width = std::int64_t{right} + 1;
  const std::int64_t height = std::int64_t{bottom} + 1;
  if (zoom == -1) {
    if (w < width) return 100;
    const std::int64_t percent = width * 100 / w;
    if (percent != 0) return ToInt(percent);
    zoom = 0;  // too narrow a window: as fit to window
  }
  if (zoom == 0) {
    if (w < width && h < height) return 100;
    return ToInt(std::min(width * 100 / w, height * 100 / h));
  }
  return zoom;
}

DrawPlan PlanDrawing(std::int64_t w, std::int64_t h, int right, int bottom, int zoom, int scroll_x,
                     int scroll_y) {
  const std::int64_t R = right, B = bottom;
  const std::int64_t width = R + 1, height = B + 1;
  DrawPlan plan;

  // The mode: a fit mode whose image fits is shown at 100 %.
  std::int64_t z = zoom;
  if (zoom == -1 && w < width) z = 100;
  if (zoom == 0 && w < width && h < height) z = 100;
  // Cross-multiplied to compare the ratios without division: 1700 x 700 in 801 x 601 gives 560700
  // < 1021700, so the width limits.
  const bool width_limited = h * width < w * height;  // h / (B+1) < w / (R+1)

  // Destination (before centring) and the scaled image's size.
  std::int64_t x1 = 0, y1 = 0, sw = 0, sh = 0;
  if (z == 0) {
    if (width_limited) {
      sw = width;
      sh = width * h / w;
    } else {
      sw = height * w / h;
      sh = height;
    }
    x1 = sw - 1;
    y1 = sh - 1;
  } else if (z == -1) {
    sw = width;
    sh = width * h / w;
    x1 = R;
    y1 = std::min(sh - 1, B);
  } else {
    sw = w * z / 100;
    sh = h * z / 100;
    x1 = sw < width ? sw - 1 : R;
    y1 = sh < height ? sh - 1 : B;
  }
  // A very flat image can scale to no rows: 60000 x 1 in 801 columns gives 801 / 60000 = 0.
  // Negative percentages also end here, so z is above 0 wherever it divides below.
  if (sw <= 0 || sh <= 0 || R < 0 || B < 0) {
    plan.empty = true;
    plan.x1 = right;
    plan.y1 = bottom;
    return plan;
  }

  // The limit is the overhang: 1700 columns at 50 % make sw 850, and with x1 at 800 the furthest
  // position is 49.
  std::int64_t H = std::clamp<std::int64_t>(scroll_x, 0, std::max<std::int64_t>(sw - x1 - 1, 0));
  std::int64_t V = std::clamp<std::int64_t>(scroll_y, 0, std::max<std::int64_t>(sh - y1 - 1, 0));

  // Source rectangle and display percentage.
  std::int64_t sx0 = 0, sy0 = 0, sx1 = w - 1, sy1 = h - 1, d = 100;
  auto end_at_last_row = [&] {
    sy0 += h - sy1 - 1;
    sy1 = h - 1;
  };
  if (z == 0) {
    d = std::min(height * 100 / h, width * 100 / w);
  } else if (z == -1) {
    sy0 = V * w / width;
    // For 1700 x 2200 in 801 x 601 with V = 100, sy0 is 212 and sy1 is 212 + 1275 - 1 = 1486.
    sy1 = sy0 + (y1 + 1) * w / width - 1;
    if (sy1 >= h) end_at_last_row();
    d = width * 100 / w;
  } else {
    sx0 = H * 100 / z;
    sy0 = V * 100 / z;
    sx1 = sw < width ? sx0 + w - 1 : sx0 + width * 100 / z - 1;
    sy1 = sh < height ? sy0 + h - 1 : sy0 + height * 100 / z - 1;
    d = z;
  }
  d = std::min<std::int64_t>(d, 100);
  if (V + B == h * d / 100) end_at_last_row();  // scrolled to the bottom

  // The image never reaches outside itself.
  sx1 = std::clamp<std::int64_t>(sx1, 0, w - 1);
  sy1 = std::clamp<std::int64_t>(sy1, 0, h - 1);
  sx0 = std::clamp<std::int64_t>(sx0, 0, sx1);
  sy0 = std::clamp<std::int64_t>(sy0, 0, sy1);

  // Centring in the client area.
  std::int64_t x0 = 0, y0 = 0;
  if (x1 < R) {
    // An odd remainder goes to the right. 400 columns in 801 have x1 = 399, so the shift is 200
    // and the columns run from 200 to 599.
    const std::int64_t shift = (R - x1) / 2;
    x0 = shift;
    x1 += shift;
  }
  if (y1 < B) {
    const std::int64_t shift = (B - y1) / 2;
    y0 = shift;
    y1 += shift;
  }

  plan.x0 = ToInt(x0);
  plan.y0 = ToInt(y0);
  plan.x1 = ToInt(x1);
  plan.y1 = ToInt(y1);
  plan.sx0 = ToInt(sx0);
  plan.sy0 = ToInt(sy0);
  plan.sx1 = ToInt(sx1);
  plan.sy1 = ToInt(sy1);
  plan.display_percent = ToInt(d);
  plan.saved_x = ToInt(H);
  plan.saved_y = ToInt(V);
  return plan;
}
