/*
 * PlanPrint settles the format, then one of three planners sets the row and column limits and has
 * CutBands slice the rows. Each planner passes a callback that places a band; the stretching ones
 * add its truncated height to a running total, so the next band starts exactly where the last
 * ended. The planners divide by page sizes and resolutions, so they depend on PlanPrint turning
 * away values of zero or less first.
 */
#include "app/printing/print_plan.h"

#include "app/res/command_ids.h"

#include <algorithm>
#include <cstdint>

namespace {

using i64 = std::int64_t;

constexpr i64 kUnitsPerInch = 2400;  // sizes compared in 1/2400 inch

// Values beyond the int range stick at its ends instead of wrapping.
int Narrow(i64 value) {
  return static_cast<int>(std::clamp<i64>(value, INT32_MIN, INT32_MAX));
}

// Whether the page fits the printable area at its real size.
bool FitsAtRealSize(const PrintPageSize& page, const PrinterArea& printer) {
  // 1400 pixels at 200 dpi need 16800 units and 4800 device pixels at 600 dpi offer 19200, so that
  // width fits.
  return i64{printer.width} * kUnitsPerInch / printer.x_dpi >= i64{page.width} * kUnitsPerInch / page.x_dpi &&
         i64{printer.height} * kUnitsPerInch / printer.y_dpi >= i64{page.height} * kUnitsPerInch / page.y_dpi;
}

// Bands of at most kPrintBandRows rows over page rows 0..rows - 1, each
// placed by `place` (band, drawn height so far).
template <typename Place>
void CutBands(PrintPlan* plan, int rows, Place place) {
  i64 drawn = 0;
  // The last band takes the remainder: 1001 rows give 500, 500 and 1. A row count of zero adds no
  // band.
  for (int first = 0; first < rows; first += kPrintBandRows) {
    PrintBand band;
    band.first_row = first;
    band.rows = std::min(kPrintBandRows, rows - first);
    place(&band, &drawn);
    plan->bands.push_back(band);
  }
}

void PlanActualSize(const PrintPageSize& page, const PrinterArea& printer, PrintPlan* plan) {
  const i64 w = page.width, h = page.height;
  plan->last_column = Narrow(printer.width < w * printer.x_dpi / page.x_dpi
                                 ? i64{printer.width} * page.x_dpi / printer.x_dpi - 1
                                 : w - 1);
  plan->last_row = Narrow(printer.height < h * printer.y_dpi / page.y_dpi
                              ? i64{printer.height} * page.y_dpi / printer.y_dpi - 1
                              : h - 1);
  const i64 columns = i64{plan->last_column} + 1;
  plan->stretch = true;
  plan->band_columns = page.width;
  plan->source_columns = Narrow(columns);
  // One device pixel at 600 dpi covers no whole column of a 100 dpi page: last_column is then -1,
  // columns is 0 and the plan stays without bands.
  if (columns <= 0) return;
  const i64 width = columns * printer.x_dpi / page.x_dpi;
  // Grey pages start at the left edge; bi-level and colour pages are centred.
  const int x = page.depth == 8 ? 0 : Narrow((printer.width - width) / 2);
  CutBands(plan, plan->last_row + 1, [&](PrintBand* band, i64* drawn) {
    band->x = x;
    band->y = Narrow(*drawn);
    band->width = Narrow(width);
    band->height = Narrow(i64{band->rows} * printer.y_dpi / page.y_dpi);
    *drawn += band->height;
  });
}

void PlanFitPaper(const PrintPageSize& page, const PrinterArea& printer, PrintPlan* plan) {
  // The two room-to-need ratios are compared by cross-multiplying, in doubles because the products
  // of two such lengths could overflow 64 bits.
  const double vertical_room = static_cast<double>(i64{printer.height} * kUnitsPerInch / printer.y_dpi);
  const double vertical_need = static_cast<double>(i64{page.height} * kUnitsPerInch / page.y_dpi);
  const double horizontal_room = static_cast<double>(i64{printer.width} * kUnitsPerInch / printer.x_dpi);
  const double horizontal_need = static_cast<double>(i64{page.width} * kUnitsPerInch / page.x_dpi);
  // Whichever direction has more room to spare is not the one that limits.
  const bool width_limits = vertical_room * horizontal_need > horizontal_room * vertical_need;
  // The limiting direction gives one scale for both width and height, so the page keeps its pixel
  // proportions.
  const i64 numerator = width_limits ? printer.width : printer.height;
  const i64 denominator = width_limits ? page.width : page.height;
  plan->stretch = true;
  plan->band_columns = plan->source_columns = page.width;
  plan->last_column = page.width - 1;
  plan->last_row = page.height - 1;
  CutBands(plan, page.height, [&](PrintBand* band, i64* drawn) {
    band->x = 0;
    band->y = Narrow(*drawn);
    band->width = Narrow(i64{page.width} * numerator / denominator);
    band->height = Narrow(i64{band->rows} * numerator / denominator);
    *drawn += band->height;
  });
}

void PlanPixelForPixel(const PrintPageSize& page, const PrinterArea& printer, PrintPlan* plan) {
  const bool too_wide = printer.width < page.width;
  const int columns = too_wide ? printer.width : page.width;
  plan->stretch = false;
  plan->band_columns = plan->source_columns = columns;
  plan->last_column = columns - 1;
  // Only columns are cut to the printer; the rows all stay in the plan, even past the bottom edge.
  plan->last_row = page.height - 1;
  const int x = too_wide ? 0 : (printer.width - page.width) / 2;
  CutBands(plan, page.height, [&](PrintBand* band, i64*) {
    band->x = x;
    band->y = band->first_row;
    band->width = columns;
    band->height = band->rows;
  });
}

}  // namespace

PrintPlan PlanPrint(const PrintPageSize& page, const PrinterArea& printer, int format) {
  PrintPlan plan;
  if (format != ID_PRINT_FIT_PAPER && format != ID_PRINT_PIXEL) format = ID_PRINT_ACTUAL_SIZE;
  if (page.width <= 0 || page.height <= 0 || page.x_dpi <= 0 || page.y_dpi <= 0 || printer.width <= 0 ||
      printer.height <= 0 || printer.x_dpi <= 0 || printer.y_dpi <= 0) {
    plan.format = format;
    return plan;
  }
  // This test divides by the resolutions, so it must follow the check above. It also comes before
  // the format is stored, so the plan reports the format really drawn.
  if (format == ID_PRINT_FIT_PAPER && FitsAtRealSize(page, printer)) format = ID_PRINT_ACTUAL_SIZE;
  plan.format = format;
  if (format == ID_PRINT_FIT_PAPER) {
    PlanFitPaper(page, printer, &plan);
  } else if (format == ID_PRINT_PIXEL) {
    PlanPixelForPixel(page, printer, &plan);
  } else {
    PlanActualSize(page, printer, &plan);
  }
  return plan;
}
