/*
 * Sends window placements through SetWindowPlacement and GetWindowPlacement and checks what comes
 * back, what is moved and what is refused. A table of show states is run through a full round
 * trip, and the later tests cover rectangles off the screen, rectangles no window could have, a
 * wrong length field, and children placed relative to their parent. Expected rectangles are worked
 * out from the reported screen size, so they need a screen larger than 800 by 600. Each test makes
 * and destroys its own windows, so none depends on the order they run in.
 */
#include "test_support.h"

#include <gtest/gtest.h>

namespace {

// Fills in the length, without which both calls refuse the structure. Both the minimised and the
// maximised point start at -1, -1, so a test that sets only one of them can tell the two apart.
WINDOWPLACEMENT Placement(UINT show, RECT normal, UINT flags = 0) {
  return WINDOWPLACEMENT{sizeof(WINDOWPLACEMENT), flags, show, POINT{-1, -1}, POINT{-1, -1}, normal};
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The state asked for and the state read back are separate because they can differ: SW_SHOW is a
// request to show, and a window shown that way reads as SW_SHOWNORMAL.
struct Case {
  const char* name;
  UINT show_set;
  UINT show_read;
};

class PlacementRoundTrip : public ::testing::TestWithParam<Case> {};

TEST_P(PlacementRoundTrip, NormalRectangleAndShowStateComeBack) {
  const Case& c = GetParam();
  HWND hwnd = usertest::MakeWindow();
  const RECT normal{30, 40, 830, 640};
  WINDOWPLACEMENT set = Placement(c.show_set, normal);
  // A value other than the helper's -1 proves that the maximised point is really stored, while the
  // untouched minimised point must still read -1.
  set.ptMaxPosition = POINT{-8, -8};
  ASSERT_TRUE(SetWindowPlacement(hwnd, &set));
  WINDOWPLACEMENT got{};
  got.length = sizeof got;
  ASSERT_TRUE(GetWindowPlacement(hwnd, &got));
  EXPECT_EQ(got.showCmd, c.show_read);
  // The normal rectangle is the place the window returns to when restored, so it must survive even
  // in the maximised and minimised rows.
  EXPECT_TRUE(SameRect(got.rcNormalPosition, normal));
  EXPECT_EQ(got.ptMaxPosition.x, -8);
  EXPECT_EQ(got.ptMinPosition.y, -1);
  // A minimised window still counts as visible, so this holds for all four rows.
  EXPECT_TRUE(IsWindowVisible(hwnd));
  // Applying what was read changes nothing.
  ASSERT_TRUE(SetWindowPlacement(hwnd, &got));
  // A fresh structure, so values left from the first read cannot satisfy the checks below.
  WINDOWPLACEMENT again{};
  again.length = sizeof again;
  ASSERT_TRUE(GetWindowPlacement(hwnd, &again));
  EXPECT_EQ(again.showCmd, got.showCmd);
  EXPECT_TRUE(SameRect(again.rcNormalPosition, normal));
  DestroyWindow(hwnd);
}

INSTANTIATE_TEST_SUITE_P(Table, PlacementRoundTrip,
                         ::testing::Values(Case{"Normal", SW_SHOWNORMAL, SW_SHOWNORMAL},
                                           Case{"Shown", SW_SHOW, SW_SHOWNORMAL},
                                           Case{"Maximised", SW_SHOWMAXIMIZED, SW_SHOWMAXIMIZED},
                                           Case{"Minimised", SW_SHOWMINIMIZED, SW_SHOWMINIMIZED}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           // The name becomes part of the test's name, where gtest accepts only
                           // letters, digits and underscores, and it must be unique in the table.
                           return std::string(info.param.name);
                         });

// A place saved on a larger screen comes back on this one; a child's place,
// inside its parent, is left as it is.
TEST(Placement, ATopLevelWindowIsKeptOnTheScreen) {
  // On a 1024 by 768 screen the second row saves {924, 718, 1724, 1318} and expects {224, 168,
  // 1024, 768}: the window is moved, and its 800 by 600 size is kept.
  const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
  // The style decides what happens to an oversized window. One with a sizing border is shrunk to
  // the screen, while one of a fixed size keeps its cx + 200 by cy + 100 and is only moved to 0,
  // 0.
  struct Case {
    const char* name;
    DWORD style;
    RECT saved;
    RECT expected;
  } cases[] = {
      {"on the screen", WS_OVERLAPPEDWINDOW, {30, 40, 830, 640}, {30, 40, 830, 640}},
      {"past the bottom right",
       WS_OVERLAPPEDWINDOW,
       {cx - 100, cy - 50, cx + 700, cy + 550},
       {cx - 800, cy - 600, cx, cy}},
      {"wholly off the top left", WS_OVERLAPPEDWINDOW, {-2000, -900, -1200, -300}, {0, 0, 800, 600}},
      {"larger than the screen", WS_OVERLAPPEDWINDOW, {-10, -10, cx + 600, cy + 400}, {0, 0, cx, cy}},
      {"larger, but of a fixed size",
       WS_POPUP | WS_CAPTION,
       {50, 60, cx + 250, cy + 160},
       {0, 0, cx + 200, cy + 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND hwnd = usertest::MakeWindow(nullptr, nullptr, c.style);
    WINDOWPLACEMENT set = Placement(SW_SHOWNORMAL, c.saved);
    ASSERT_TRUE(SetWindowPlacement(hwnd, &set));
    RECT shown{};
    GetWindowRect(hwnd, &shown);
    EXPECT_TRUE(SameRect(shown, c.expected))
        << shown.left << "," << shown.top << " " << shown.right << "," << shown.bottom;
    WINDOWPLACEMENT got{};
    got.length = sizeof got;
    ASSERT_TRUE(GetWindowPlacement(hwnd, &got));
    // The stored rectangle must be corrected along with the window itself, or the next save would
    // write the off-screen place again.
    EXPECT_TRUE(SameRect(got.rcNormalPosition, c.expected));
    DestroyWindow(hwnd);
  }
  HWND parent = usertest::MakeWindow(nullptr, nullptr, WS_OVERLAPPEDWINDOW, 0, "", RECT{100, 100, 900, 700});
  HWND child = usertest::MakeWindow(nullptr, parent, WS_CHILD, 1);
  // This reaches 50 to the left of the parent's client area and, at 700, below a parent only 600
  // high, yet must come back unchanged.
  WINDOWPLACEMENT set = Placement(SW_SHOWNORMAL, RECT{-50, 500, 150, 700});
  ASSERT_TRUE(SetWindowPlacement(child, &set));
  WINDOWPLACEMENT got{};
  got.length = sizeof got;
  ASSERT_TRUE(GetWindowPlacement(child, &got));
  EXPECT_TRUE(SameRect(got.rcNormalPosition, RECT{-50, 500, 150, 700}));
  // Destroying the parent destroys its child too.
  DestroyWindow(parent);
}

// A stored placement comes from a file anyone can edit: rectangles no window
// could have are refused as if nothing had been stored, and far but possible
// ones come back on the screen.
TEST(Placement, RectanglesBeyondReachAreRefusedAndTheWindowStays) {
  const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
  // The lowest value is written as a subtraction because 2147483648 does not fit a 32-bit int
  // before the minus sign is applied.
  constexpr LONG kMax = 2147483647, kMin = -2147483647 - 1;
  // The rows cover widths that overflow 32 bits, places at the ends of the number range, an
  // inverted rectangle, and edges at -32768 and 32768, one step beyond the 32767 accepted below.
  const RECT refused[] = {
      {kMax - 47, kMax - 47, kMax, kMax},
      {kMin, kMin, kMax, kMax},
      {0, 0, kMax, kMax},
      {kMin, 0, kMin + 800, 600},
      {0, kMin, 800, kMin + 1},
      {100, 100, 50, 50},
      {-32768, 0, 800, 600},
      {0, 0, 32768, 600},
  };
  const RECT start{10, 20, 410, 320};
  for (const DWORD style : {DWORD{WS_OVERLAPPEDWINDOW}, DWORD{WS_POPUP | WS_CAPTION}}) {
    for (const RECT& r : refused) {
      SCOPED_TRACE(testing::Message() << r.left << "," << r.top << " " << r.right << "," << r.bottom);
      HWND hwnd = usertest::MakeWindow(nullptr, nullptr, style, 0, "", start);
      WINDOWPLACEMENT set = Placement(SW_SHOWNORMAL, r);
      // Cleared first, so the error checked below can only come from this call.
      SetLastError(0);
      EXPECT_FALSE(SetWindowPlacement(hwnd, &set));
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
      RECT shown{};
      GetWindowRect(hwnd, &shown);
      EXPECT_TRUE(SameRect(shown, start));
      DestroyWindow(hwnd);
    }
  }
  HWND hwnd = usertest::MakeWindow(nullptr, nullptr, WS_OVERLAPPEDWINDOW);
  // The furthest place still accepted: 800 by 600 at the top right limit, which comes back in the
  // screen's top right corner.
  WINDOWPLACEMENT far = Placement(SW_SHOWNORMAL, RECT{32767 - 800, -32767, 32767, -32767 + 600});
  ASSERT_TRUE(SetWindowPlacement(hwnd, &far));
  RECT shown{};
  GetWindowRect(hwnd, &shown);
  EXPECT_TRUE(SameRect(shown, RECT{cx - 800, 0, cx, 600}));
  EXPECT_GT(cy, 600);
  DestroyWindow(hwnd);
}

TEST(Placement, TheLengthFieldMustBeRight) {
  HWND hwnd = usertest::MakeWindow();
  WINDOWPLACEMENT wp = Placement(SW_SHOWNORMAL, RECT{0, 0, 10, 10});
  // The structure is eleven 4-byte fields, 44 bytes, so 40 is a wrong length.
  wp.length = 40;
  EXPECT_FALSE(GetWindowPlacement(hwnd, &wp));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(SetWindowPlacement(hwnd, &wp));
  // With the length right again, only the null window is left as a reason to fail.
  wp.length = sizeof wp;
  EXPECT_FALSE(GetWindowPlacement(nullptr, &wp));
  DestroyWindow(hwnd);
}

TEST(Placement, AChildsRectangleIsInItsParentsClientCoordinates) {
  HWND parent = usertest::MakeWindow(nullptr, nullptr, WS_OVERLAPPEDWINDOW, 0, "", RECT{100, 100, 900, 700});
  // The parent stands at 100, 100, so a reading in screen coordinates would differ from these
  // numbers.
  HWND child = usertest::MakeWindow(nullptr, parent, WS_CHILD, 1, "", RECT{10, 20, 110, 220});
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  ASSERT_TRUE(GetWindowPlacement(child, &wp));
  EXPECT_TRUE(SameRect(wp.rcNormalPosition, RECT{10, 20, 110, 220}));
  EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWNORMAL));  // hidden, yet normal
  DestroyWindow(parent);
}

}  // namespace
