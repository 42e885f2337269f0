// Composing a window's picture: frame around the client area, children
// clipped to their parent and stacked, hidden ones left out.
#include <win/classic_look.h>
#include <win/gdi_surface.h>
#include <win/golden_picture.h>
#include <windows.h>

#include <gtest/gtest.h>

namespace {

// A window class that fills its client area with the colour in its user data.
LRESULT CALLBACK SolidProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // Messages other than painting take the default path, which also draws the frame and handles
  // activation.
  if (message != WM_PAINT) return DefWindowProcA(hwnd, message, wparam, lparam);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT client;
  GetClientRect(hwnd, &client);
  // The colour is read at each paint, so a change of the user data shows after the next
  // invalidation.
  HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(GetWindowLongPtrA(hwnd, GWLP_USERDATA)));
  FillRect(dc, &client, brush);
  DeleteObject(brush);
  // BeginPaint and EndPaint mark the area as painted. Without them WM_PAINT would keep coming
  // back.
  EndPaint(hwnd, &ps);
  return 0;
}

// Registers the solid colour class and keeps the windows a test makes, so that they are destroyed
// even when an ASSERT leaves the test early.
class Compose : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSA wc{};
    wc.lpfnWndProc = SolidProc;
    wc.lpszClassName = "ComposeSolid";
    // The result is not checked, as the class may still be registered from an earlier test in the
    // same process.
    RegisterClassA(&wc);
  }
  void TearDown() override {
    for (HWND hwnd : made_) {
      // Destroying a parent takes its children along, so a later handle in the list may already be
      // gone.
      if (IsWindow(hwnd)) DestroyWindow(hwnd);
    }
  }
  HWND Make(DWORD style, DWORD ex_style, int x, int y, int cx, int cy, HWND parent, COLORREF colour) {
    HWND hwnd = CreateWindowExA(ex_style, "ComposeSolid", "Pictures", style, x, y, cx, cy, parent, nullptr,
                                nullptr, nullptr);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, static_cast<LONG_PTR>(colour));
    // The colour is stored after creation, so anything painted before that lacked it. Invalidating
    // makes the next paint use it.
    InvalidateRect(hwnd, nullptr, TRUE);
    made_.push_back(hwnd);
    return hwnd;
  }
  std::vector<HWND> made_;
};

constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255);

TEST_F(Compose, TheFrameSurroundsTheClientArea) {
  HWND top = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 10, 20, 200, 150, nullptr, kRed);
  RECT client{}, window{};
  GetClientRect(top, &client);
  GetWindowRect(top, &window);
  // The frame takes its thickness on both sides. The caption counts just once, in the height.
  EXPECT_EQ(client.right, 200 - 2 * winplat::look::kThickFrame);
  EXPECT_EQ(client.bottom, 150 - 2 * winplat::look::kThickFrame - winplat::look::kCaptionHeight);
  POINT origin{0, 0};
  ClientToScreen(top, &origin);
  EXPECT_EQ(origin.x, 10 + winplat::look::kThickFrame);
  EXPECT_EQ(origin.y, 20 + winplat::look::kThickFrame + winplat::look::kCaptionHeight);
  RECT adjusted = client;
  // The way back: growing the client size by the same style must give the 200 x 150 window again.
  AdjustWindowRect(&adjusted, WS_OVERLAPPEDWINDOW, FALSE);
  EXPECT_EQ(adjusted.right - adjusted.left, 200);
  EXPECT_EQ(adjusted.bottom - adjusted.top, 150);

  // Composing copies what each window has already painted, so the tree must be painted first.
  winplat::PaintWindowTree(top);
  winplat::RgbImage whole, inside;
  ASSERT_TRUE(winplat::ComposeWindow(top, &whole));
  ASSERT_TRUE(winplat::SnapshotWindow(top, &inside));
  EXPECT_EQ(whole.width, 200);
  EXPECT_EQ(whole.height, 150);
  EXPECT_EQ(inside.width, client.right);
  EXPECT_EQ(inside.height, client.bottom);
  // The active caption, the client area, the frame's outer light edge.
  EXPECT_EQ(whole.At(20, 6), GetSysColor(COLOR_ACTIVECAPTION));
  // Points count from the window's own corner in the whole picture, so its place at (10, 20) on
  // the screen does not matter.
  EXPECT_EQ(whole.At(100, 100), kRed);
  EXPECT_EQ(whole.At(0, 0), GetSysColor(COLOR_3DLIGHT));
  // The snapshot holds the client area alone, so its corner is already red where the whole picture
  // shows the frame.
  EXPECT_EQ(inside.At(0, 0), kRed);
}

TEST_F(Compose, ChildrenAreClippedStackedAndLeftOutWhenHidden) {
  // A popup without border or caption, so client, window and picture coordinates are the same.
  HWND top = Make(WS_POPUP | WS_VISIBLE, 0, 0, 0, 100, 100, nullptr, kRed);
  HWND lower = Make(WS_CHILD | WS_VISIBLE, 0, 10, 10, 50, 50, top, kGreen);
  // Reaches from 40 to 140 and so past the parent's 100. It shares the square from 40 to 60 with
  // the lower child, where (45, 45) is tested.
  HWND upper = Make(WS_CHILD | WS_VISIBLE, 0, 40, 40, 100, 100, top, kBlue);
  HWND hidden = Make(WS_CHILD, 0, 0, 0, 5, 5, top, kGreen);
  ASSERT_TRUE(lower && upper && hidden);
  winplat::PaintWindowTree(top);
  winplat::RgbImage image;
  ASSERT_TRUE(winplat::ComposeWindow(top, &image));
  EXPECT_EQ(image.At(2, 2), kRed);  // the hidden child is not drawn
  EXPECT_EQ(image.At(20, 20), kGreen);
  EXPECT_EQ(image.At(45, 45), kBlue);  // created later: on top
  EXPECT_EQ(image.At(99, 99), kBlue);  // cut at the parent's edge

  // Raised, the lower one comes on top where they overlap.
  SetWindowPos(lower, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  // No repaint is needed: each child keeps its own surface and just the stacking order has
  // changed.
  ASSERT_TRUE(winplat::ComposeWindow(top, &image));
  EXPECT_EQ(image.At(45, 45), kGreen);
  EXPECT_FALSE(winplat::ComposeWindow(nullptr, &image));
}

// Paints like the other test windows but leaves the rest to the MDI child procedure, which handles
// activation, maximising and closing.
LRESULT CALLBACK ChildFrameProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_PAINT) return SolidProc(hwnd, message, wparam, lparam);
  return DefMDIChildProcA(hwnd, message, wparam, lparam);
}

// A frame whose client area is filled by an MDI client with two overlapping children. The second
// is created last and so starts active and on top.
class MdiPictures : public Compose {
 protected:
  void SetUp() override {
    // Comes first because the frame made below needs the class registered there.
    Compose::SetUp();
    WNDCLASSA wc{};
    wc.lpfnWndProc = ChildFrameProc;
    wc.lpszClassName = "ComposeChildFrame";
    RegisterClassA(&wc);
    frame_ = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 0, 400, 300, nullptr, kRed);
    CLIENTCREATESTRUCT ccs{nullptr, 0xFF00};
    RECT area{};
    GetClientRect(frame_, &area);
    client_ = CreateWindowExA(WS_EX_CLIENTEDGE, "MDIClient", "", WS_CHILD | WS_VISIBLE, 0, 0, area.right,
                              area.bottom, frame_, nullptr, nullptr, &ccs);
    // The children and the MDI client are not put in made_, as they go when the frame is
    // destroyed.
    first_ = Child("Window1", 10, 10, kGreen);
    second_ = Child("Window2", 60, 40, kBlue);
  }
  HWND Child(const char* title, int x, int y, COLORREF colour) {
    MDICREATESTRUCTA mcs{"ComposeChildFrame", title, nullptr, x, y, 200, 150, WS_VISIBLE, 0};
    HWND child =
        reinterpret_cast<HWND>(SendMessageA(client_, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
    SetWindowLongPtrA(child, GWLP_USERDATA, static_cast<LONG_PTR>(colour));
    InvalidateRect(child, nullptr, TRUE);
    return child;
  }
  // A point of a window's client area in the frame's picture.
  POINT InFrame(HWND hwnd, int x, int y) const {
    POINT p{x, y};
    // Going through screen coordinates takes in the borders of the child, the MDI client and the
    // frame. Subtracting the frame's corner then gives a point in its picture.
    ClientToScreen(hwnd, &p);
    RECT frame{};
    GetWindowRect(frame_, &frame);
    return POINT{p.x - frame.left, p.y - frame.top};
  }
  winplat::RgbImage Picture() {
    winplat::PaintWindowTree(frame_);
    winplat::RgbImage image;
    // An EXPECT, because ASSERT needs a function that returns void.
    EXPECT_TRUE(winplat::ComposeWindow(frame_, &image));
    return image;
  }
  HWND frame_ = nullptr, client_ = nullptr, first_ = nullptr, second_ = nullptr;
};

TEST_F(MdiPictures, TheActiveChildIsOnTopWithTheActiveCaption) {
  // The first child spans 10 to 210 across and 10 to 160 down in the MDI client, so this point
  // near the second's corner lies in both.
  const POINT overlap = InFrame(second_, 10, 10);  // inside both children
  winplat::RgbImage image = Picture();
  EXPECT_EQ(image.At(overlap.x, overlap.y), kBlue);
  RECT caption{};
  GetWindowRect(second_, &caption);
  RECT frame{};
  GetWindowRect(frame_, &frame);
  // 8 right and 6 down from the child's corner falls on its caption. The same offset is used for
  // the frame in the next test.
  const POINT title{caption.left - frame.left + 8, caption.top - frame.top + 6};
  EXPECT_EQ(image.At(title.x, title.y), GetSysColor(COLOR_ACTIVECAPTION));

  SendMessageA(client_, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(first_), 0);
  image = Picture();
  EXPECT_EQ(image.At(overlap.x, overlap.y), kGreen);
  EXPECT_EQ(image.At(title.x, title.y), kGreen) << "the first child now covers the second's caption";
  // 60 + 150 plus the second child's border is past 210, where the first child ends, so the second
  // still shows here.
  const POINT other = InFrame(second_, 150, 120);  // the second's part outside the first
  EXPECT_EQ(image.At(other.x, other.y), kBlue);
  // The comparison gives an empty string when the pictures match, otherwise a message that the
  // failure prints.
  EXPECT_EQ(
      winplat::CompareWithGolden(image, SCANDESK_SOURCE_DIR "/platform/win/paint/golden/mdi_children.png"),
      "");
}

// While a modal dialog has the keyboard, the frame and its active page
// window both show inactive captions; back to the frame, both are active.
TEST_F(MdiPictures, TheActiveChildsCaptionTurnsInactiveWithItsFrameBehindADialog) {
  RECT child{}, frame{};
  GetWindowRect(second_, &child);
  GetWindowRect(frame_, &frame);
  const POINT child_caption{child.left - frame.left + 8, child.top - frame.top + 6};
  const POINT frame_caption{8, 6};
  winplat::RgbImage image = Picture();
  // The starting state is asserted, or the inactive colours below could prove nothing.
  ASSERT_EQ(image.At(frame_caption.x, frame_caption.y), GetSysColor(COLOR_ACTIVECAPTION));
  ASSERT_EQ(image.At(child_caption.x, child_caption.y), GetSysColor(COLOR_ACTIVECAPTION));

  // Disabling the owner is what a modal dialog does while it is up.
  EnableWindow(frame_, FALSE);
  HWND dialog =
      CreateWindowExA(WS_EX_DLGMODALFRAME, "ComposeSolid", "Dialog", WS_POPUP | WS_CAPTION | WS_VISIBLE, 100,
                      100, 120, 80, frame_, nullptr, nullptr, nullptr);
  // Made without Make, so it is added by hand for TearDown, which skips it if the test has already
  // destroyed it.
  made_.push_back(dialog);
  ASSERT_EQ(GetActiveWindow(), dialog);
  // The dialog is an owned popup and not a child window, so it does not appear in the frame's
  // picture and cannot hide the captions.
  image = Picture();
  EXPECT_EQ(image.At(frame_caption.x, frame_caption.y), GetSysColor(COLOR_INACTIVECAPTION));
  EXPECT_EQ(image.At(child_caption.x, child_caption.y), GetSysColor(COLOR_INACTIVECAPTION))
      << "the page window's caption stayed active behind the dialog";
  EXPECT_EQ(winplat::CompareWithGolden(
                image, SCANDESK_SOURCE_DIR "/platform/win/paint/golden/mdi_behind_dialog.png"),
            "");

  // Enabled before the dialog goes, as a disabled window is not a proper target for activation.
  EnableWindow(frame_, TRUE);
  DestroyWindow(dialog);
  SetActiveWindow(frame_);
  image = Picture();
  EXPECT_EQ(image.At(frame_caption.x, frame_caption.y), GetSysColor(COLOR_ACTIVECAPTION));
  EXPECT_EQ(image.At(child_caption.x, child_caption.y), GetSysColor(COLOR_ACTIVECAPTION));
}

TEST_F(MdiPictures, ACaptionsButtonsMaximiseRestoreAndClose) {
  // Sends a press and a release at a caption button: 0 is close and 1 is maximise.
  auto click = [&](HWND child, int button) {
    // The caption's buttons from the right: close, maximise, minimise.
    RECT r{}, frame{};
    GetWindowRect(child, &r);
    GetWindowRect(frame_, &frame);
    // Half a button, 8 pixels, inside the 4 pixel border: close is hit 12 pixels from the right
    // edge and maximise 12 + 18 - 2 = 28.
    const int x = r.right - frame.left - 4 - 8 - button * 18 + (button > 0 ? 2 : 0);
    const int y = r.top - frame.top + 4 + 9;
    // Both are posted to the frame, in coordinates from its corner. Nothing happens until the loop
    // below dispatches them.
    winplat::PostPointer(frame_, WM_LBUTTONDOWN, x, y);
    winplat::PostPointer(frame_, WM_LBUTTONUP, x, y);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  };
  click(second_, 1);
  EXPECT_TRUE(IsZoomed(second_));
  RECT area{}, inside{};
  GetClientRect(client_, &area);
  GetClientRect(second_, &inside);
  // A maximised child fills the MDI client with its own client area, which pushes its border and
  // caption outside.
  EXPECT_EQ(inside.right, area.right);
  EXPECT_EQ(inside.bottom, area.bottom);
  // Maximised, its caption is out of sight: the Window menu's Restore (the
  // client's restore) brings it back.
  SendMessageA(client_, WM_MDIRESTORE, reinterpret_cast<WPARAM>(second_), 0);
  EXPECT_FALSE(IsZoomed(second_));
  GetClientRect(second_, &inside);
  EXPECT_LT(inside.right, area.right);
  click(second_, 0);
  EXPECT_FALSE(IsWindow(second_));
  // With the second child closed, the first must take over as the active one.
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(client_, WM_MDIGETACTIVE, 0, 0)), first_);
}

TEST_F(Compose, AScrolledViewShowsItsScrollBars) {
  HWND top = Make(WS_POPUP | WS_VISIBLE, 0, 0, 0, 200, 150, nullptr, kRed);
  HWND view = Make(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, 0, 0, 0, 200, 150, top, kGreen);
  // Range 0 to 999 with a page of 100 allows positions up to 999 - 100 + 1 = 900, so 450 puts the
  // thumb in the middle.
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 999, 100, 450, 0};
  SetScrollInfo(view, SB_VERT, &info, TRUE);
  SetScrollInfo(view, SB_HORZ, &info, TRUE);
  RECT client{};
  GetClientRect(view, &client);
  // Each bar takes its size from the client area, the vertical one from the width and the
  // horizontal one from the height.
  EXPECT_EQ(client.right, 200 - winplat::look::kScrollBarSize);
  EXPECT_EQ(client.bottom, 150 - winplat::look::kScrollBarSize);
  winplat::PaintWindowTree(top);
  winplat::RgbImage image;
  ASSERT_TRUE(winplat::ComposeWindow(top, &image));
  EXPECT_EQ(image.At(100, 70), kGreen);
  EXPECT_EQ(image.At(187, 3), GetSysColor(COLOR_BTNFACE)) << "the up arrow's button";
  // Where the two bars meet, neither draws, and the square has the face colour.
  EXPECT_EQ(image.At(199 - 8, 149 - 8), GetSysColor(COLOR_BTNFACE)) << "the corner";
  EXPECT_EQ(
      winplat::CompareWithGolden(image, SCANDESK_SOURCE_DIR "/platform/win/paint/golden/scrolled_view.png"),
      "");
  // Scrolled to the end, the thumb moves down.
  info.fMask = SIF_POS;
  // The last position that still shows a full page. With just SIF_POS in the mask, range and page
  // stay as set.
  info.nPos = 900;
  SetScrollInfo(view, SB_VERT, &info, TRUE);
  winplat::RgbImage after;
  // Not repainted first: scroll bars belong to the frame, which is drawn afresh from the window's
  // state on each composition.
  ASSERT_TRUE(winplat::ComposeWindow(top, &after));
  EXPECT_NE(after.pixels, image.pixels);
}

// A 4 x 4 test icon: yellow with a clear (masked) top left pixel and a dark
// blue bottom right one.
bool TestIconPixels(HICON icon, winplat::IconImage* image) {
  // Knows just the one made-up handle. Any other is reported as having no picture.
  if (icon != reinterpret_cast<HICON>(static_cast<INT_PTR>(0x777))) return false;
  image->width = 4;
  image->height = 4;
  image->pixels.assign(16, 0xFFFFFF00);
  // Pixels are 0xAARRGGBB in rows from the top, so alpha 0 makes this one clear. Index 15 is
  // column 3 of row 3.
  image->pixels[0] = 0x00000000;
  image->pixels[15] = 0xFF000080;
  return true;
}

TEST_F(Compose, IconButtonsAndIconStaticsShowTheirIconMaskedAndDisabledGrey) {
  constexpr COLORREF kYellow = RGB(255, 255, 0);
  // The source is shared by the whole process, so it is taken away again at the end of the test.
  winplat::SetIconSource(&TestIconPixels);
  HICON icon = reinterpret_cast<HICON>(static_cast<INT_PTR>(0x777));
  HWND top = Make(WS_POPUP | WS_VISIBLE, 0, 0, 0, 120, 60, nullptr, kGreen);
  HWND button = CreateWindowExA(0, WC_BUTTONA, "Text", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | BS_ICON, 10,
                                10, 40, 30, top, nullptr, nullptr, nullptr);
  HWND picture = CreateWindowExA(0, WC_STATICA, "", WS_CHILD | WS_VISIBLE | SS_ICON, 70, 10, 20, 20, top,
                                 nullptr, nullptr, nullptr);
  SendMessageA(button, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
  SendMessageA(picture, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
  winplat::PaintWindowTree(top);
  winplat::RgbImage image;
  ASSERT_TRUE(winplat::ComposeWindow(top, &image));
  // The button's face is 40 x 30 at (10, 10): the icon stands in its middle.
  const COLORREF face = winplat::look::Sys(COLOR_BTNFACE);
  // The 4 x 4 icon starts at (40 - 4) / 2 = 18 and (30 - 4) / 2 = 13 within the button, and its
  // clear first pixel shows the face.
  EXPECT_EQ(image.At(10 + 18, 10 + 13), face) << "masked";
  EXPECT_EQ(image.At(10 + 19, 10 + 13), kYellow);
  EXPECT_EQ(image.At(10 + 21, 10 + 16), RGB(0, 0, 0x80));
  // One pixel to the right of the icon, which shows that it is not stretched.
  EXPECT_EQ(image.At(10 + 22, 10 + 13), face);
  int yellow_on_button = 0;
  for (int y = 10; y < 40; ++y) {
    for (int x = 10; x < 50; ++x) yellow_on_button += image.At(x, y) == kYellow ? 1 : 0;
  }
  // 16 pixels less the clear one and the dark blue one.
  EXPECT_EQ(yellow_on_button, 14) << "the icon replaces the text";
  // The static shows its icon from its own top left corner, and the clear pixel has the face
  // colour, not the parent's green.
  EXPECT_EQ(image.At(70, 10), face) << "masked";
  EXPECT_EQ(image.At(71, 10), kYellow);
  EXPECT_EQ(image.At(73, 13), RGB(0, 0, 0x80));

  // Disabled: only the dark pixel stays, in the shadow colour over a highlight.
  EnableWindow(button, FALSE);
  winplat::PaintWindowTree(top);
  ASSERT_TRUE(winplat::ComposeWindow(top, &image));
  // The light yellow pixels vanish into the face when disabled.
  EXPECT_EQ(image.At(10 + 19, 10 + 13), face);
  EXPECT_EQ(image.At(10 + 21, 10 + 16), winplat::look::Sys(COLOR_BTNSHADOW));
  // The highlight lies one pixel right and down of the dark pixel, just outside the icon's own
  // square.
  EXPECT_EQ(image.At(10 + 22, 10 + 17), winplat::look::Sys(COLOR_BTNHIGHLIGHT));
  winplat::SetIconSource(nullptr);
  HDC dc = GetDC(top);
  EXPECT_FALSE(DrawIcon(dc, 0, 0, icon)) << "no source, no icon";
  ReleaseDC(top, dc);
}

}  // namespace
