// Redraws of a page view: a fax-size bi-level page (1700 x 2200) in a view of
// 800 x 600 pixels, at fit to window (pseudo-grey on and off) and at 100 %
// scrolled into the page, each a whole DrawCore on the window's surface.
#include "app/document/test_doc.h"
#include "app/view/test_view.h"
#include "image/raster/rotate.h"

#include <afx/afx.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int kPageWidth = 1700;
constexpr int kPageHeight = 2200;
constexpr int kViewWidth = 800;
constexpr int kViewHeight = 600;

// A zero-filled bi-level file image.
ImageDesc BiLevelPage(int width, int height) {
  ImageDesc page{};
  page.width = width;
  page.height = height;
  page.samplesPerPixel = 1;
  page.bitsPerSample = 1;
  page.bytesPerRow = (width + 31) / 32 * 4;
  page.pixels = AllocImageBuffer(std::int64_t{page.bytesPerRow} * height);
  return page;
}

// A page window without the program around it: a frame, a page document and
// its view, holding a text-like bi-level page.
struct PageWindow {
  PageWindow() {
    document = new CTestDoc;
    document->m_bAutoDelete = FALSE;
    frame = new CFrameWnd;
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CTestView);
    context.m_pCurrentDoc = document;
    frame->Create(nullptr, "Page", WS_OVERLAPPEDWINDOW, RECT{0, 0, kViewWidth, kViewHeight}, nullptr, nullptr,
                  0, &context);
    view = static_cast<CTestView*>(frame->GetDescendantWindow(AFX_IDW_PANE_FIRST));
    ImageDesc page = BiLevelPage(kPageWidth, kPageHeight);
    // Lines of "text": short black runs on three rows of every twelve.
    for (int y = 0; y < kPageHeight; ++y) {
      if (y % 12 >= 3) continue;
      for (int x = 100; x < kPageWidth - 100; ++x) {
        if ((x * 7 + y * 3) % 11 < 6) page.pixels[y * page.bytesPerRow + x / 8] |= 0x80 >> (x % 8);
      }
    }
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

void BM_Redraw_FitWindow(benchmark::State& state) {
  PageWindow window;
  if (!window.view) {
    state.SkipWithError("no view");
    return;
  }
  if (!state.range(0)) window.view->SendMessage(WM_COMMAND, 32795, 0);  // pseudo-grey off
  for (auto _ : state) window.view->DrawNow();
}
BENCHMARK(BM_Redraw_FitWindow)->ArgName("pseudo_gray")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_Redraw_100_Scrolled(benchmark::State& state) {
  PageWindow window;
  if (!window.view) {
    state.SkipWithError("no view");
    return;
  }
  for (int i = 0; i < 10; ++i) window.view->ZoomIn();
  window.view->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 450), 0);
  window.view->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 777), 0);
  for (auto _ : state) window.view->DrawNow();
}
BENCHMARK(BM_Redraw_100_Scrolled)->Unit(benchmark::kMillisecond);

// Turning an A4 600 dpi bi-level page (4960 x 7016) through the document
// against the bare quarter turn into a fresh buffer: the document adds no copy.
constexpr int kA4Width = 4960;
constexpr int kA4Height = 7016;

void BM_Document_Rotate_A4(benchmark::State& state) {
  CTestDoc document;
  ImageDesc page = BiLevelPage(kA4Width, kA4Height);
  std::memset(page.pixels, 0x5A, static_cast<std::size_t>(page.bytesPerRow) * kA4Height);
  document.SetImageInfo(nullptr, &page);
  for (auto _ : state) document.RotateLeft();
}
BENCHMARK(BM_Document_Rotate_A4)->Unit(benchmark::kMillisecond);

void BM_Raster_Rotate_A4(benchmark::State& state) {
  const int stride = (kA4Width + 31) / 32 * 4;
  std::vector<std::uint8_t> source(static_cast<std::size_t>(stride) * kA4Height, 0x5A);
  const int turned_stride = (kA4Height + 31) / 32 * 4;
  for (auto _ : state) {
    std::uint8_t* turned = AllocImageBuffer(std::int64_t{turned_stride} * kA4Width);
    rotate_left(1, turned, turned_stride, source.data(), stride, kA4Width, kA4Height);
    benchmark::DoNotOptimize(turned);
    FreeImageBuffer(turned);
  }
}
BENCHMARK(BM_Raster_Rotate_A4)->Unit(benchmark::kMillisecond);

// The floor: copying the destination's pixels once (4 bytes each).
void BM_Memcpy_Destination(benchmark::State& state) {
  std::vector<std::uint8_t> from(std::size_t{kViewWidth} * kViewHeight * 4, 1), to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Memcpy_Destination)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
