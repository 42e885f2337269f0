// The double-fed sheet drawn into the window the program names for it
// (229 window, 231 page record, 230 end), through the driver loaded as the
// program loads it.
#include <win/gdi_surface.h>
#include <windows.h>

#include "driver_library.h"

namespace kdx::test {
namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);

// A window that paints itself white, as a static control does.
LRESULT CALLBACK WhiteProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != WM_PAINT) return DefWindowProcA(hwnd, message, wparam, lparam);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT client;
  GetClientRect(hwnd, &client);
  FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  EndPaint(hwnd, &ps);
  return 0;
}

HWND MakePreviewArea() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = WhiteProc;
  wc.lpszClassName = "PreviewArea";
  RegisterClassA(&wc);
  // A frameless window: its client area is the whole 200 x 100.
  return CreateWindowExA(0, "PreviewArea", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr,
                         nullptr, nullptr);
}

struct Counts {
  int black = 0, white = 0, grey = 0, other = 0;
};

Counts Count(HWND hwnd) {
  winplat::RgbImage image;
  EXPECT_TRUE(winplat::SnapshotWindow(hwnd, &image));
  Counts c;
  for (COLORREF p : image.pixels) {
    if (p == RGB(0, 0, 0))
      ++c.black;
    else if (p == kWhite)
      ++c.white;
    else if (p == GetSysColor(COLOR_APPWORKSPACE))
      ++c.grey;
    else
      ++c.other;
  }
  return c;
}

class PreviewTest : public DriverTest {};

TEST_F(PreviewTest, TheSheetIsDrawnInTheWindowUntilThePreviewEnds) {
  useScenario("duplex off\nsheet\nsheet\n");
  ASSERT_EQ(d.StartScan(0, 0, 0), kOk);
  PageRecord page = emptyRecord();
  ASSERT_EQ(d.ReadPage(&page), kOk);
  HWND area = MakePreviewArea();
  ASSERT_NE(area, nullptr);
  const LONG_PTR own_proc = GetWindowLongPtrA(area, GWLP_WNDPROC);
  UpdateWindow(area);

  PreviewWindowInfo info{sizeof(PreviewWindowInfo), area, 0};
  ASSERT_EQ(d.ParSet(KDX_PAR_PREVIEW_WINDOW, reinterpret_cast<std::intptr_t>(&info)), kOk);
  ASSERT_EQ(d.ParSet(KDX_PAR_PREVIEW_PAGE, reinterpret_cast<std::intptr_t>(&page)), kOk);
  // A cheque is wider than the area's proportions: it fills the width, with
  // workspace grey above and below, and its printing shows in black.
  Counts shown = Count(area);
  EXPECT_GT(shown.black, 50);
  EXPECT_GT(shown.grey, 200);
  EXPECT_GT(shown.white, 200 * 100 / 2);
  winplat::RgbImage image;
  winplat::SnapshotWindow(area, &image);
  EXPECT_EQ(image.At(100, 0), GetSysColor(COLOR_APPWORKSPACE));
  EXPECT_NE(image.At(100, 50), GetSysColor(COLOR_APPWORKSPACE));

  // Painted over and repainted: the window paints itself, then the sheet again.
  HDC dc = GetDC(area);
  RECT all{0, 0, 200, 100};
  HBRUSH red = CreateSolidBrush(kRed);
  FillRect(dc, &all, red);
  DeleteObject(red);
  ReleaseDC(area, dc);
  InvalidateRect(area, nullptr, TRUE);
  UpdateWindow(area);
  Counts repainted = Count(area);
  EXPECT_EQ(repainted.black, shown.black);
  EXPECT_EQ(repainted.grey, shown.grey);

  // The end gives the window its own painting back.
  ASSERT_EQ(d.ParSet(KDX_PAR_PREVIEW_END, 0), kOk);
  EXPECT_EQ(GetWindowLongPtrA(area, GWLP_WNDPROC), own_proc);
  UpdateWindow(area);
  Counts after = Count(area);
  EXPECT_EQ(after.white, 200 * 100);

  ASSERT_EQ(d.ReleaseImage(&page), kOk);
  DestroyWindow(area);
}

TEST_F(PreviewTest, ARecordThatDoesNotFitItsBufferIsRefused) {
  useScenario("duplex off\nimage-kind gray8\nsheet\n");
  ASSERT_EQ(d.StartScan(0, 0, 0), kOk);
  PageRecord page = emptyRecord();
  ASSERT_EQ(d.ReadPage(&page), kOk);
  HWND area = MakePreviewArea();
  PreviewWindowInfo info{sizeof(PreviewWindowInfo), area, 0};
  ASSERT_EQ(d.ParSet(KDX_PAR_PREVIEW_WINDOW, reinterpret_cast<std::intptr_t>(&info)), kOk);
  struct Case {
    const char* name;
    void (*change)(PageRecord&);
  };
  const Case cases[] = {
      {"taller", [](PageRecord& r) { r.height += 1; }},
      {"wider rows", [](PageRecord& r) { r.bytesPerRow *= 2; }},
      {"wider than its rows", [](PageRecord& r) { r.width = r.bytesPerRow + 1; }},
      {"unknown depth", [](PageRecord& r) { r.bitsPerSample = 16; }},
      {"no rows", [](PageRecord& r) { r.height = 0; }},
  };
  for (const Case& c : cases) {
    PageRecord changed = page;
    c.change(changed);
    EXPECT_EQ(d.ParSet(KDX_PAR_PREVIEW_PAGE, reinterpret_cast<std::intptr_t>(&changed)), kErrInvalidImage)
        << c.name;
  }
  EXPECT_EQ(GetWindowLongPtrA(area, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&WhiteProc)) << "nothing drawn";
  ASSERT_EQ(d.ParSet(KDX_PAR_PREVIEW_PAGE, reinterpret_cast<std::intptr_t>(&page)), kOk);
  EXPECT_GT(Count(area).other + Count(area).black, 0) << "a grey sheet shows";
  ASSERT_EQ(d.ReleaseImage(&page), kOk);
  // The driver's reset ends a preview the program left open.
  d.Reset();
  EXPECT_EQ(GetWindowLongPtrA(area, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&WhiteProc));
  DestroyWindow(area);
}

}  // namespace
}  // namespace kdx::test
