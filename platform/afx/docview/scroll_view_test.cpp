// A scroll view inside a plain frame: its bars follow the sizes it is given
// and the scroll codes move it within them.
#include <afx/afx.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Draws nothing, because the tests read just the bars and the scroll position. The runtime class
// lets the frame create the view itself from the context in SetUp.
class PageView : public CScrollView {
  DECLARE_DYNCREATE(PageView)

 public:
  void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(PageView, CScrollView)

class ScrollViewTest : public ::testing::Test {
 protected:
  // The view is created inside the frame's Create, which takes the class from the context, so it
  // can be looked up by its pane id straight afterwards. The scroll sizes are set before the frame
  // is sized because the scroll bars take room from the client area that SizeFrameForView
  // measures.
  void SetUp() override {
    frame_ = new CFrameWnd;
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(PageView);
    ASSERT_TRUE(frame_->Create(nullptr, "Frame", WS_OVERLAPPEDWINDOW, RECT{0, 0, 600, 400}, nullptr, nullptr,
                               0, &context));
    view_ = static_cast<PageView*>(frame_->GetDescendantWindow(AFX_IDW_PANE_FIRST));
    ASSERT_NE(view_, nullptr);
    // 600 x 400 of client area: total 2000 x 1000, page 300 x 200, line 10 x 20.
    view_->SetScrollSizes(MM_TEXT, SIZE{2000, 1000}, SIZE{300, 200}, SIZE{10, 20});
    SizeFrameForView(600, 400);
  }
  // Sizes the frame so that the view's client area (inside the frame, its
  // edge and its scroll bars) is width x height.
  void SizeFrameForView(int width, int height) {
    // Each pass corrects the frame by the difference between the wanted and the present client
    // area: a client 580 wide with 600 wanted widens the frame by 20. A second pass is needed
    // because the first move may itself show or hide a scroll bar and so change the client area
    // again.
    for (int pass = 0; pass < 2; ++pass) {
      RECT frame{}, client{};
      frame_->GetWindowRect(&frame);
      view_->GetClientRect(&client);
      frame_->MoveWindow(0, 0, frame.right - frame.left + width - client.right,
                         frame.bottom - frame.top + height - client.bottom);
    }
  }
  void TearDown() override {
    // Without a view hwnd() is null and nothing is destroyed. The frame is not deleted here, since
    // it deletes itself once its window is gone.
    if (::IsWindow(hwnd())) frame_->DestroyWindow();
  }
  HWND hwnd() const { return view_ ? view_->m_hWnd : nullptr; }
  SCROLLINFO Bar(int bar) {
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    EXPECT_TRUE(::GetScrollInfo(hwnd(), bar, &info));
    return info;
  }

  CFrameWnd* frame_ = nullptr;
  PageView* view_ = nullptr;
};

TEST_F(ScrollViewTest, BarsCoverTheTotalWithTheClientAreaAsPage) {
  RECT client{};
  view_->GetClientRect(&client);
  EXPECT_EQ(client.right, 600);
  RECT pane{}, frame_client{};
  view_->GetWindowRect(&pane);
  frame_->GetClientRect(&frame_client);
  EXPECT_EQ(pane.right - pane.left, frame_client.right);  // the pane fills the frame
  SCROLLINFO h = Bar(SB_HORZ);
  EXPECT_EQ(h.nMin, 0);
  // The range includes both ends, so a total of 2000 ends at 1999.
  EXPECT_EQ(h.nMax, 1999);
  // The page of the bar is the visible width, not the 300 given to SetScrollSizes; that size is
  // the step of a page scroll.
  EXPECT_EQ(h.nPage, 600u);
  SCROLLINFO v = Bar(SB_VERT);
  EXPECT_EQ(v.nMax, 999);
  EXPECT_EQ(v.nPage, 400u);
  EXPECT_EQ(view_->GetTotalSize().cx, 2000);
  // A smaller total than the client area needs no bar.
  view_->SetScrollSizes(MM_TEXT, SIZE{100, 100});
  EXPECT_FALSE(view_->GetStyle() & (WS_HSCROLL | WS_VSCROLL));
}

// One row of the table: the position is set to start, then code is sent with thumb in the high
// word of wParam, as WM_VSCROLL carries it. The thumb counts just for the two thumb codes.
struct ScrollCase {
  const char* name;
  UINT code;
  UINT thumb;
  int start;
  int expected;
};

class ScrollCodes : public ScrollViewTest, public ::testing::WithParamInterface<ScrollCase> {};

// With a line of 20 and a page of 200, a line down goes from 100 to 120 and a page down from 100
// to 300. From 500 a page down would reach 700 and stops at 600; from 150 a page up would reach
// -50 and stops at 0.
TEST_P(ScrollCodes, MoveTheVerticalPositionWithinItsLimit) {
  const ScrollCase& c = GetParam();
  view_->ScrollToPosition(POINT{0, c.start});
  view_->SendMessage(WM_VSCROLL, MAKEWPARAM(c.code, c.thumb), 0);
  EXPECT_EQ(view_->GetScrollPosition().y, c.expected);
  EXPECT_EQ(view_->GetScrollPosition().x, 0);  // the other bar stays
}

// The vertical limit is 999 - 400 + 1 = 600.
INSTANTIATE_TEST_SUITE_P(Table, ScrollCodes,
                         ::testing::Values(ScrollCase{"LineDown", SB_LINEDOWN, 0, 100, 120},
                                           ScrollCase{"LineUpAtTop", SB_LINEUP, 0, 0, 0},
                                           ScrollCase{"PageDown", SB_PAGEDOWN, 0, 100, 300},
                                           ScrollCase{"PageDownStopsAtLimit", SB_PAGEDOWN, 0, 500, 600},
                                           ScrollCase{"PageUp", SB_PAGEUP, 0, 150, 0},
                                           ScrollCase{"Thumb", SB_THUMBPOSITION, 444, 0, 444},
                                           ScrollCase{"ThumbTrackBeyond", SB_THUMBTRACK, 900, 0, 600},
                                           ScrollCase{"Top", SB_TOP, 0, 300, 0},
                                           ScrollCase{"Bottom", SB_BOTTOM, 0, 0, 600},
                                           ScrollCase{"EndScrollChangesNothing", SB_ENDSCROLL, 0, 250, 250}),
                         [](const ::testing::TestParamInfo<ScrollCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(ScrollViewTest, ScrollStateRoundTripsAndSurvivesAResize) {
  view_->ScrollToPosition(POINT{1500, 300});
  EXPECT_EQ(view_->GetScrollPosition().x, 1400);  // 1999 - 600 + 1
  EXPECT_EQ(view_->GetScrollPosition().y, 300);
  // SIF_POS alone changes the position and leaves range and page as they are, which the check of
  // nMax below confirms.
  SCROLLINFO set{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 250, 0};
  view_->SetScrollInfo(SB_VERT, &set);
  SCROLLINFO got{};
  ASSERT_TRUE(view_->GetScrollInfo(SB_VERT, &got));
  EXPECT_EQ(got.nPos, 250);
  EXPECT_EQ(got.nMax, 999);
  SizeFrameForView(600, 900);  // the view now shows the whole height
  EXPECT_EQ(Bar(SB_VERT).nPage, 900u);
  EXPECT_EQ(view_->GetScrollPosition().y, 100);  // clamped to 999 - 900 + 1
}

}  // namespace
