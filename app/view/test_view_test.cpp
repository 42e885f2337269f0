// The page view in a running program (one page window of 800 x 600 pixels):
// zoom and fit rules, scroll steps, the picture read back from the window
// against rasters computed here from the display scalers and the view's
// placement rules, the label, and the commands through the framework's
// routing from the menu and the keyboard.
#include "app/view/test_view.h"
#include "app/application/test_app.h"
#include "app/document/test_doc.h"
#include "app/frames/main_frame.h"
#include "app/res/command_ids.h"
#include "app/testing/running_program.h"

#include "image/raster/display_scale.h"
#include "image/raster/pseudo_gray.h"

#include <operator/operator.h>
#include <win/classic_look.h>
#include <win/gdi_surface.h>
#include <win/input.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
// A scroll bar takes its room from the client area: with both bars shown the
// view is 784 x 584, with the vertical bar alone 784 x 600.
constexpr int kBar = winplat::look::kScrollBarSize;
static_assert(kBar == 16);

// A file image of the given layout; pixel(x, y) gives each sample's byte (for
// bi-level: nonzero is black).
template <class Pixel>
ImageDesc MakeImage(int width, int height, int bits, int samples, Pixel pixel) {
  ImageDesc image{};
  image.width = width;
  image.height = height;
  image.bitsPerSample = bits;
  image.samplesPerPixel = samples;
  image.bytesPerRow =
      static_cast<int>(bits == 4 ? ((width + 1) / 2 + 3) / 4 * 4
                                 : ((std::int64_t{width} * samples * bits + 7) / 8 + 3) / 4 * 4);
  image.pixels = AllocImageBuffer(std::int64_t{image.bytesPerRow} * height);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = image.pixels + static_cast<std::size_t>(y) * image.bytesPerRow;
    for (int x = 0; x < width; ++x) {
      if (bits == 1) {
        if (pixel(x, y, 0)) row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      } else if (bits == 4) {
        row[x / 2] |= static_cast<std::uint8_t>((pixel(x, y, 0) & 0x0F) << (x % 2 == 0 ? 4 : 0));
      } else {
        for (int c = 0; c < samples; ++c) row[x * samples + c] = static_cast<std::uint8_t>(pixel(x, y, c));
      }
    }
  }
  return image;
}

// A bi-level page with lines, blocks and noise, so that scaling shows.
ImageDesc BiLevelPage(int width, int height) {
  return MakeImage(width, height, 1, 1, [](int x, int y, int) {
    const unsigned noise = (static_cast<unsigned>(x) * 2654435761u) ^ (static_cast<unsigned>(y) * 40503u);
    return (x % 97 < 3) || (y % 41 == 0) || ((x / 64 + y / 64) % 5 == 0 && (noise >> 7) % 3 == 0);
  });
}

// Placement of one drawing: destination and source corners (inclusive) and
// the display percentage, as the view's rules give them for the case.
struct Placement {
  int x0, y0, x1, y1;
  int sx0, sy0, sx1, sy1;
  int percent;
};

// What the client area must show: the workspace colour around the
// destination, inside it the source rectangle scaled as the display scalers
// do it (pseudo-grey for bi-level pages below 100 % when on).
winplat::RgbImage ExpectedClient(const ImageDesc& image, const Placement& p, bool pseudo_gray,
                                 int width = kWidth, int height = kHeight) {
  winplat::RgbImage expected;
  expected.width = width;
  expected.height = height;
  expected.pixels.assign(static_cast<std::size_t>(width) * height, GetSysColor(COLOR_APPWORKSPACE));
  const int dw = p.x1 - p.x0 + 1;
  const int dh = p.y1 - p.y0 + 1;
  const int kind = image.bitsPerSample * image.samplesPerPixel;
  const bool grey_of_black = kind == 1 && pseudo_gray && p.percent != 100;
  std::vector<std::uint8_t> buffer;
  auto put = [&](int e, int s, COLORREF colour) {
    const int x = p.x0 + e, y = p.y0 + s;
    if (x < width && y < height) expected.pixels[static_cast<std::size_t>(y) * width + x] = colour;
  };
  if (kind == 1 && !grey_of_black) {
    const int row = (dw + 15) / 16 * 2;
    buffer.assign(static_cast<std::size_t>(row) * dh, 0);
    scale_for_display(buffer.data(), 0, 0, dw - 1, dh - 1, image.pixels, p.sx0, p.sy0, p.sx1, p.sy1, 1,
                      image.bytesPerRow);
    for (int s = 0; s < dh; ++s) {
      for (int e = 0; e < dw; ++e) {
        const bool black = (buffer[static_cast<std::size_t>(s) * row + e / 8] >> (7 - e % 8)) & 1;
        put(e, s, black ? RGB(0, 0, 0) : RGB(255, 255, 255));
      }
    }
  } else if (kind == 24) {
    const int row = (3 * dw + 3) / 4 * 4;
    buffer.assign(static_cast<std::size_t>(row) * dh, 0);
    scale_for_display(buffer.data(), 0, 0, dw - 1, dh - 1, image.pixels, p.sx0, p.sy0, p.sx1, p.sy1, 24,
                      image.bytesPerRow);
    for (int s = 0; s < dh; ++s) {
      const std::uint8_t* bgr = &buffer[static_cast<std::size_t>(dh - 1 - s) * row];
      for (int e = 0; e < dw; ++e) put(e, s, RGB(bgr[3 * e + 2], bgr[3 * e + 1], bgr[3 * e]));
    }
  } else {
    const int row = (dw + 3) / 4 * 4;
    buffer.assign(static_cast<std::size_t>(row) * dh, 0);
    if (grey_of_black) {
      scale_pseudo_gray(buffer.data(), 0, 0, dw - 1, dh - 1, image.pixels, p.sx0, p.sy0, p.sx1, p.sy1,
                        image.bytesPerRow);
    } else {
      scale_for_display(buffer.data(), 0, 0, dw - 1, dh - 1, image.pixels, p.sx0, p.sy0, p.sx1, p.sy1, 8,
                        image.bytesPerRow);
    }
    for (int s = 0; s < dh; ++s) {
      const std::uint8_t* grey = &buffer[static_cast<std::size_t>(dh - 1 - s) * row];
      for (int e = 0; e < dw; ++e) put(e, s, RGB(grey[e], grey[e], grey[e]));
    }
  }
  return expected;
}

bool IsLabelRed(COLORREF c) {
  return GetRValue(c) > 200 && GetGValue(c) < 170 && GetBValue(c) < 170;
}

class PageView : public app_testing::RunningProgram {
 protected:
  void SetUp() override {
    RunningProgram::SetUp();
    Start();
    doc_ = app_->m_Windows.m_pPageDocs[0];
    ASSERT_NE(doc_, nullptr);
    POSITION position = doc_->GetFirstViewPosition();
    view_ = dynamic_cast<CTestView*>(doc_->GetNextView(position));
    ASSERT_NE(view_, nullptr);
    // Grow the main window until the view's client area is 800 x 600 (without
    // scroll bars).
    RECT client{}, window{};
    view_->GetClientRect(&client);
    frame_->GetWindowRect(&window);
    frame_->MoveWindow(window.left, window.top, window.right - window.left + kWidth - client.right,
                       window.bottom - window.top + kHeight - client.bottom);
    ASSERT_TRUE(op_.RunUntilIdle());
    view_->GetClientRect(&client);
    ASSERT_EQ(client.right, kWidth);
    ASSERT_EQ(client.bottom, kHeight);
  }
  void TearDown() override {
    FailViewBitmapsForTesting(false);
    winplat::ResetKeyboardState();
    RunningProgram::TearDown();
  }

  // Hands a file image to the page window and lets it paint.
  void Show(ImageDesc image) {
    ASSERT_EQ(doc_->SetImageInfo(nullptr, &image), 0);
    ASSERT_TRUE(op_.RunUntilIdle());
  }
  ImageDesc Held() const {
    ImageDesc image{};
    doc_->GetImageInfo(&image);
    return image;
  }
  winplat::RgbImage Client() const {
    winplat::RgbImage picture;
    EXPECT_TRUE(winplat::SnapshotWindow(view_->m_hWnd, &picture));
    return picture;
  }
  // With SCANDESK_SCREENSHOTS set to a folder, the page window's picture is
  // kept there as a PNG file, for a look.
  void Screenshot(const std::string& name) const {
    const char* folder = std::getenv("SCANDESK_SCREENSHOTS");
    if (!folder) return;
    std::string file = name;
    for (char& c : file) {
      if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    EXPECT_TRUE(winplat::WriteWindowToPng(view_->m_hWnd, std::string(folder) + "/" + file + ".png"));
  }
  // The first pixel that differs, or "" when the pictures are equal.
  static std::string FirstDifference(const winplat::RgbImage& got, const winplat::RgbImage& want) {
    if (got.width != want.width || got.height != want.height) return "sizes differ";
    int count = 0;
    std::string first;
    for (int y = 0; y < got.height; ++y) {
      for (int x = 0; x < got.width; ++x) {
        if (got.At(x, y) != want.At(x, y) && count++ == 0) {
          first = "at (" + std::to_string(x) + ", " + std::to_string(y) + "): got " +
                  std::to_string(got.At(x, y)) + ", want " + std::to_string(want.At(x, y));
        }
      }
    }
    return count ? first + " (" + std::to_string(count) + " pixels differ)" : "";
  }
  void Command(UINT id) {
    frame_->SendMessage(WM_COMMAND, id, 0);
    ASSERT_TRUE(op_.RunUntilIdle());
  }
  void Key(UINT message, WPARAM key) {
    view_->PostMessage(message, key, 0);
    ASSERT_TRUE(op_.RunUntilIdle());
  }
  // The state of a View menu item after the menu was opened (its update
  // handlers ran through the frame's routing).
  UINT ViewMenuState(UINT id) {
    HMENU bar = ::GetMenu(frame_->m_hWnd);
    HMENU view_menu = ::GetSubMenu(bar, 1);
    frame_->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(view_menu), 1);
    return ::GetMenuState(view_menu, id, MF_BYCOMMAND);
  }
  bool Enabled(UINT id) { return (ViewMenuState(id) & MF_GRAYED) == 0; }
  SCROLLINFO Bar(int bar) const {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    ::GetScrollInfo(view_->m_hWnd, bar, &info);
    return info;
  }
  // The red pixels' bounding box, or an empty one.
  static RECT RedBox(const winplat::RgbImage& picture) {
    RECT box{picture.width, picture.height, -1, -1};
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) {
        if (!IsLabelRed(picture.At(x, y))) continue;
        box.left = std::min<LONG>(box.left, x);
        box.top = std::min<LONG>(box.top, y);
        box.right = std::max<LONG>(box.right, x + 1);
        box.bottom = std::max<LONG>(box.bottom, y + 1);
      }
    }
    return box;
  }
  // The label's box as the view lays it out: from (5, 5), the characters'
  // widths side by side, one line high.
  RECT LabelBox(const char* text) {
    HFONT font = ::CreateFontA(24, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                               CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, "Arial");
    HDC dc = ::GetDC(view_->m_hWnd);
    HGDIOBJ previous = ::SelectObject(dc, font);
    int width = 0, height = 0;
    for (const char* c = text; *c; ++c) {
      SIZE size{};
      ::GetTextExtentPoint32A(dc, c, 1, &size);
      width += size.cx;
      height = std::max<int>(height, size.cy);
    }
    ::SelectObject(dc, previous);
    ::ReleaseDC(view_->m_hWnd, dc);
    ::DeleteObject(font);
    return RECT{5, 5, 5 + width, 5 + height};
  }

  CTestDoc* doc_ = nullptr;
  CTestView* view_ = nullptr;
};

TEST_F(PageView, ZoomStepsAndFitModes) {
  Show(BiLevelPage(1700, 2200));
  EXPECT_EQ(view_->GetZoom(), kZoomFitWindow);
  EXPECT_EQ(view_->GetZoomPercent(), 27);  // 601 * 100 / 2200
  for (int i = 0; i < 8; ++i) view_->ZoomIn();
  EXPECT_EQ(view_->GetZoom(), 100);
  std::vector<int> down;
  for (int i = 0; i < 10; ++i) {
    view_->ZoomOut();
    down.push_back(view_->GetZoom());
  }
  EXPECT_EQ(down, (std::vector<int>{80, 64, 51, 40, 32, 25, 20, 16, 12, 10}));
  view_->ZoomOut();
  EXPECT_EQ(view_->GetZoom(), 10);
  std::vector<int> up;
  for (int i = 0; i < 12; ++i) {
    view_->ZoomIn();
    up.push_back(view_->GetZoom());
  }
  EXPECT_EQ(up, (std::vector<int>{12, 15, 18, 22, 27, 33, 41, 51, 63, 78, 97, 100}));
  view_->ZoomIn();
  EXPECT_EQ(view_->GetZoom(), 100);
  // At 100 % the bars cover the whole page, a page being the client area
  // that both bars leave.
  EXPECT_EQ(Bar(SB_HORZ).nMax, 1700);
  EXPECT_EQ(Bar(SB_HORZ).nPage, static_cast<UINT>(kWidth - kBar + 1));
  EXPECT_EQ(Bar(SB_VERT).nMax, 2200);
  EXPECT_EQ(Bar(SB_VERT).nPage, static_cast<UINT>(kHeight - kBar + 1));

  // Fitting the width of the area the vertical bar leaves: 785 * 100 / 1700
  // is 46; zooming out gives 36.
  view_->FitToWidth();
  EXPECT_EQ(view_->GetZoom(), kZoomFitWidth);
  EXPECT_EQ(view_->GetZoomPercent(), 46);
  view_->ZoomOut();
  EXPECT_EQ(view_->GetZoom(), 36);
  view_->FitToWindow();
  EXPECT_EQ(view_->GetZoom(), kZoomFitWindow);
  EXPECT_EQ(Bar(SB_VERT).nMax, 2200 * 27 / 100);

  Show(BiLevelPage(1700, 700));  // fit to window, effective 47: zooming in gives 58
  EXPECT_EQ(view_->GetZoomPercent(), 47);
  view_->ZoomIn();
  EXPECT_EQ(view_->GetZoom(), 58);
}

TEST_F(PageView, ScrollStepsFollowThePage) {
  Show(BiLevelPage(1700, 2200));
  for (int i = 0; i < 8; ++i) view_->ZoomIn();  // 100 %: page 585 of 2200
  auto vscroll = [&](UINT code, UINT pos = 0) {
    view_->SendMessage(WM_VSCROLL, MAKEWPARAM(code, pos), 0);
    return Bar(SB_VERT).nPos;
  };
  EXPECT_EQ(vscroll(SB_LINEDOWN), 74);  // 585 / 8 + 1
  EXPECT_EQ(vscroll(SB_THUMBPOSITION, 30), 30);
  EXPECT_EQ(vscroll(SB_LINEUP), 0);
  EXPECT_EQ(vscroll(SB_PAGEDOWN), 585);
  EXPECT_EQ(vscroll(SB_PAGEDOWN), 1170);
  EXPECT_EQ(vscroll(SB_PAGEDOWN), 2200 - 585);  // stops at maximum - page
  EXPECT_EQ(vscroll(SB_LINEDOWN), 2200 - 585);
  EXPECT_EQ(vscroll(SB_PAGEUP), 2200 - 2 * 585);

  // Codes above thumb tracking change neither the bar nor the picture.
  ASSERT_TRUE(op_.RunUntilIdle());
  const winplat::RgbImage before = Client();
  for (UINT code : {SB_TOP, SB_BOTTOM, SB_ENDSCROLL}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(vscroll(code), 2200 - 2 * 585);
    ASSERT_TRUE(op_.RunUntilIdle());
    EXPECT_EQ(FirstDifference(Client(), before), "");
  }

  // The wheel moves three of the view's own lines a notch.
  view_->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
  EXPECT_EQ(Bar(SB_VERT).nPos, 2200 - 2 * 585 + 3 * 74);
  view_->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
  EXPECT_EQ(Bar(SB_VERT).nPos, 2200 - 2 * 585);
}

TEST_F(PageView, PicturesMatchTheScalersAndThePlacement) {
  struct Case {
    const char* name;
    ImageDesc image;
    Placement placement;
    bool pseudo_gray;
  };
  const Placement small{200, 150, 599, 449, 0, 0, 399, 299, 100};
  const Placement wide{0, 136, 800, 464, 0, 0, 1699, 699, 47};
  auto grey = [](int x, int y, int) { return (x * 3 + y * 5) % 256; };
  auto colour = [](int x, int y, int c) { return c == 0 ? x % 256 : c == 1 ? y % 256 : (x + y) % 256; };
  auto nibbles = [](int x, int y, int) { return (x + y) % 16; };
  std::vector<Case> cases = {
      {"bi-level, pseudo-grey on", BiLevelPage(1700, 700), wide, true},
      {"bi-level, pseudo-grey off", BiLevelPage(1700, 700), wide, false},
      {"8-bit grey", MakeImage(400, 300, 8, 1, grey), small, true},
      {"4-bit grey", MakeImage(400, 300, 4, 1, nibbles), small, true},
      {"colour", MakeImage(400, 300, 8, 3, colour), small, true},
      {"bi-level at 100 %", BiLevelPage(400, 300), small, true},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (view_->IsPseudoGray() != (c.pseudo_gray ? TRUE : FALSE)) Command(ID_PSEUDO_GRAY);
    // Taking the page draws it at once, without waiting for a paint.
    ASSERT_EQ(doc_->SetImageInfo(nullptr, &c.image), 0);
    const winplat::RgbImage expected = ExpectedClient(Held(), c.placement, c.pseudo_gray);
    EXPECT_EQ(FirstDifference(Client(), expected), "");
    Screenshot(c.name);
  }
}

TEST_F(PageView, ScrolledPictureFollowsTheBars) {
  Show(BiLevelPage(1700, 2200));
  for (int i = 0; i < 8; ++i) view_->ZoomIn();
  view_->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 300), 0);
  view_->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 400), 0);
  ASSERT_TRUE(op_.RunUntilIdle());
  // Both bars shown: the client area is 784 x 584.
  EXPECT_EQ(FirstDifference(Client(), ExpectedClient(Held(), {0, 0, 784, 584, 300, 400, 1084, 984, 100}, true,
                                                     kWidth - kBar, kHeight - kBar)),
            "");

  // Fit to width, scrolled, beside the vertical bar alone: rows from
  // 100 * 1700 / 785 on.
  Command(ID_FIT_WIDTH);
  view_->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 100), 0);
  ASSERT_TRUE(op_.RunUntilIdle());
  EXPECT_EQ(FirstDifference(Client(), ExpectedClient(Held(), {0, 0, 784, 600, 0, 216, 1699, 1516, 46}, true,
                                                     kWidth - kBar, kHeight)),
            "");
}

TEST_F(PageView, TheLabelIsDrawnInRedAtTheTopLeftCorner) {
  Show(MakeImage(1700, 2200, 8, 1, [](int, int, int) { return 255; }));
  doc_->SetLabel("");
  ASSERT_TRUE(op_.RunUntilIdle());
  const RECT none = RedBox(Client());
  EXPECT_LT(none.right, none.left) << "an empty label draws no red";

  const char* label = "T021000021A 123456789C 0042";
  doc_->SetLabel(label);
  const RECT box = LabelBox(label);
  const RECT red = RedBox(Client());
  EXPECT_GE(red.left, box.left);
  EXPECT_GE(red.top, box.top);
  EXPECT_LE(red.right, box.right);
  EXPECT_LE(red.bottom, box.bottom);
  EXPECT_LE(red.left, box.left + 3);  // the first character starts at (5, 5)
  EXPECT_LE(red.top, box.top + 8);

  // Wherever the page is scrolled, and also when the picture cannot be made.
  for (int i = 0; i < 8; ++i) view_->ZoomIn();
  view_->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 500), 0);
  FailViewBitmapsForTesting(true);
  view_->Invalidate(FALSE);
  ASSERT_TRUE(op_.RunUntilIdle());
  const RECT scrolled = RedBox(Client());
  EXPECT_EQ(scrolled.left, red.left);
  EXPECT_EQ(scrolled.top, red.top);
  EXPECT_EQ(scrolled.right, red.right);
  EXPECT_EQ(scrolled.bottom, red.bottom);
  Screenshot("label");
}

TEST_F(PageView, CommandsReachDocumentAndViewFromMenuAndKeys) {
  // An empty page window: everything that needs a page is disabled.
  for (UINT id : {ID_ZOOM_IN, ID_ZOOM_OUT, ID_FIT_WINDOW, ID_FIT_WIDTH, ID_ROTATE_LEFT, ID_ROTATE_RIGHT}) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(Enabled(id));
  }
  EXPECT_TRUE(ViewMenuState(ID_PSEUDO_GRAY) & MF_CHECKED);  // on from the start
  EXPECT_EQ(Client().At(400, 300), GetSysColor(COLOR_APPWORKSPACE));

  Show(BiLevelPage(1700, 700));
  EXPECT_TRUE(Enabled(ID_ZOOM_IN));
  EXPECT_TRUE(Enabled(ID_ZOOM_OUT));
  EXPECT_FALSE(Enabled(ID_FIT_WINDOW));  // already
  EXPECT_TRUE(Enabled(ID_FIT_WIDTH));
  EXPECT_TRUE(Enabled(ID_ROTATE_LEFT));

  Command(ID_ROTATE_RIGHT);
  EXPECT_EQ(Held().width, 700);
  Command(ID_ROTATE_LEFT);
  EXPECT_EQ(Held().width, 1700);

  Key(WM_CHAR, '+');
  EXPECT_EQ(view_->GetZoom(), 58);
  Key(WM_CHAR, '-');
  EXPECT_EQ(view_->GetZoom(), 46);
  EXPECT_TRUE(Enabled(ID_FIT_WINDOW));
  Command(ID_FIT_WIDTH);
  EXPECT_EQ(view_->GetZoom(), kZoomFitWidth);
  EXPECT_FALSE(Enabled(ID_FIT_WIDTH));
  Command(ID_FIT_WINDOW);
  EXPECT_EQ(view_->GetZoom(), kZoomFitWindow);

  Command(ID_PSEUDO_GRAY);
  EXPECT_FALSE(ViewMenuState(ID_PSEUDO_GRAY) & MF_CHECKED);

  // Arrow keys scroll by a line: 585 / 8 + 1 down, 785 / 8 + 1 right.
  for (int i = 0; i < 4; ++i) Key(WM_CHAR, '+');
  ASSERT_EQ(view_->GetZoom(), 100);
  Key(WM_KEYDOWN, VK_DOWN);
  EXPECT_EQ(Bar(SB_VERT).nPos, 74);
  Key(WM_KEYDOWN, VK_RIGHT);
  EXPECT_EQ(Bar(SB_HORZ).nPos, 99);
  Key(WM_KEYDOWN, VK_UP);
  EXPECT_EQ(Bar(SB_VERT).nPos, 0);
  Key(WM_KEYDOWN, VK_LEFT);
  EXPECT_EQ(Bar(SB_HORZ).nPos, 0);
  EXPECT_FALSE(Enabled(ID_ZOOM_IN));  // at 100 %

  doc_->ClearImage();
  doc_->RedrawViews();
  EXPECT_FALSE(Enabled(ID_ROTATE_LEFT));
  EXPECT_FALSE(Enabled(ID_ZOOM_OUT));
  EXPECT_EQ(Client().At(400, 300), GetSysColor(COLOR_APPWORKSPACE));
  EXPECT_EQ(std::string(doc_->GetTitle()), "");  // an empty page window has no title
}

}  // namespace
