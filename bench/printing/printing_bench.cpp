// An A4 page at 300 dpi (2480 x 3508, bi-level, text-like) printed at fit to
// paper on a 600 dpi A4 printer: the whole print drawing of the page view,
// StartPage to EndPage, on the PNG spool printer and on a CUPS queue (a
// private scheduler and CUPS's printer simulator), with the peak memory the
// page takes; against cairo itself putting the same page image (the 600 dpi
// page, one bit a pixel) on a PDF page, and against the band copies alone.
#include "app/document/test_doc.h"
#include "app/printing/print_plan.h"
#include "app/res/command_ids.h"
#include "app/view/test_view.h"
#include "image/raster/band_copy.h"
#include "testing/cups_fixture.h"

#include <afx/afx.h>
#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <malloc.h>
#include <win/gdi_surface.h>
#include <win/printers.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

// The bytes this process holds on the heap now and at most since the last
// reset: every allocation, cairo's, libpng's and zlib's included, goes
// through these.
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);
}

namespace {
std::atomic<long long> held{0};
std::atomic<long long> peak{0};

void Count(void* p, long long sign) {
  if (!p) return;
  const long long now = held += sign * static_cast<long long>(malloc_usable_size(p));
  long long seen = peak.load(std::memory_order_relaxed);
  while (now > seen && !peak.compare_exchange_weak(seen, now)) {
  }
}

void ResetPeak() {
  peak = held.load();
}
}  // namespace

extern "C" {
void* malloc(std::size_t n) {
  void* p = __libc_malloc(n);
  Count(p, 1);
  return p;
}
void* calloc(std::size_t n, std::size_t size) {
  void* p = __libc_calloc(n, size);
  Count(p, 1);
  return p;
}
void* realloc(void* old, std::size_t n) {
  Count(old, -1);
  void* p = __libc_realloc(old, n);
  Count(p ? p : (n ? old : nullptr), 1);
  return p;
}
void free(void* p) {
  Count(p, -1);
  __libc_free(p);
}
void* memalign(std::size_t alignment, std::size_t n) {
  void* p = __libc_memalign(alignment, n);
  Count(p, 1);
  return p;
}
void* aligned_alloc(std::size_t alignment, std::size_t n) {
  return memalign(alignment, n);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t n) {
  void* p = memalign(alignment, n);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}
}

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

winplat::PrinterConfig SpoolPrinter() {
  winplat::PrinterConfig printer;
  printer.name = kPrinterName;
  printer.paper = DMPAPER_A4;
  printer.paper_width = 2100;
  printer.paper_length = 2970;
  printer.is_default = true;
  return printer;
}

// A job open on a 600 dpi printer.
struct PrinterJob {
  explicit PrinterJob(winplat::PrinterConfig printer) {
    printer.dpi_x = printer.dpi_y = 600;
    winplat::SetPrinters({printer});
    DEVMODEA settings{};
    winplat::FillDevMode(printer, &settings);
    hdc = CreateDCA(nullptr, printer.name.c_str(), nullptr, &settings);
    DOCINFOA doc{};
    doc.cbSize = sizeof doc;
    doc.lpszDocName = "bench";
    StartDocA(hdc, &doc);
    dc.Attach(hdc);
  }
  ~PrinterJob() {
    dc.Detach();
    AbortDoc(hdc);
    DeleteDC(hdc);
  }
  HDC hdc = nullptr;
  CDC dc;
};

// Pages printed StartPage to EndPage; the counters give the peak the page
// took above what the process held before it, and that peak over the page's
// one-bit size at the printer's resolution.
void PrintPages(benchmark::State& state, PrinterJob& printer) {
  PageWindow window;
  window.view->m_nPrintFormat = ID_PRINT_FIT_PAPER;
  const double one_bit =
      double(GetDeviceCaps(printer.hdc, HORZRES)) * double(GetDeviceCaps(printer.hdc, VERTRES)) / 8;
  long long most = 0;
  for (auto _ : state) {
    const long long before = held.load();
    ResetPeak();
    StartPage(printer.hdc);
    window.view->DoPrint(&printer.dc, nullptr);
    if (EndPage(printer.hdc) <= 0) state.SkipWithError("EndPage failed");
    most = std::max(most, peak.load() - before);
  }
  state.counters["peak_MB"] = double(most) / 1e6;
  state.counters["peak_per_1bit_page"] = double(most) / one_bit;
}

void BM_PrintPage_FitPaper(benchmark::State& state) {
  PrinterJob printer(SpoolPrinter());
  PrintPages(state, printer);
}
BENCHMARK(BM_PrintPage_FitPaper)->Unit(benchmark::kMillisecond);

void BM_PrintPage_FitPaper_Cups(benchmark::State& state) {
  cups_testing::CupsFixture cups;
  std::string why;
  if (!cups.Start(&why)) {
    state.SkipWithError(("no CUPS scheduler: " + why).c_str());
    return;
  }
  winplat::PrinterConfig queue;
  for (const winplat::PrinterConfig& p : winplat::Printers()) {
    if (p.name == cups.queue()) queue = p;
  }
  queue.paper = DMPAPER_A4;
  queue.paper_width = 2100;
  queue.paper_length = 2970;
  queue.margins = {};
  PrinterJob printer(queue);
  PrintPages(state, printer);
}
BENCHMARK(BM_PrintPage_FitPaper_Cups)->Unit(benchmark::kMillisecond)->Iterations(20);

// The printed page as cairo's one-bit mask (a set bit is ink).
struct PageImage {
  PageImage() {
    PageWindow window;
    window.view->m_nPrintFormat = ID_PRINT_FIT_PAPER;
    PrinterJob printer(SpoolPrinter());
    StartPage(printer.hdc);
    window.view->DoPrint(&printer.dc, nullptr);
    winplat::RgbImage page;
    winplat::SnapshotDC(printer.hdc, &page);
    EndPage(printer.hdc);
    width = page.width;
    height = page.height;
    stride = cairo_format_stride_for_width(CAIRO_FORMAT_A1, width);
    bits.assign(std::size_t(stride) * height, 0);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        if (page.At(x, y) != RGB(0, 0, 0)) continue;
        std::uint32_t word;
        std::memcpy(&word, &bits[std::size_t(y) * stride + x / 32 * 4], 4);
        word |= std::uint32_t{1} << (x % 32);  // cairo's bit order on little-endian machines
        std::memcpy(&bits[std::size_t(y) * stride + x / 32 * 4], &word, 4);
      }
    }
  }
  int width = 0, height = 0, stride = 0;
  std::vector<unsigned char> bits;
};

cairo_status_t CountBytes(void* closure, const unsigned char*, unsigned int length) {
  *static_cast<std::size_t*>(closure) += length;
  return CAIRO_STATUS_SUCCESS;
}

// cairo's own floor: the page's mask painted on an A4 PDF page at 600 dpi.
void BM_CairoPage_A4_600(benchmark::State& state) {
  PageImage image;
  std::size_t bytes = 0;
  cairo_surface_t* pdf =
      cairo_pdf_surface_create_for_stream(CountBytes, &bytes, 2100 * 72.0 / 254, 2970 * 72.0 / 254);
  cairo_t* cr = cairo_create(pdf);
  for (auto _ : state) {
    cairo_surface_t* mask = cairo_image_surface_create_for_data(image.bits.data(), CAIRO_FORMAT_A1,
                                                                image.width, image.height, image.stride);
    cairo_save(cr);
    cairo_scale(cr, 72.0 / 600, 72.0 / 600);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(mask);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_mask(cr, pattern);
    cairo_pattern_destroy(pattern);
    cairo_restore(cr);
    cairo_show_page(cr);
    cairo_surface_finish(mask);
    cairo_surface_destroy(mask);
  }
  cairo_destroy(cr);
  cairo_surface_finish(pdf);
  cairo_surface_destroy(pdf);
  state.counters["pdf_bytes_per_page"] = double(bytes) / double(state.iterations());
}
BENCHMARK(BM_CairoPage_A4_600)->Unit(benchmark::kMillisecond);

// The same bands copied into the band buffer, nothing drawn.
void BM_BandCopies_FitPaper(benchmark::State& state) {
  ImageDesc page = TextPage();
  PrinterJob printer(SpoolPrinter());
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
