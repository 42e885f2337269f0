// A main window of 1280 x 1024 as the program shows it: menu bar, a bar of
// buttons, a status line, and an MDI client with two page windows, each
// showing a bi-level page's picture in its view. Every window is invalidated,
// repainted and the whole picture composed, as a screen update from scratch.
#include <win/gdi_surface.h>
#include <windows.h>

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 1280, kHeight = 1024;

// A page view as the program paints it: workspace grey around the page's
// picture, already scaled to the view (1 bit deep), copied inverted. Scaling
// the page itself is the view's work and is measured by bench/view.
LRESULT CALLBACK PageProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_ERASEBKGND) return 1;  // the painting covers the whole view
  if (message != WM_PAINT) return DefWindowProcA(hwnd, message, wparam, lparam);
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  RECT client;
  GetClientRect(hwnd, &client);
  FillRect(hdc, &client, reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1));
  const int height = client.bottom - 20, width = height * 1728 / 2200;
  static std::vector<unsigned char> bits;
  static HBITMAP page = nullptr;
  static int page_width = 0, page_height = 0;
  if (!page || page_width != width || page_height != height) {
    if (page) DeleteObject(page);
    const int row = (width + 15) / 16 * 2;
    bits.assign(static_cast<std::size_t>(row) * height, 0);
    for (std::size_t i = 0; i < bits.size(); i += 97) bits[i] = 0xF0;  // some black
    page = CreateBitmap(width, height, 1, 1, bits.data());
    page_width = width;
    page_height = height;
  }
  HDC memory = CreateCompatibleDC(hdc);
  HGDIOBJ previous = SelectObject(memory, page);
  BitBlt(hdc, (client.right - width) / 2, 10, width, height, memory, 0, 0, NOTSRCCOPY);
  SelectObject(memory, previous);
  DeleteDC(memory);
  EndPaint(hwnd, &ps);
  return 0;
}

LRESULT CALLBACK FrameProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcA(hwnd, message, wparam, lparam);
}

struct Frame {
  HWND top = nullptr;
  std::vector<HWND> all;

  Frame() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = FrameProc;
    wc.lpszClassName = "BenchFrame";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    RegisterClassA(&wc);
    wc.lpfnWndProc = PageProc;
    wc.lpszClassName = "BenchPage";
    RegisterClassA(&wc);
    HMENU bar = CreateMenu();
    for (const char* name : {"&File", "&Edit", "&View", "&Scan", "&Window", "&Help"}) {
      HMENU popup = CreatePopupMenu();
      AppendMenuA(popup, MF_STRING, 100, "&Item");
      AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), name);
    }
    // The frames clip their children, as the program's do.
    top = CreateWindowExA(0, "BenchFrame", "Pagedesk for QX-335k/770k",
                          WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, kWidth, kHeight, nullptr,
                          bar, nullptr, nullptr);
    RECT client;
    GetClientRect(top, &client);
    HWND tools = CreateWindowExA(0, "BenchFrame", "", WS_CHILD | WS_VISIBLE, 0, 0, client.right, 42, top,
                                 nullptr, nullptr, nullptr);
    HWND status = CreateWindowExA(0, "BenchFrame", "", WS_CHILD | WS_VISIBLE, 0, client.bottom - 20,
                                  client.right, 20, top, nullptr, nullptr, nullptr);
    CLIENTCREATESTRUCT ccs{nullptr, 0xFF00};
    HWND mdi = CreateWindowExA(WS_EX_CLIENTEDGE, "MDIClient", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0,
                               42, client.right, client.bottom - 62, top, nullptr, nullptr, &ccs);
    all = {top, tools, status, mdi};
    RECT area;
    GetClientRect(mdi, &area);
    for (int i = 0; i < 2; ++i) {
      MDICREATESTRUCTA mcs{
          "BenchFrame", i ? "Window2" : "Window1",    nullptr, i * area.right / 2, 0, area.right / 2,
          area.bottom,  WS_VISIBLE | WS_CLIPCHILDREN, 0};
      HWND child = reinterpret_cast<HWND>(SendMessageA(mdi, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
      RECT inside;
      GetClientRect(child, &inside);
      HWND view =
          CreateWindowExA(WS_EX_CLIENTEDGE, "BenchPage", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL,
                          0, 0, inside.right, inside.bottom, child, nullptr, nullptr, nullptr);
      SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 2000, 600, 0, 0};
      SetScrollInfo(view, SB_VERT, &info, TRUE);
      SetScrollInfo(view, SB_HORZ, &info, TRUE);
      all.push_back(child);
      all.push_back(view);
    }
  }
  ~Frame() { DestroyWindow(top); }
};

void BM_PaintFrameFromScratch(benchmark::State& state) {
  Frame frame;
  winplat::RgbImage picture;
  for (auto _ : state) {
    for (HWND hwnd : frame.all) InvalidateRect(hwnd, nullptr, TRUE);
    winplat::PaintWindowTree(frame.top);
    winplat::ComposeWindow(frame.top, &picture);
    benchmark::DoNotOptimize(picture.pixels.data());
  }
}
BENCHMARK(BM_PaintFrameFromScratch)->Unit(benchmark::kMillisecond);

void BM_MemsetFrame(benchmark::State& state) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth) * kHeight);
  for (auto _ : state) {
    std::memset(pixels.data(), 0xC0, pixels.size() * sizeof(std::uint32_t));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MemsetFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
