// Where a page lands on the printer: the layout of one of the three print
// formats worked out as bands of at most 500 page rows, each copied into one
// bottom-up bitmap and drawn at its own place on the sheet.
#pragma once

#include <vector>

// The page as the printer sees it: pixels, resolution and depth (1, 8 for
// grey of 4 or 8 bits, 24 for colour).
struct PrintPageSize {
  int width = 0;
  int height = 0;
  int x_dpi = 200;
  int y_dpi = 200;
  int depth = 1;
};

// The printer's printable area in device pixels (HORZRES, VERTRES) and its
// device pixels per inch (LOGPIXELSX, LOGPIXELSY).
struct PrinterArea {
  int width = 0;
  int height = 0;
  int x_dpi = 0;
  int y_dpi = 0;
};

struct PrintBand {
  int first_row = 0;  // page row at the band's top
  int rows = 0;
  // The band's place on the sheet. Pixel for pixel draws rows one to one at
  // (x, y); the other formats stretch the band's columns to width x height.
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

struct PrintPlan {
  int format = 0;          // the format drawn (fit to paper can become actual size)
  bool stretch = false;    // false: one device pixel per page pixel
  int band_columns = 0;    // page columns copied into each band bitmap
  int source_columns = 0;  // of those, the columns drawn
  int last_column = 0;     // last printed page column
  int last_row = 0;        // last printed page row
  std::vector<PrintBand> bands;
};

inline constexpr int kPrintBandRows = 500;

// The plan for a page in format ID_PRINT_ACTUAL_SIZE, ID_PRINT_FIT_PAPER or
// ID_PRINT_PIXEL (anything else prints at actual size). A page or printer
// without pixels gives no bands.
PrintPlan PlanPrint(const PrintPageSize& page, const PrinterArea& printer, int format);
