// The page view on a printer: the page's plan in the chosen format, drawn
// band by band from one bottom-up bitmap of at most 500 rows.
#include "app/application/test_app.h"
#include "app/document/test_doc.h"
#include "app/helpers/show_last_error.h"
#include "app/printing/print_plan.h"
#include "app/view/page_bitmap_info.h"
#include "app/view/test_view.h"

#include "image/raster/band_copy.h"

#include <dib/row_stride.h>
#include <cstdio>
#include <memory>
#include <new>

namespace {

int BandRowBytes(int columns, int depth) {
  return static_cast<int>(dib::RowStride(columns, depth));
}

// The newline is part of each name because OutputDebugStringA adds none; any other format is
// traced as actual size.
const char* FormatName(int format) {
  switch (format) {
    case ID_PRINT_PIXEL:
      return "PRINTPIXEL\n";
    case ID_PRINT_FIT_PAPER:
      return "PRINTFITPAPER\n";
    default:
      return "PRINTACTUALSIZE\n";
  }
}

// 1, 8 (grey of 4 or 8 bits, one byte per pixel) or 24.
int PageDepth(const ImageDesc& image) {
  if (image.samplesPerPixel == 3) return 24;
  return image.bitsPerSample == 1 ? 1 : 8;
}

}  // namespace

// Copies the page band by band into a private buffer and sends each band to the printer under its
// own bitmap header. PlanPrint decides place, scale and band split; without an image, pixels or
// bands nothing is drawn.
void CTestView::OnPrint(CDC* dc, CPrintInfo*) {
  if (const CTestApp* app = GetTestApp()) m_nPrintFormat = app->GetPrintMode();
  const CTestDoc* document = GetDocument();
  if (!dc || !document || !document->HasImage()) return;
  ImageDesc image{};
  document->GetImageInfo(&image);
  if (!image.pixels) return;

  PrintPageSize page;
  page.width = image.width;
  page.height = image.height;
  // A resolution that is not positive counts as 200 dpi, each direction by itself: 0 by 100
  // becomes 200 by 100.
  page.x_dpi = image.xResolution > 0 ? image.xResolution : 200;
  page.y_dpi = image.yResolution > 0 ? image.yResolution : 200;
  page.depth = PageDepth(image);
  PrinterArea printer;
  printer.width = dc->GetDeviceCaps(HORZRES);
  printer.height = dc->GetDeviceCaps(VERTRES);
  printer.x_dpi = dc->GetDeviceCaps(LOGPIXELSX);
  printer.y_dpi = dc->GetDeviceCaps(LOGPIXELSY);
  const PrintPlan plan = PlanPrint(page, printer, m_nPrintFormat);
  if (plan.bands.empty()) return;

  const bool grey = page.depth == 8;
  if (grey) OutputDebugStringA(FormatName(plan.format));

  // One band at a time, whatever the page's size.
  const int row_bytes = BandRowBytes(plan.band_columns, page.depth);
  // Multiplied as size_t so that a very wide page cannot overflow int. The one buffer, sized for a
  // full band, is reused by every band.
  const std::size_t band_bytes = std::size_t(row_bytes) * kPrintBandRows;
  std::unique_ptr<BYTE[]> band(new (std::nothrow) BYTE[band_bytes]);
  if (!band) return;
  auto info = std::make_unique<PageBitmapInfo>();
  // When shrinking, this mode ANDs dropped pixels into the kept ones, so thin black lines survive.
  if (plan.stretch) dc->SetStretchBltMode(BLACKONWHITE);

  for (const PrintBand& b : plan.bands) {
    // Right and bottom edges are inclusive, hence the - 1: the last band of a 1001-row page has
    // first_row 1000 and rows 1, so its bottom is 0.
    copy_dib_band(band.get(), 0, 0, plan.band_columns - 1, b.rows - 1, image.pixels, 0, b.first_row,
                  image.width - 1, image.height - 1, page.depth, image.bytesPerRow);
    // Works on the copy, leaving the document's pixels alone, and covers just the rows this band
    // filled.
    if (page.depth == 1) InvertBuffer(band.get(), row_bytes * b.rows);
    // The band's own rows: a short last band draws no stale ones.
    MakePageBitmapInfo(info.get(), plan.band_columns, b.rows, page.depth);
    const BITMAPINFO* bitmap_info = info->AsBitmapInfo();
    if (grey) {
      char line[320];
      // The source bottom is the page's last row, the destination bottom the band's: 999 for rows
      // 500 to 999.
      std::snprintf(line, sizeof line,
                    "srcrect.left %d srcrect.top %d srcrect.right %d srcrect.bottom %d destrect2.left %d "
                    "destrect2.top %d destrect2.right %d destrect2.bottom %d\n",
                    0, b.first_row, image.width - 1, image.height - 1, 0, 0, plan.last_column,
                    b.first_row + b.rows - 1);
      OutputDebugStringA(line);
    }
    int drawn;
    if (plan.stretch) {
      drawn = ::StretchDIBits(dc->GetSafeHdc(), b.x, b.y, b.width, b.height, 0, 0, plan.source_columns,
                              b.rows, band.get(), bitmap_info, DIB_RGB_COLORS, SRCCOPY);
    } else {
      drawn = ::SetDIBitsToDevice(dc->GetSafeHdc(), b.x, b.y, static_cast<DWORD>(b.width),
                                  static_cast<DWORD>(b.rows), 0, 0, 0, static_cast<UINT>(b.rows), band.get(),
                                  bitmap_info, DIB_RGB_COLORS);
    }
    // Either value means failure. Returning drops the page's remaining bands, so the user gets one
    // box at most, not one per band; bands already drawn stay on the sheet.
    if (drawn == 0 || drawn == static_cast<int>(GDI_ERROR)) {
      ShowLastError();
      return;
    }
  }
}
