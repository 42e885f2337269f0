// Window device contexts: the surface behind each window, GetDC, BeginPaint
// and EndPaint with the erase rules, and what survives a resize.
#include "../user/test_support.h"
#include "gdi_test_util.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using usertest::MakeWindow;

// A COLORREF keeps red in its low byte, so kRed is 0x0000FF.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// FillRect leaves out the right and bottom edges. The brush is never selected into the DC, so it
// can be deleted at once.
void Fill(HDC dc, RECT r, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

// A failed snapshot is recorded but does not stop the test; the caller then gets the image as it
// stands.
winplat::RgbImage Picture(HWND hwnd) {
  winplat::RgbImage image;
  EXPECT_TRUE(winplat::SnapshotWindow(hwnd, &image));
  return image;
}

// Every pixel of the picture is `inside` within r and `outside` elsewhere.
void ExpectOnly(const winplat::RgbImage& image, RECT r, COLORREF inside, COLORREF outside) {
  // An empty r puts the whole picture outside, which is how the tests check for a single colour.
  // Only the first four wrong pixels are named, so a bad picture does not flood the log; the total
  // is checked at the end.
  int wrong = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const bool in = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
      if (image.At(x, y) != (in ? inside : outside) && ++wrong < 5)
        ADD_FAILURE() << "pixel " << x << "," << y;
    }
  EXPECT_EQ(wrong, 0);
}

// A class whose windows erase with the given background brush.
const char* BrushClass(const char* name, HBRUSH background) {
  // The result of the registration is not checked. A name registered before would keep its first
  // brush, so each test case needs a name of its own.
  WNDCLASSA wc{};
  wc.lpfnWndProc = usertest::LambdaProc;
  wc.lpszClassName = name;
  wc.hbrBackground = background;
  RegisterClassA(&wc);
  return name;
}

// A window without a frame, so that its client area is its whole rectangle.
HWND MakeWindowOfClass(const char* cls, usertest::Handler handler) {
  // The handler lives on the heap because messages reach it long after this call has returned.
  return CreateWindowExA(0, cls, "", WS_POPUP | WS_VISIBLE, 0, 0, 60, 40, nullptr, nullptr, nullptr,
                         new usertest::Handler(std::move(handler)));
}

TEST(WindowDC, PaintAfterInvalidateDrawsOnThePersistentSurface) {
  usertest::DrainQueue();
  std::vector<RECT> painted;
  // The handler writes to `painted` by reference, so the window has to be destroyed before the
  // vector goes.
  HWND window = MakeWindow(
      [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m != WM_PAINT) return DefWindowProcA(h, m, w, l);
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        EXPECT_NE(dc, nullptr);
        painted.push_back(ps.rcPaint);
        Fill(dc, ps.rcPaint, kRed);
        EXPECT_TRUE(EndPaint(h, &ps));
        EXPECT_FALSE(EndPaint(h, &ps)) << "the paint DC is released once";
        return 0;
      },
      nullptr, WS_OVERLAPPEDWINDOW, 0, "", RECT{0, 0, 80, 50});
  ShowWindow(window, SW_SHOW);
  ASSERT_TRUE(usertest::PumpUntil([&] { return !painted.empty(); }, 5000));
  // Inside and outside are both red, so the whole picture must be red.
  ExpectOnly(Picture(window), RECT{0, 0, 80, 50}, kRed, kRed);

  // Whatever GetDC draws stays on the window between paints.
  HDC dc = GetDC(window);
  ASSERT_NE(dc, nullptr);
  Fill(dc, RECT{0, 0, 80, 50}, kWhite);
  // The refused release must leave the DC valid, or the proper one on the next line could not
  // return 1.
  EXPECT_EQ(ReleaseDC(nullptr, dc), 0) << "released only for its own window";
  EXPECT_EQ(ReleaseDC(window, dc), 1);
  ExpectOnly(Picture(window), RECT{}, kWhite, kWhite);

  painted.clear();
  RECT part{10, 5, 30, 20};
  InvalidateRect(window, &part, FALSE);
  // UpdateWindow sends WM_PAINT straight to the window procedure, so no message pump is needed
  // before the count is checked.
  UpdateWindow(window);
  ASSERT_EQ(painted.size(), 1u);
  EXPECT_EQ((std::vector<LONG>{painted[0].left, painted[0].top, painted[0].right, painted[0].bottom}),
            (std::vector<LONG>{10, 5, 30, 20}));
  // The white around the part is what GetDC drew earlier: a paint changes only its update
  // rectangle.
  ExpectOnly(Picture(window), part, kRed, kWhite);
  RECT left{};
  EXPECT_FALSE(GetUpdateRect(window, &left, FALSE)) << "BeginPaint validated the update rectangle";
  DestroyWindow(window);
  // The window is gone, so the call has to fail before it needs an image.
  EXPECT_FALSE(winplat::SnapshotWindow(window, nullptr));
}

TEST(WindowDC, EraseUsesTheClassBrushOrTellsThePainterToErase) {
  usertest::DrainQueue();
  struct Case {
    const char* name;
    HBRUSH background;
    bool handle_erase;    // the window answers WM_ERASEBKGND itself with 1
    COLORREF expected;    // what the surface shows after the paint
    BOOL expected_erase;  // PAINTSTRUCT.fErase
  };
  // A class brush may be a system colour index plus one; the one keeps index 0 apart from a null
  // brush. With a null brush the default handling erases nothing and fErase stays TRUE. In the
  // last case the handler returns 1 without drawing, so the blue stays although fErase is FALSE.
  const Case cases[] = {
      {"EraseWorkspace", reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_APPWORKSPACE + 1)), false,
       GetSysColor(COLOR_APPWORKSPACE), FALSE},
      {"EraseBlack", static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)), false, RGB(0, 0, 0), FALSE},
      {"EraseNone", nullptr, false, kBlue, TRUE},
      {"EraseOwn", static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)), true, kBlue, FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<BOOL> erase_flags;
    HWND window = MakeWindowOfClass(BrushClass(c.name, c.background),
                                    [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                                      if (m == WM_ERASEBKGND && c.handle_erase) return 1;
                                      if (m != WM_PAINT) return DefWindowProcA(h, m, w, l);
                                      PAINTSTRUCT ps;
                                      BeginPaint(h, &ps);
                                      erase_flags.push_back(ps.fErase);
                                      EndPaint(h, &ps);
                                      return 0;
                                    });
    ASSERT_NE(window, nullptr);
    usertest::DrainQueue();
    HDC dc = GetDC(window);
    // Blue goes on first, so that an erase that did not happen can be told from one that did.
    Fill(dc, RECT{0, 0, 60, 40}, kBlue);
    ReleaseDC(window, dc);
    // TRUE asks for an erase, which takes place inside BeginPaint, before the handler reads
    // fErase.
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    ASSERT_EQ(erase_flags.size(), 1u);
    EXPECT_EQ(erase_flags[0], c.expected_erase);
    ExpectOnly(Picture(window), RECT{}, c.expected, c.expected);

    // Without an erase request nothing is erased, whatever the class.
    erase_flags.clear();
    dc = GetDC(window);
    // None of the cases expects red, so red left on the surface proves that no brush was used.
    Fill(dc, RECT{0, 0, 60, 40}, kRed);
    ReleaseDC(window, dc);
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
    ASSERT_EQ(erase_flags.size(), 1u);
    EXPECT_FALSE(erase_flags[0]);
    ExpectOnly(Picture(window), RECT{}, kRed, kRed);
    // The handler refers to `erase_flags` and `c`, which last only for this turn of the loop.
    DestroyWindow(window);
  }
}

TEST(WindowDC, DefaultPaintErasesWithTheClassBrush) {
  usertest::DrainQueue();
  // No handler is given, so WM_PAINT falls to the default handling, which erases and validates
  // through BeginPaint and EndPaint.
  HWND window =
      MakeWindowOfClass(BrushClass("EraseDefault", static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH))), nullptr);
  HDC dc = GetDC(window);
  Fill(dc, RECT{0, 0, 60, 40}, kRed);
  ReleaseDC(window, dc);
  InvalidateRect(window, nullptr, TRUE);
  UpdateWindow(window);
  const winplat::RgbImage image = Picture(window);
  // Opposite corners of the 60 x 40 client area, to show that the grey reached both ends.
  EXPECT_EQ(image.At(0, 0), RGB(128, 128, 128));
  EXPECT_EQ(image.At(59, 39), RGB(128, 128, 128));
  RECT left{};
  EXPECT_FALSE(GetUpdateRect(window, &left, FALSE));
  DestroyWindow(window);
}

TEST(WindowDC, AParentThatClipsItsChildrenErasesAroundTheVisibleOnes) {
  usertest::DrainQueue();
  const char* cls = BrushClass("EraseAround", static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  for (const DWORD clip : {DWORD{0}, DWORD{WS_CLIPCHILDREN}}) {
    SCOPED_TRACE(clip ? "clips its children" : "draws under them");
    HWND parent = CreateWindowExA(0, cls, "", WS_POPUP | WS_VISIBLE | clip, 0, 0, 60, 40, nullptr, nullptr,
                                  nullptr, new usertest::Handler(nullptr));
    MakeWindow(nullptr, parent, WS_CHILD | WS_VISIBLE, 1, "", RECT{10, 10, 30, 20});
    MakeWindow(nullptr, parent, WS_CHILD, 2, "", RECT{40, 10, 50, 20});  // hidden
    HDC dc = GetDC(parent);
    // The red expected below under the visible child comes from this fill. Drawing through GetDC
    // therefore reaches that area even with WS_CLIPCHILDREN; only the erase goes around it.
    Fill(dc, RECT{0, 0, 60, 40}, kRed);
    ReleaseDC(parent, dc);
    InvalidateRect(parent, nullptr, TRUE);
    UpdateWindow(parent);
    const std::shared_ptr<winplat::Surface> surface = winplat::WindowSurface(parent);
    ASSERT_NE(surface, nullptr);
    // The visible child covers columns 10 to 29 and rows 10 to 19. The four points are its first
    // and last pixel and the nearest diagonal neighbours outside, so an edge off by one shows up.
    EXPECT_EQ(surface->Pixel(9, 9), RGB(0, 0, 0));
    EXPECT_EQ(surface->Pixel(10, 10), clip ? kRed : RGB(0, 0, 0));
    EXPECT_EQ(surface->Pixel(29, 19), clip ? kRed : RGB(0, 0, 0));
    EXPECT_EQ(surface->Pixel(30, 20), RGB(0, 0, 0));
    EXPECT_EQ(surface->Pixel(45, 15), RGB(0, 0, 0)) << "a hidden child covers nothing";
    // Destroying the parent destroys both children with it.
    DestroyWindow(parent);
  }
}

TEST(WindowDC, ResizeKeepsWhatFitsAndNewAreaIsWhite) {
  // Neither window is ever shown; a hidden window has a surface to draw on too.
  HWND frame = MakeWindow(nullptr, nullptr, WS_OVERLAPPEDWINDOW, 0, "", RECT{0, 0, 40, 30});
  HWND child = MakeWindow(nullptr, frame, WS_CHILD, 7, "", RECT{0, 0, 20, 10});
  HDC dc = GetDC(child);
  Fill(dc, RECT{0, 0, 20, 10}, kRed);
  ReleaseDC(child, dc);

  ASSERT_TRUE(MoveWindow(child, 3, 3, 30, 16, TRUE));
  winplat::RgbImage grown = Picture(child);
  ASSERT_EQ(grown.width, 30);
  ASSERT_EQ(grown.height, 16);
  ExpectOnly(grown, RECT{0, 0, 20, 10}, kRed, kWhite);

  ASSERT_TRUE(MoveWindow(child, 3, 3, 12, 4, TRUE));
  winplat::RgbImage shrunk = Picture(child);
  ASSERT_EQ(shrunk.width, 12);
  ASSERT_EQ(shrunk.height, 4);
  // The old red area was 20 x 10, so the 12 x 4 that remain must be wholly red.
  ExpectOnly(shrunk, RECT{0, 0, 12, 4}, kRed, kWhite);

  // A DC taken before the resize draws on the resized picture.
  dc = GetDC(child);
  // The DC is held across a resize to nothing and back to 5 x 5. The second fill must land on the
  // new surface, so the DC has to follow the window and not the surface it began with.
  ASSERT_TRUE(MoveWindow(child, 3, 3, 0, 0, TRUE));
  EXPECT_EQ(Picture(child).width, 0);
  Fill(dc, RECT{0, 0, 50, 50}, kBlue);  // nothing to draw on, and no harm
  ASSERT_TRUE(MoveWindow(child, 3, 3, 5, 5, TRUE));
  Fill(dc, RECT{0, 0, 50, 50}, kBlue);
  ReleaseDC(child, dc);
  ExpectOnly(Picture(child), RECT{0, 0, 5, 5}, kBlue, kBlue);
  DestroyWindow(frame);
}

TEST(WindowDC, DrawingPastTheClientEdgeIsClipped) {
  HWND window = MakeWindow(nullptr, nullptr, WS_POPUP, 0, "", RECT{0, 0, 16, 12});
  HDC dc = GetDC(window);
  SetViewportOrgEx(dc, 100, 100, nullptr);
  // The origin of 100 turns -95 into device position 5, so the text starts inside the window at
  // (5, 5).
  TextOutA(dc, -95, -95, "clipped text", 12);  // runs far past the right edge
  // Without this reset the fills below would be shifted by 100 pixels and miss the window.
  SetViewportOrgEx(dc, 0, 0, nullptr);
  // A page view draws one pixel past its client area on purpose.
  Fill(dc, RECT{8, 6, 17, 13}, kRed);
  Fill(dc, RECT{-5, -5, 2, 2}, kBlue);
  gdi_test::Dib dib = gdi_test::MakeDib(20, 20, 24);
  // Zeroed 24-bit pixels are black; the header before bits_offset must stay intact.
  std::fill(dib.block.begin() + static_cast<std::ptrdiff_t>(dib.bits_offset), dib.block.end(), 0);
  // Of the 20 x 20 picture only the 2 x 2 pixels from (14, 10) to (15, 11) fit, yet the call still
  // reports success.
  EXPECT_NE(StretchDIBits(dc, 14, 10, 20, 20, 0, 0, 20, 20, dib.bits(), dib.info(), DIB_RGB_COLORS, SRCCOPY),
            0);
  ReleaseDC(window, dc);

  const winplat::RgbImage image = Picture(window);
  ASSERT_EQ(image.width, 16);
  ASSERT_EQ(image.height, 12);
  EXPECT_EQ(image.At(0, 0), kBlue);
  EXPECT_EQ(image.At(1, 1), kBlue);
  EXPECT_EQ(image.At(9, 7), kRed);
  // The last red pixel before the black picture begins at (14, 10).
  EXPECT_EQ(image.At(13, 9), kRed);
  EXPECT_EQ(image.At(14, 10), RGB(0, 0, 0));
  EXPECT_EQ(image.At(15, 11), RGB(0, 0, 0));
  // Above the text, which starts at row 5, and outside both fills, so still the white of a new
  // surface.
  EXPECT_EQ(image.At(7, 0), kWhite);
  DestroyWindow(window);
}

TEST(WindowDC, TheScreenDCAndBadWindows) {
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, TECHNOLOGY), DT_RASDISPLAY);
  winplat::RgbImage image;
  EXPECT_FALSE(winplat::SnapshotDC(screen, &image)) << "the screen's context draws nowhere";
  // The screen's DC was got with a null window and is released with one, unlike a window's DC.
  EXPECT_EQ(ReleaseDC(nullptr, screen), 1);

  HWND window = MakeWindow();
  DestroyWindow(window);
  EXPECT_EQ(GetDC(window), nullptr);
  PAINTSTRUCT ps;
  // No DC is handed out, so there is no EndPaint to match.
  EXPECT_EQ(BeginPaint(window, &ps), nullptr);
  EXPECT_EQ(winplat::WindowSurface(window), nullptr);
}

TEST(WindowDC, AWindowIsWrittenAsPng) {
  HWND window = MakeWindow(nullptr, nullptr, WS_POPUP, 0, "", RECT{0, 0, 9, 7});
  HDC dc = GetDC(window);
  Fill(dc, RECT{0, 0, 9, 3}, kRed);
  ReleaseDC(window, dc);
  namespace fs = std::filesystem;
  // The process id keeps test processes that run at the same time from sharing a file.
  const std::string path =
      (fs::path(SCANDESK_BINARY_DIR) / ("window-png-" + std::to_string(::getpid()) + ".png")).string();
  ASSERT_TRUE(winplat::WriteWindowToPng(window, path));
  // The contents are checked with an outside decoder where `identify` is installed; elsewhere the
  // test proves only that the write succeeded.
  if (std::system("command -v identify >/dev/null 2>&1") == 0) {
    const std::string cmd =
        "identify -format '%w %h %[pixel:p{0,0}] %[pixel:p{0,6}]' '" + path + "' > '" + path + ".id'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(path + ".id");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Rows 0 to 2 were filled red; row 6 was never drawn and is white.
    EXPECT_EQ(text, "9 7 srgb(255,0,0) srgb(255,255,255)");
    fs::remove(path + ".id");
  }
  fs::remove(path);
  DestroyWindow(window);
  EXPECT_FALSE(winplat::WriteWindowToPng(window, path));
}

}  // namespace
