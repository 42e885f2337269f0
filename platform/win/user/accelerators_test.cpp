/*
 * Runs one fixed accelerator table against single messages, each with a chosen set of held keys,
 * and checks which command the window receives, if any. The parameterised test sets the keyboard
 * state, translates one message and reads the WM_COMMAND values its window procedure collected. A
 * separate test follows a table's handle from creation through copying to destruction, and what
 * the calls answer afterwards.
 */
#include "test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Case {
  const char* name;
  UINT message;
  WPARAM key;
  std::vector<int> held;  // virtual keys down
  int command;            // 0: not translated
};

class Accelerators : public ::testing::TestWithParam<Case> {
 protected:
  // The keyboard state outlives a test, so keys held by one case would otherwise count as
  // modifiers in the next.
  void TearDown() override { winplat::ResetKeyboardState(); }
};

TEST_P(Accelerators, TranslateMatchesKeysModifiersAndCharacters) {
  ACCEL table[] = {
      {0, '+', 100},  // character accelerator
      {0, '-', 101},
      {FVIRTKEY | FCONTROL, 'O', 102},  // Ctrl+O
      {FVIRTKEY, VK_UP, 103},           // plain arrow
      {FVIRTKEY | FSHIFT | FCONTROL, 'S', 104},
      {FVIRTKEY | FALT, 'X', 105},
  };
  HACCEL accel = CreateAcceleratorTableA(table, 6);
  ASSERT_NE(accel, nullptr);
  std::vector<WPARAM> commands;
  HWND hwnd = usertest::MakeWindow([&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_COMMAND) commands.push_back(w);
    return DefWindowProcA(h, m, w, l);
  });
  const Case& c = GetParam();
  winplat::ResetKeyboardState();
  for (int vk : c.held) winplat::SetKeyDown(vk, true);
  // No case holds VK_MENU, so for AltXBySysKey bit 29 of lParam is all that tells the matcher Alt
  // is down.
  MSG msg{hwnd, c.message, c.key, c.message == WM_SYSKEYDOWN ? (LPARAM{1} << 29) : 0, 0, {}};
  const int translated = TranslateAcceleratorA(hwnd, accel, &msg);
  if (c.command) {
    EXPECT_EQ(translated, 1);
    // This has to stop the test on failure, since the next check indexes the vector.
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0], MAKEWPARAM(c.command, 1));  // sent at once, marked as an accelerator
  } else {
    EXPECT_EQ(translated, 0);
    EXPECT_TRUE(commands.empty());
  }
  DestroyWindow(hwnd);
  DestroyAcceleratorTable(accel);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Accelerators,
    ::testing::Values(Case{"PlusCharacter", WM_CHAR, '+', {}, 100},
                      Case{"PlusCharacterWithShiftHeld", WM_CHAR, '+', {VK_SHIFT}, 100},
                      Case{"PlusKeyIsNotTheCharacter", WM_KEYDOWN, '+', {}, 0},
                      Case{"MinusCharacter", WM_CHAR, '-', {}, 101},
                      Case{"CtrlO", WM_KEYDOWN, 'O', {VK_CONTROL}, 102},
                      Case{"OWithoutCtrl", WM_KEYDOWN, 'O', {}, 0},
                      Case{"CtrlShiftOIsNotCtrlO", WM_KEYDOWN, 'O', {VK_CONTROL, VK_SHIFT}, 0},
                      Case{"OCharacterIsNotAKey", WM_CHAR, 'O', {VK_CONTROL}, 0},
                      Case{"UpArrow", WM_KEYDOWN, VK_UP, {}, 103},
                      Case{"CtrlUpArrowIsNot", WM_KEYDOWN, VK_UP, {VK_CONTROL}, 0},
                      Case{"CtrlShiftS", WM_KEYDOWN, 'S', {VK_CONTROL, VK_SHIFT}, 104},
                      Case{"AltXBySysKey", WM_SYSKEYDOWN, 'X', {}, 105},
                      Case{"XWithoutAlt", WM_KEYDOWN, 'X', {}, 0},
                      Case{"KeyUpIsIgnored", WM_KEYUP, VK_UP, {}, 0}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The null buffer must give the full count even though the count passed is 0, and a handle can be
// destroyed only once: the second attempt reports FALSE.
TEST(AcceleratorTables, CopyAndDestroy) {
  ACCEL table[] = {{FVIRTKEY, VK_UP, 1}, {0, '+', 2}};
  HACCEL accel = CreateAcceleratorTableA(table, 2);
  EXPECT_EQ(CopyAcceleratorTableA(accel, nullptr, 0), 2);
  ACCEL copy[2] = {};
  EXPECT_EQ(CopyAcceleratorTableA(accel, copy, 2), 2);
  EXPECT_EQ(copy[1].cmd, 2);
  EXPECT_EQ(CreateAcceleratorTableA(table, 0), nullptr);
  EXPECT_TRUE(DestroyAcceleratorTable(accel));
  EXPECT_FALSE(DestroyAcceleratorTable(accel));
  // The window handle 1 only has to get past the null check; the lookup of the destroyed table
  // then fails, and 0 comes back before the handle is used.
  MSG msg{nullptr, WM_CHAR, '+', 0, 0, {}};
  EXPECT_EQ(TranslateAcceleratorA(reinterpret_cast<HWND>(1), accel, &msg), 0);
}

}  // namespace
