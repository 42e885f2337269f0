// An A4 page at 300 dpi (2480 x 3508, bi-level, text-like) printed at fit to
// paper on a 600 dpi A4 printer: the whole print drawing of the page view on
// an open printer page, against the band copies of the same bands alone.
#include "app/document/test_doc.h"
#include "app/printing/print_plan.h"
#include "app/res/command_ids.h"
#include "app/view/test_view.h"
#include "image/raster/band_copy.h"

#include <afx/afx.h>
#include <benchmark/benchmark.h>
#include <win/printers.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int kPageWidth = 2480;
constexpr int kPageHeight = 3508;
constexpr char kPrinterName[] = "Bench A4 600";

ImageDesc TextPage() {
  ImageDesc page{};
  page.width = kPageWidth;
  page.height = kPageHeight;
  page.samplesPerPixel = 1;
  page.bitsPerSample = 1;
  page.bytesPerRow = (kPageWidth + 31) / 32 * 4;
  page.xResolution = page.yResolution = 300;
  page.pixels = AllocImageBuffer(std::int64_t{page.bytesPerRow} * kPageHeight);
  for (int y = 0; y < kPageHeight; ++y) {
    if (y % 12 >= 3) continue;
    for (int x = 150; x < kPageWidth - 150; ++x) {
      if ((x * 7 + y * 3) % 11 < 6) page.pixels[y * page.bytesPerRow + x / 8] |= 0x80 >> (x % 8);
    }
  }
  return page;
}

// A page document with a view in a frame, as a page window holds it.
struct PageWindow {
  PageWindow() {
    document = new CTestDoc;
    document->m_bAutoDelete = FALSE;
    frame = new CFrameWnd;
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CTestView);
    context.m_pCurrentDoc = document;
    frame->Create(nullptr, "Page", WS_OVERLAPPEDWINDOW, RECT{0, 0, 400, 300}, nullptr, nullptr, 0, &context);
    view = static_cast<CTestView*>(frame->GetDescendantWindow(AFX_IDW_PANE_FIRST));
    ImageDesc page = TextPage();
    document->SetImageInfo(nullptr, &page);
  }
  ~PageWindow() {
    frame->DestroyWindow();
    delete document;
  }
  CTestDoc* document = nullptr;
  CFrameWnd* frame = nullptr;
  CTestView* view = nullptr;
};

// An open page on the 600 dpi printer.
struct PrinterPage {
  PrinterPage() {
    winplat::PrinterConfig printer;
    printer.name = kPrinterName;
    printer.dpi_x = printer.dpi_y = 600;
    printer.paper = DMPAPER_A4;
    printer.paper_width = 2100;
    printer.paper_length = 2970;
    printer.is_default = true;
    winplat::SetPrinters({printer});
    DEVMODEA settings{};
    winplat::FillDevMode(printer, &settings);
    hdc = CreateDCA(nullptr, kPrinterName, nullptr, &settings);
    DOCINFOA doc{};
    doc.cbSize = sizeof doc;
    doc.lpszDocName = "bench";
    StartDocA(hdc, &doc);
    StartPage(hdc);
    dc.Attach(hdc);
  }
  ~PrinterPage() {
    dc.Detach();
    AbortDoc(hdc);
    DeleteDC(hdc);
  }
  HDC hdc = nullptr;
  CDC dc;
};

void BM_PrintPage_FitPaper(benchmark::State& state) {
  PageWindow window;
  PrinterPage printer;
  window.view->m_nPrintFormat = ID_PRINT_FIT_PAPER;
  for (auto _ : state) {
    window.view->DoPrint(&printer.dc, nullptr);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PrintPage_FitPaper)->Unit(benchmark::kMillisecond);

// The same bands copied into the band buffer, nothing drawn.
void BM_BandCopies_FitPaper(benchmark::State& state) {
  ImageDesc page = TextPage();
  PrinterPage printer;
  const PrintPlan plan = PlanPrint(
      PrintPageSize{kPageWidth, kPageHeight, 300, 300, 1},
      PrinterArea{GetDeviceCaps(printer.hdc, HORZRES), GetDeviceCaps(printer.hdc, VERTRES), 600, 600},
      ID_PRINT_FIT_PAPER);
  std::vector<std::uint8_t> band(std::size_t((plan.band_columns + 31) / 32 * 4) * kPrintBandRows);
  for (auto _ : state) {
    for (const PrintBand& b : plan.bands) {
      copy_dib_band(band.data(), 0, 0, plan.band_columns - 1, b.rows - 1, page.pixels, 0, b.first_row,
                    kPageWidth - 1, kPageHeight - 1, 1, page.bytesPerRow);
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BandCopies_FitPaper)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
