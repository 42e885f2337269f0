/*
 * Sets scroll bar state through the Win32 calls and reads it back, checking how positions and
 * pages are clamped, which fields a call changes, and when a bar is shown, hidden or disabled. A
 * table of cases drives the clamping test. The other tests use one window each, and in the longer
 * ones a step starts from the state the step before left, so their order matters.
 */
#include "test_support.h"

#include <gtest/gtest.h>

namespace {

SCROLLINFO Info(UINT mask, int min = 0, int max = 0, UINT page = 0, int pos = 0) {
  return SCROLLINFO{sizeof(SCROLLINFO), mask, min, max, page, pos, 0};
}

SCROLLINFO Read(HWND hwnd, int bar) {
  SCROLLINFO info = Info(SIF_ALL);
  EXPECT_TRUE(GetScrollInfo(hwnd, bar, &info));
  return info;
}

struct ClampCase {
  const char* name;
  int min, max;
  UINT page;
  int pos;
  int want_pos;
  UINT want_page;
};

class ScrollClamp : public ::testing::TestWithParam<ClampCase> {};

TEST_P(ScrollClamp, PositionStaysWithinMaxMinusPagePlusOne) {
  const ClampCase& c = GetParam();
  HWND hwnd = usertest::MakeWindow();
  SCROLLINFO set = Info(SIF_RANGE | SIF_PAGE | SIF_POS, c.min, c.max, c.page, c.pos);
  // SetScrollInfo returns the position after clamping, so asking for 900 in the PastTheEnd case
  // gives 400 at once.
  EXPECT_EQ(SetScrollInfo(hwnd, SB_VERT, &set, TRUE), c.want_pos);
  SCROLLINFO got = Read(hwnd, SB_VERT);
  EXPECT_EQ(got.nMin, c.min);
  EXPECT_EQ(got.nMax, c.max);
  EXPECT_EQ(got.nPage, c.want_page);
  EXPECT_EQ(got.nPos, c.want_pos);
  EXPECT_EQ(got.nTrackPos, c.want_pos);
  DestroyWindow(hwnd);
}

// A page of 0 takes nothing off the end, so NoPage stops at 1000. A page is itself cut to max -
// min + 1: 500 over 0 to 99 becomes 100, which leaves 99 - 100 + 1 = 0 as the only position.
INSTANTIATE_TEST_SUITE_P(
    Table, ScrollClamp,
    ::testing::Values(ClampCase{"InRange", 0, 1000, 601, 100, 100, 601},
                      ClampCase{"PastTheEnd", 0, 1000, 601, 900, 400, 601},  // 1000 - 601 + 1
                      ClampCase{"NoPage", 0, 1000, 0, 1200, 1000, 0},
                      ClampCase{"BelowMin", 10, 50, 5, 3, 10, 5},
                      ClampCase{"PageLargerThanRange", 0, 99, 500, 40, 0, 100},
                      ClampCase{"EmptyRange", 0, 0, 0, 7, 0, 0}),
    [](const ::testing::TestParamInfo<ClampCase>& info) { return std::string(info.param.name); });

TEST(ScrollBars, StateRoundTripsThroughEveryAccessor) {
  HWND hwnd = usertest::MakeWindow();
  SCROLLINFO info = Info(SIF_ALL);
  EXPECT_FALSE(GetScrollInfo(hwnd, SB_HORZ, &info));  // never had a bar
  SCROLLINFO set = Info(SIF_RANGE | SIF_PAGE | SIF_POS, 0, 1700, 801, 300);
  SetScrollInfo(hwnd, SB_HORZ, &set, TRUE);
  SCROLLINFO got = Read(hwnd, SB_HORZ);
  EXPECT_EQ(got.nMax, 1700);
  EXPECT_EQ(got.nPage, 801u);
  EXPECT_EQ(got.nPos, 300);
  // Only the masked fields change.
  SCROLLINFO pos_only = Info(SIF_POS, 99, 99, 99, 500);
  EXPECT_EQ(SetScrollInfo(hwnd, SB_HORZ, &pos_only, TRUE), 500);
  got = Read(hwnd, SB_HORZ);
  EXPECT_EQ(got.nMax, 1700);
  EXPECT_EQ(got.nPage, 801u);
  // SetScrollPos returns the position before the call, unlike SetScrollInfo. The 2000 is cut to
  // 1700 - 801 + 1 = 900.
  EXPECT_EQ(SetScrollPos(hwnd, SB_HORZ, 2000, TRUE), 500);
  EXPECT_EQ(GetScrollPos(hwnd, SB_HORZ), 900);
  int lo = -1, hi = -1;
  EXPECT_TRUE(SetScrollRange(hwnd, SB_HORZ, 0, 1000, TRUE));
  EXPECT_TRUE(GetScrollRange(hwnd, SB_HORZ, &lo, &hi));
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 1000);
  EXPECT_EQ(GetScrollPos(hwnd, SB_HORZ), 200);  // re-clamped to 1000 - 801 + 1
  EXPECT_FALSE(SetScrollRange(hwnd, SB_HORZ, 5, 1, TRUE));
  // The vertical bar is separate.
  EXPECT_EQ(GetScrollPos(hwnd, SB_VERT), 0);
  SCROLLINFO bad = Info(SIF_ALL);
  bad.cbSize = 8;
  EXPECT_FALSE(GetScrollInfo(hwnd, SB_HORZ, &bad));
  // The last position read was 200, so the 0 is the sign of a refused structure and not the
  // current position.
  EXPECT_EQ(SetScrollInfo(hwnd, SB_HORZ, &bad, TRUE), 0);
  DestroyWindow(hwnd);
}

TEST(ScrollBars, ABarThatCannotScrollIsHiddenOrDisabled) {
  HWND hwnd = usertest::MakeWindow();
  auto style = [&] { return static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE)); };
  SCROLLINFO scrolls = Info(SIF_RANGE | SIF_PAGE, 0, 1000, 100);
  SetScrollInfo(hwnd, SB_VERT, &scrolls, TRUE);
  EXPECT_TRUE(style() & WS_VSCROLL);
  EXPECT_TRUE(winplat::IsScrollBarVisible(hwnd, SB_VERT));
  // 0 to 1000 is 1001 units, so this page covers them all and 1000 - 1001 + 1 = 0 is the only
  // position left.
  SCROLLINFO whole_page = Info(SIF_RANGE | SIF_PAGE, 0, 1000, 1001);
  SetScrollInfo(hwnd, SB_VERT, &whole_page, TRUE);
  EXPECT_FALSE(style() & WS_VSCROLL);
  EXPECT_FALSE(winplat::IsScrollBarVisible(hwnd, SB_VERT));
  // Still readable while hidden.
  EXPECT_EQ(Read(hwnd, SB_VERT).nPage, 1001u);
  whole_page.fMask |= SIF_DISABLENOSCROLL;
  SetScrollInfo(hwnd, SB_VERT, &whole_page, TRUE);
  EXPECT_TRUE(style() & WS_VSCROLL);
  EXPECT_FALSE(winplat::IsScrollBarEnabled(hwnd, SB_VERT));
  // An empty range hides the bar again, as this call carries no SIF_DISABLENOSCROLL.
  SetScrollRange(hwnd, SB_VERT, 0, 0, TRUE);
  EXPECT_FALSE(style() & WS_VSCROLL);
  EXPECT_TRUE(ShowScrollBar(hwnd, SB_BOTH, TRUE));
  EXPECT_EQ(style() & (WS_HSCROLL | WS_VSCROLL), static_cast<DWORD>(WS_HSCROLL | WS_VSCROLL));
  DestroyWindow(hwnd);
}

TEST(ScrollBars, AWindowCreatedWithABarStartsWithTheDefaultRange) {
  // The style alone gives the bar its state: Read must succeed here without an earlier
  // SetScrollInfo.
  HWND hwnd = usertest::MakeWindow(nullptr, nullptr, WS_OVERLAPPEDWINDOW | WS_VSCROLL);
  SCROLLINFO got = Read(hwnd, SB_VERT);
  EXPECT_EQ(got.nMin, 0);
  EXPECT_EQ(got.nMax, 100);
  EXPECT_EQ(got.nPos, 0);
  DestroyWindow(hwnd);
}

}  // namespace
