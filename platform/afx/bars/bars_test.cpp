// Toolbar and status bar on a frame: layout along the frame's edges, button
// and pane state from update handlers during idle, clicks sent as commands,
// tooltips asked of the frame, the message pane, and the wait cursor.
#include <afx/afx.h>
#include <afx/control_bars.h>
#include <afx/toolbar_resource.h>
#include <afx/wnd_messages.h>
#include <win/control_input.h>
#include <win/display.h>
#include <win/gdi_surface.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

enum : UINT { ID_OPEN = 57601, ID_ZOOM = 32782, ID_GRAY = 32795, ID_NONE = 32790, ID_UNTIPPED = 32700 };

const UINT kButtons[] = {ID_OPEN, 0, ID_ZOOM, ID_GRAY, ID_NONE, ID_UNTIPPED};

// The toolbar's bitmap: one 32 by 32 image for each of the five buttons.
// Image n is a square of its own dark colour in a black frame from (8, 8) to
// (23, 23), with a white pixel at (16, 16), on the face grey.
constexpr int kImages = 5;
constexpr std::uint32_t kImageColours[kImages] = {0x800000, 0x008000, 0x000080, 0x808000, 0x800080};

const std::vector<std::uint32_t>& Bitmap() {
  static const std::vector<std::uint32_t> bitmap = [] {
    constexpr int kWidth = 32 * kImages;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth) * 32, 0xC0C0C0);
    for (int n = 0; n < kImages; ++n) {
      for (int y = 8; y < 24; ++y) {
        for (int x = 8; x < 24; ++x) {
          const bool frame = x == 8 || y == 8 || x == 23 || y == 23;
          pixels[static_cast<std::size_t>(y) * kWidth + n * 32 + x] = frame ? 0x000000 : kImageColours[n];
        }
      }
      pixels[static_cast<std::size_t>(16) * kWidth + n * 32 + 16] = 0xFFFFFF;
    }
    return pixels;
  }();
  return bitmap;
}

const AFX_TOOLBAR_RESOURCE kToolbars[] = {{128, 32, 32, kButtons, 6, Bitmap().data(), kImages}};
const UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM};

// A frame with the program's kind of handlers: one command always enabled,
// one that an update handler enables on demand, one checked, one without any
// handler; tooltips from a table, refusing ids outside it.
class Frame : public CWnd {
 public:
  std::vector<UINT> commands;
  bool zoom_enabled = false;
  bool gray_checked = true;
  std::vector<UINT> tips_asked;

  void OnOpen() { commands.push_back(ID_OPEN); }
  void OnZoom() { commands.push_back(ID_ZOOM); }
  void OnGray() { commands.push_back(ID_GRAY); }
  void OnUntipped() { commands.push_back(ID_UNTIPPED); }
  void OnUpdateZoom(CCmdUI* ui) { ui->Enable(zoom_enabled); }
  void OnUpdateGray(CCmdUI* ui) { ui->SetCheck(gray_checked ? 1 : 0); }
  // As the program's main frame answers: both requests, every id, those
  // outside its table left unanswered.
  BOOL OnToolTipText(UINT, NMHDR* header, LRESULT* result) {
    const UINT id = static_cast<UINT>(header->idFrom);
    tips_asked.push_back(id);
    const char* text = id == ID_OPEN ? "Open a page file" : id == ID_ZOOM ? "Zoom in" : nullptr;
    if (!text) return FALSE;
    if (header->code == TTN_NEEDTEXTA) {
      auto* request = reinterpret_cast<TOOLTIPTEXTA*>(header);
      // One answer in the record's own field, the other by pointing at text.
      if (id == ID_OPEN) {
        std::snprintf(request->szText, sizeof request->szText, "%s", text);
      } else {
        request->lpszText = const_cast<char*>(text);
      }
    } else {
      auto* request = reinterpret_cast<TOOLTIPTEXTW*>(header);
      ::MultiByteToWideChar(CP_ACP, 0, text, -1, request->szText, 80);
      request->szText[79] = 0;
    }
    *result = 0;
    return TRUE;
  }
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    notify_codes.push_back(reinterpret_cast<NMHDR*>(lParam)->code);
    return CWnd::OnNotify(wParam, lParam, result);
  }
  std::vector<UINT> notify_codes;
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Frame, CWnd)
ON_COMMAND(ID_OPEN, OnOpen)
ON_COMMAND(ID_ZOOM, OnZoom)
ON_COMMAND(ID_GRAY, OnGray)
ON_COMMAND(ID_UNTIPPED, OnUntipped)
ON_UPDATE_COMMAND_UI(ID_ZOOM, OnUpdateZoom)
ON_UPDATE_COMMAND_UI(ID_GRAY, OnUpdateGray)
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 0, 0xFFFF, OnToolTipText)
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTW, 0, 0xFFFF, OnToolTipText)
END_MESSAGE_MAP()

class App : public CWinApp {
 public:
  App() : CWinApp("BarsTest") {}
};

LPARAM At(const CRect& r) {
  return MAKELPARAM(r.left + r.Width() / 2, r.top + r.Height() / 2);
}

class BarsTest : public testing::Test {
 protected:
  void SetUp() override {
    AfxRegisterToolBarResources(kToolbars, 1);
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "Frame", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr));
    app.m_pMainWnd = &frame;
    ASSERT_TRUE(toolbar.Create(&frame, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS));
    ASSERT_TRUE(toolbar.LoadToolBar(128));
    ASSERT_TRUE(status.Create(&frame));
    ASSERT_TRUE(status.SetIndicators(kIndicators, 3));
    ASSERT_TRUE(pane.CreateEx(0, nullptr, "pane", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, frame.m_hWnd,
                              reinterpret_cast<HMENU>(static_cast<UINT_PTR>(AFX_IDW_PANE_FIRST))));
    winplat::ResetKeyboardState();
  }
  void TearDown() override {
    app.m_pMainWnd = nullptr;
    frame.DestroyWindow();
  }
  void Idle() { app.OnIdle(0); }
  void Click(int index) {
    CRect r;
    toolbar.GetItemRect(index, r);
    toolbar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(r));
    toolbar.SendMessage(WM_LBUTTONUP, 0, At(r));
  }

  App app;
  Frame frame;
  CToolBar toolbar;
  CStatusBar status;
  CWnd pane;
};

TEST_F(BarsTest, BarsAreChildWindowsWithTheirIdsAndLayAlongTheFrame) {
  EXPECT_EQ(::GetDlgItem(frame, AFX_IDW_TOOLBAR), toolbar.m_hWnd);
  EXPECT_EQ(::GetDlgItem(frame, AFX_IDW_STATUS_BAR), status.m_hWnd);
  EXPECT_EQ(toolbar.GetCount(), 6);
  EXPECT_EQ(toolbar.GetItemID(1), 0u);
  EXPECT_EQ(toolbar.GetButtonStyle(1), static_cast<UINT>(TBBS_SEPARATOR));
  EXPECT_EQ(toolbar.CommandToIndex(ID_GRAY), 3);
  EXPECT_FALSE(toolbar.LoadToolBar(999)) << "no such toolbar resource";

  frame.RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, AFX_IDW_PANE_FIRST);
  CRect tb, sb, rest;
  toolbar.GetWindowRect(tb);
  status.GetWindowRect(sb);
  pane.GetWindowRect(rest);
  EXPECT_EQ(tb.top, 0);
  EXPECT_EQ(tb.Width(), 640);
  EXPECT_EQ(tb.Height(), 38 + 4) << "32-pixel images make 39 by 38 buttons";
  EXPECT_EQ(sb.bottom, 480);
  EXPECT_EQ(rest, CRect(0, tb.bottom, 640, sb.top));

  // A hidden bar (View > Toolbar off) gives its room to the pane.
  ::ShowWindow(toolbar, SW_HIDE);
  CRect query;
  frame.RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, AFX_IDW_PANE_FIRST,
                       CWnd::reposQuery, query);
  EXPECT_EQ(query, CRect(0, 0, 640, sb.top));
  pane.GetWindowRect(rest);
  EXPECT_EQ(rest.top, tb.bottom) << "a query moves nothing";
}

TEST_F(BarsTest, IdleUpdateSetsButtonStateAndClicksSendCommands) {
  Idle();
  EXPECT_FALSE(toolbar.GetButtonStyle(0) & TBBS_DISABLED) << "a command handler enables";
  EXPECT_TRUE(toolbar.GetButtonStyle(2) & TBBS_DISABLED) << "its update handler disables";
  EXPECT_TRUE(toolbar.GetButtonStyle(3) & TBBS_CHECKED);
  EXPECT_TRUE(toolbar.GetButtonStyle(4) & TBBS_DISABLED) << "no handler at all";

  Click(0);
  Click(2);
  Click(4);
  EXPECT_EQ(frame.commands, (std::vector<UINT>{ID_OPEN}));

  frame.zoom_enabled = true;
  frame.gray_checked = false;
  Idle();
  EXPECT_FALSE(toolbar.GetButtonStyle(2) & TBBS_DISABLED);
  EXPECT_FALSE(toolbar.GetButtonStyle(3) & TBBS_CHECKED);
  Click(2);
  EXPECT_EQ(frame.commands, (std::vector<UINT>{ID_OPEN, ID_ZOOM}));

  // Disabled since the last idle update: the click asks again and sends nothing.
  frame.zoom_enabled = false;
  Click(2);
  EXPECT_EQ(frame.commands, (std::vector<UINT>{ID_OPEN, ID_ZOOM}));
  EXPECT_TRUE(toolbar.GetButtonStyle(2) & TBBS_DISABLED);

  // Pressed on one button and released on another: nothing.
  CRect a, b;
  toolbar.GetItemRect(0, a);
  toolbar.GetItemRect(3, b);
  toolbar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(a));
  toolbar.SendMessage(WM_LBUTTONUP, 0, At(b));
  EXPECT_EQ(frame.commands.size(), 2u);
  // A hidden toolbar is not updated.
  frame.zoom_enabled = true;
  ::ShowWindow(toolbar, SW_HIDE);
  Idle();
  EXPECT_TRUE(toolbar.GetButtonStyle(2) & TBBS_DISABLED);
}

// Each button shows its own image from the bitmap, set in its place as its
// state draws it.
TEST_F(BarsTest, ButtonsShowTheirImagesAsTheirStateDrawsThem) {
  Idle();
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
  const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
  const COLORREF highlight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
  auto picture = [&] {
    toolbar.Invalidate();
    toolbar.UpdateWindow();
    winplat::RgbImage image;
    EXPECT_TRUE(winplat::SnapshotWindow(toolbar, &image));
    return image;
  };
  auto colour_of = [](int image) {
    const std::uint32_t rgb = kImageColours[image];
    return RGB(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF);
  };
  auto count = [](const winplat::RgbImage& image, COLORREF colour) {
    int n = 0;
    for (COLORREF pixel : image.pixels) n += pixel == colour;
    return n;
  };
  // Where a button's image starts: centred, set in by `shift` pixels.
  auto origin = [&](int index, int shift) {
    CRect r;
    toolbar.GetItemRect(index, r);
    return CPoint(r.left + (r.Width() - 32) / 2 + shift, r.top + (r.Height() - 32) / 2 + shift);
  };

  struct Case {
    const char* what;
    int index;
    int image;
    int shift;
  };
  // The separator takes no image, so the last button shows the fifth.
  const Case shown[] = {{"enabled", 0, 0, 0}, {"enabled after a separator", 5, 4, 0}, {"checked", 3, 2, 1}};
  winplat::RgbImage image = picture();
  for (const Case& c : shown) {
    SCOPED_TRACE(c.what);
    const CPoint o = origin(c.index, c.shift);
    EXPECT_EQ(count(image, colour_of(c.image)), 14 * 14 - 1) << "the image's own colour, once";
    EXPECT_EQ(image.At(o.x + 12, o.y + 12), colour_of(c.image));
    EXPECT_EQ(image.At(o.x + 8, o.y + 8), RGB(0, 0, 0));
    EXPECT_EQ(image.At(o.x + 16, o.y + 16), RGB(255, 255, 255));
  }
  // The images' grey lets the face show: plain, or dithered when checked.
  EXPECT_EQ(image.At(origin(0, 0).x + 7, origin(0, 0).y + 7), face);
  const CPoint checked = origin(3, 1);
  EXPECT_NE(image.At(checked.x + 4, checked.y + 4), image.At(checked.x + 5, checked.y + 4));

  // Disabled buttons (one by its update handler, one without a handler):
  // the image's dark shapes in the shadow colour over a highlight one pixel
  // below and right; none of its own colours.
  for (int index : {2, 4}) {
    const CPoint o = origin(index, 0);
    const int n = index - 1;
    EXPECT_EQ(count(image, colour_of(n)), 0) << index;
    EXPECT_EQ(image.At(o.x + 8, o.y + 8), shadow) << index;
    EXPECT_EQ(image.At(o.x + 12, o.y + 12), shadow) << index;
    EXPECT_EQ(image.At(o.x + 24, o.y + 24), highlight) << index;
    EXPECT_EQ(image.At(o.x + 7, o.y + 7), face) << index;
  }

  // Held down, the image moves one pixel right and down.
  CRect open;
  toolbar.GetItemRect(0, open);
  toolbar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(open));
  image = picture();
  const CPoint held = origin(0, 1);
  EXPECT_EQ(image.At(held.x + 8, held.y + 8), RGB(0, 0, 0));
  EXPECT_EQ(image.At(held.x + 16, held.y + 16), RGB(255, 255, 255));
  EXPECT_EQ(count(image, colour_of(0)), 14 * 14 - 1);
  toolbar.SendMessage(WM_LBUTTONUP, 0, At(open));
}

TEST_F(BarsTest, TooltipsAskTheFrame) {
  auto hover = [&](int index) {
    CRect r;
    toolbar.GetItemRect(index, r);
    toolbar.SendMessage(WM_MOUSEMOVE, 0, At(r));
    return std::string(toolbar.GetCurrentTip().GetString());
  };
  EXPECT_EQ(hover(0), "Open a page file") << "answered in the record's text field";
  EXPECT_EQ(hover(0), "Open a page file");
  EXPECT_EQ(hover(2), "Zoom in") << "answered by pointing at the frame's text";
  EXPECT_EQ(hover(5), "") << "an id the frame leaves unanswered";
  EXPECT_EQ(hover(1), "") << "a separator has no tip";
  EXPECT_EQ(frame.tips_asked, (std::vector<UINT>{ID_OPEN, ID_ZOOM, ID_UNTIPPED}))
      << "asked once per button entered";

  EXPECT_EQ(frame.notify_codes, (std::vector<UINT>(3, TTN_NEEDTEXTA))) << "the toolbar asks in ANSI";

  toolbar.EnableToolTips(FALSE);
  frame.tips_asked.clear();
  hover(0);
  EXPECT_TRUE(frame.tips_asked.empty()) << "tooltips off";
  toolbar.EnableToolTips(TRUE);
  EXPECT_EQ(hover(2), "Zoom in");
}

// The visible tooltip window of this thread and its text, if one is shown.
std::pair<HWND, std::string> ShownTip() {
  for (const winplat::TopLevelWindow& w : winplat::TopLevelWindowsOfThread(::GetCurrentThreadId())) {
    char name[64] = {};
    ::GetClassNameA(w.hwnd, name, sizeof name);
    if (w.visible && std::string(name) == TOOLTIPS_CLASSA) return {w.hwnd, winplat::ShownToolTipText(w.hwnd)};
  }
  return {};
}

// Runs the thread's messages until a tip is shown, for at most five seconds.
std::pair<HWND, std::string> WaitForTip() {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < end) {
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageA(&msg);
    if (ShownTip().first) break;
    ::Sleep(10);
  }
  return ShownTip();
}

TEST_F(BarsTest, RestingOnAButtonShowsItsTipInAWindowBelowIt) {
  auto move_to = [&](int index, UINT message = WM_MOUSEMOVE) {
    CRect r;
    toolbar.GetItemRect(index, r);
    toolbar.SendMessage(message, 0, At(r));
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    for (POINT& p : corners) ::ClientToScreen(toolbar.m_hWnd, &p);
    return CRect(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
  };
  const CRect open = move_to(0);
  EXPECT_EQ(ShownTip().first, nullptr) << "only after the pointer rests";
  const auto [tip, text] = WaitForTip();
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(text, "Open a page file");
  EXPECT_EQ(::GetWindow(tip, GW_OWNER), frame.m_hWnd);
  RECT place;
  ::GetWindowRect(tip, &place);
  EXPECT_EQ(place.left, open.left);
  EXPECT_GE(place.top, open.bottom) << "below the button, not over it";
  winplat::RgbImage picture;
  ASSERT_TRUE(winplat::ComposeWindow(tip, &picture));
  int ink = 0;
  for (COLORREF c : picture.pixels) ink += GetRValue(c) < 80 && GetBValue(c) < 80;
  EXPECT_GT(ink, 30) << "the tip's text is drawn";

  move_to(2);
  EXPECT_EQ(ShownTip().first, nullptr) << "another button takes the old tip away";
  EXPECT_EQ(WaitForTip().second, "Zoom in");
  move_to(2, WM_LBUTTONDOWN);
  EXPECT_EQ(ShownTip().first, nullptr) << "a press takes the tip away";
  toolbar.SendMessage(WM_LBUTTONUP, 0, 0);
  move_to(1);
  move_to(0);
  EXPECT_EQ(WaitForTip().second, "Open a page file");
  move_to(1);
  EXPECT_EQ(ShownTip().first, nullptr) << "a separator has no tip";
}

// The pointer leaving the toolbar, for another window of the frame or off
// the frame, lowers the raised button and takes its tip away.
TEST_F(BarsTest, PointerLeavingTheBarLowersItsButtonAndTakesTheTipAway) {
  frame.RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, AFX_IDW_PANE_FIRST);
  Idle();
  CRect open;
  toolbar.GetItemRect(0, open);
  RECT frame_rect{};
  ::GetWindowRect(frame.m_hWnd, &frame_rect);
  // A point of a window in the frame's own coordinates, as a display reports it.
  auto in_frame = [&](HWND window, POINT p) {
    ::ClientToScreen(window, &p);
    return POINT{p.x - frame_rect.left, p.y - frame_rect.top};
  };
  auto raised = [&] {
    toolbar.UpdateWindow();
    winplat::RgbImage image;
    EXPECT_TRUE(winplat::SnapshotWindow(toolbar, &image));
    return image.At(open.left, open.top) == ::GetSysColor(COLOR_BTNHIGHLIGHT);
  };
  auto pump = [] {
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageA(&msg);
  };
  struct Case {
    const char* what;
    std::function<void()> leave;
  };
  const Case cases[] = {
      {"onto the frame's pane",
       [&] {
         const POINT p = in_frame(pane.m_hWnd, POINT{20, 20});
         winplat::PostPointer(frame.m_hWnd, WM_MOUSEMOVE, p.x, p.y);
       }},
      {"off the frame",
       [&] {
         winplat::DisplayInput input;
         input.kind = winplat::DisplayInput::Kind::Leave;
         winplat::PostDisplayInput(frame.m_hWnd, input);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const POINT on_open = in_frame(toolbar.m_hWnd, POINT{open.CenterPoint().x, open.CenterPoint().y});
    winplat::PostPointer(frame.m_hWnd, WM_MOUSEMOVE, on_open.x, on_open.y);
    EXPECT_EQ(WaitForTip().second, "Open a page file");
    EXPECT_TRUE(raised());
    c.leave();
    pump();
    EXPECT_EQ(ShownTip().first, nullptr);
    EXPECT_EQ(toolbar.GetCurrentTip(), "");
    EXPECT_FALSE(raised());
  }
}

TEST_F(BarsTest, TheFrameAnswersWideTipRequestsAndDeclinesUnknownIds) {
  TOOLTIPTEXTW wide{};
  wide.hdr.hwndFrom = toolbar.m_hWnd;
  wide.hdr.idFrom = ID_ZOOM;
  wide.hdr.code = TTN_NEEDTEXTW;
  frame.SendMessage(WM_NOTIFY, ID_ZOOM, reinterpret_cast<LPARAM>(&wide));
  EXPECT_EQ(std::u16string(wide.szText), u"Zoom in");

  TOOLTIPTEXTA narrow{};
  narrow.hdr.hwndFrom = toolbar.m_hWnd;
  narrow.hdr.idFrom = 65535;  // the top of the range still reaches the handler
  narrow.hdr.code = TTN_NEEDTEXTA;
  frame.SendMessage(WM_NOTIFY, 65535, reinterpret_cast<LPARAM>(&narrow));
  EXPECT_EQ(frame.tips_asked, (std::vector<UINT>{ID_ZOOM, 65535}));
  EXPECT_EQ(narrow.szText[0], '\0');
}

TEST_F(BarsTest, StatusBarPanesAndTheMessagePane) {
  EXPECT_EQ(status.GetCount(), 3);
  EXPECT_EQ(status.GetItemID(1), static_cast<UINT>(ID_INDICATOR_CAPS));
  EXPECT_EQ(status.CommandToIndex(ID_INDICATOR_NUM), 2);
  EXPECT_TRUE(status.GetPaneStyle(0) & SBPS_STRETCH);
  EXPECT_EQ(std::string(status.GetPaneText(1).GetString()), "CAP");

  EXPECT_TRUE(status.SetPaneText(0, "Scanning page 3"));
  EXPECT_EQ(std::string(status.GetPaneText(0).GetString()), "Scanning page 3");
  status.SetWindowText("Ready");
  EXPECT_EQ(std::string(status.GetPaneText(0).GetString()), "Ready") << "the window text is the message pane";
  char text[16];
  EXPECT_EQ(status.GetWindowText(text, sizeof text), 5);
  EXPECT_STREQ(text, "Ready");
  EXPECT_FALSE(status.SetPaneText(3, "x")) << "no such pane";

  // Key indicators follow their keys' toggles.
  Idle();
  EXPECT_TRUE(status.GetPaneStyle(1) & SBPS_DISABLED);
  winplat::SetKeyDown(VK_CAPITAL, true);
  winplat::SetKeyDown(VK_CAPITAL, false);
  Idle();
  EXPECT_FALSE(status.GetPaneStyle(1) & SBPS_DISABLED);
  EXPECT_TRUE(status.GetPaneStyle(2) & SBPS_DISABLED);

  // The panes are drawn: the message text in the message pane.
  status.UpdateWindow();
  winplat::RgbImage image;
  ASSERT_TRUE(winplat::SnapshotWindow(status, &image));
  CRect message;
  status.GetItemRect(0, message);
  int dark = 0;
  for (int y = message.top; y < message.bottom; ++y)
    for (int x = message.left; x < message.right; ++x) dark += image.At(x, y) == RGB(0, 0, 0);
  EXPECT_GT(dark, 10);
}

TEST(WaitCursor, NestsAndRestoresTheArrow) {
  HCURSOR arrow = ::LoadCursorA(nullptr, IDC_ARROW);
  HCURSOR wait = ::LoadCursorA(nullptr, IDC_WAIT);
  ASSERT_NE(arrow, nullptr);
  ASSERT_NE(wait, nullptr);
  EXPECT_EQ(::LoadCursorA(nullptr, MAKEINTRESOURCEA(1)), nullptr);
  ::SetCursor(arrow);
  CWinApp app("WaitTest");
  {
    CWaitCursor outer;
    EXPECT_EQ(::GetCursor(), wait);
    app.BeginWaitCursor();
    app.EndWaitCursor();
    EXPECT_EQ(::GetCursor(), wait) << "the outer wait goes on";
  }
  EXPECT_EQ(::GetCursor(), arrow);
  app.EndWaitCursor();
  app.BeginWaitCursor();
  EXPECT_EQ(::GetCursor(), wait) << "an unmatched end does not eat the next begin";
  app.EndWaitCursor();
  EXPECT_EQ(::GetCursor(), arrow);
}

}  // namespace
