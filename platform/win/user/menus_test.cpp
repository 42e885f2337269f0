/*
 * Checks the menu functions on a small File menu tree: building and querying it, changing its
 * items, destroying it and choosing from it. Each test makes its own SampleMenu, whose constructor
 * fills the popups and hangs them under a bar, and then works through the bar or a popup's handle.
 * SampleMenu has no destructor, so a test ends the tree itself, with DestroyMenu on the bar or by
 * destroying the window that holds it. The live menu count reaches beyond one test, so it is
 * compared with a value taken earlier, not with a fixed number.
 */
#include "test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using usertest::MakeWindow;

// The flags decide whether item is a command id or a position. The zeroed buffer makes the result
// empty when the call writes nothing.
std::string ItemText(HMENU menu, UINT item, UINT flags) {
  char buffer[64] = {};
  GetMenuStringA(menu, item, buffer, sizeof buffer, flags);
  return buffer;
}

// File: Open (10), separator, Print submenu (Actual 20, Fit 21), Exit (11).
struct SampleMenu {
  // The popups belong to the tree under bar once attached. After bar is destroyed all three fields
  // still hold the old handles, which the stale-handle checks use.
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  HMENU print = CreatePopupMenu();
  SampleMenu() {
    AppendMenuA(print, MF_STRING, 20, "Actual");
    AppendMenuA(print, MF_STRING, 21, "Fit");
    AppendMenuA(file, MF_STRING, 10, "Open");
    AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
    // With MF_POPUP the third argument is the submenu's handle in place of a command id, hence the
    // cast.
    AppendMenuA(file, MF_POPUP, reinterpret_cast<UINT_PTR>(print), "Print");
    AppendMenuA(file, MF_STRING, 11, "Exit");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "File");
  }
};

TEST(Menus, ItemsKeepTheirOrderKindsAndTexts) {
  SampleMenu m;
  ASSERT_EQ(GetMenuItemCount(m.file), 4);
  EXPECT_EQ(GetMenuItemID(m.file, 0), 10u);
  EXPECT_EQ(GetMenuItemID(m.file, 1), 0u);                     // separator
  EXPECT_EQ(GetMenuItemID(m.file, 2), static_cast<UINT>(-1));  // popup
  EXPECT_EQ(GetSubMenu(m.file, 2), m.print);
  EXPECT_EQ(GetSubMenu(m.file, 0), nullptr);
  EXPECT_EQ(ItemText(m.file, 2, MF_BYPOSITION), "Print");
  EXPECT_EQ(ItemText(m.bar, 21, MF_BYCOMMAND), "Fit");  // found inside the submenus
  EXPECT_EQ(GetMenuState(m.file, 1, MF_BYPOSITION) & MF_SEPARATOR, MF_SEPARATOR);
  // For a popup the high byte of the state is its item count: Print has 2 items, so 2 << 8 is
  // 0x200, joined with the popup flag.
  EXPECT_EQ(GetMenuState(m.file, 2, MF_BYPOSITION), (2u << 8) | MF_POPUP);
  EXPECT_EQ(GetMenuState(m.bar, 99, MF_BYCOMMAND), static_cast<UINT>(-1));
  // A buffer too small gets a cut, terminated text.
  char small[3];
  // Three bytes hold two characters and the terminator; the returned 2 leaves the terminator out.
  EXPECT_EQ(GetMenuStringA(m.file, 10, small, sizeof small, MF_BYCOMMAND), 2);
  EXPECT_STREQ(small, "Op");
  EXPECT_TRUE(DestroyMenu(m.bar));
}

TEST(Menus, CheckAndEnableReportThePreviousState) {
  SampleMenu m;
  EXPECT_EQ(CheckMenuItem(m.bar, 20, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
  // The same call again now returns the check that the first one set.
  EXPECT_EQ(CheckMenuItem(m.bar, 20, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(MF_CHECKED));
  EXPECT_EQ(GetMenuState(m.print, 0, MF_BYPOSITION) & MF_CHECKED, MF_CHECKED);
  EXPECT_EQ(EnableMenuItem(m.file, 0, MF_BYPOSITION | MF_GRAYED), MF_ENABLED);
  // Id 10 and position 0 are the same item, so this call sees the grey state set just before.
  EXPECT_EQ(EnableMenuItem(m.file, 10, MF_BYCOMMAND | MF_ENABLED), static_cast<BOOL>(MF_GRAYED));
  EXPECT_EQ(CheckMenuItem(m.bar, 99, MF_CHECKED), static_cast<DWORD>(-1));
  EXPECT_EQ(EnableMenuItem(m.bar, 99, MF_GRAYED), -1);
  DestroyMenu(m.bar);
}

TEST(Menus, InsertAndDeleteByPositionAndCommand) {
  SampleMenu m;
  EXPECT_TRUE(InsertMenuA(m.file, 0, MF_BYPOSITION | MF_STRING, 9, "New"));
  EXPECT_TRUE(InsertMenuA(m.file, 11, MF_BYCOMMAND | MF_STRING, 12, "Setup"));  // before Exit
  EXPECT_EQ(GetMenuItemID(m.file, 0), 9u);
  // File now reads New, Open, separator, Print, Setup, Exit, at positions 0 to 5.
  EXPECT_EQ(GetMenuItemID(m.file, 4), 12u);
  EXPECT_EQ(GetMenuItemID(m.file, 5), 11u);
  const std::size_t before = winplat::LiveMenuCount();
  EXPECT_TRUE(DeleteMenu(m.file, 3, MF_BYPOSITION));  // the Print popup goes with its item
  EXPECT_FALSE(IsMenu(m.print));
  EXPECT_EQ(winplat::LiveMenuCount(), before - 1);
  // The bar holds only File, so the search by command has to go down into the popup.
  EXPECT_TRUE(DeleteMenu(m.bar, 12, MF_BYCOMMAND));
  EXPECT_EQ(GetMenuItemCount(m.file), 4);
  EXPECT_FALSE(DeleteMenu(m.bar, 12, MF_BYCOMMAND));
  DestroyMenu(m.bar);
}

TEST(Menus, DestroyTakesPopupsAlongAndStaleHandlesFail) {
  const std::size_t before = winplat::LiveMenuCount();
  SampleMenu m;
  EXPECT_EQ(winplat::LiveMenuCount(), before + 3);
  EXPECT_TRUE(DestroyMenu(m.bar));
  EXPECT_EQ(winplat::LiveMenuCount(), before);
  EXPECT_FALSE(IsMenu(m.file));
  EXPECT_EQ(GetMenuItemCount(m.file), -1);
  EXPECT_FALSE(AppendMenuA(m.file, MF_STRING, 1, "x"));
  EXPECT_FALSE(DestroyMenu(m.bar));
}

TEST(Menus, AWindowsMenuBarIsDestroyedWithTheWindow) {
  const std::size_t before = winplat::LiveMenuCount();
  HWND frame = MakeWindow();
  // The parent is frame, so destroying frame later takes this window too.
  HWND child = MakeWindow(nullptr, frame, WS_CHILD, 3);
  SampleMenu m;
  EXPECT_FALSE(SetMenu(child, m.bar));  // children have no menu bar
  EXPECT_TRUE(SetMenu(frame, m.bar));
  EXPECT_EQ(GetMenu(frame), m.bar);
  EXPECT_TRUE(DrawMenuBar(frame));
  // Replacing the bar keeps the old one alive for its owner.
  HMENU other = CreateMenu();
  EXPECT_TRUE(SetMenu(frame, other));
  EXPECT_TRUE(IsMenu(m.bar));
  // The first bar goes back before other is destroyed, so the frame never holds a dead menu.
  EXPECT_TRUE(SetMenu(frame, m.bar));
  DestroyMenu(other);
  DestroyWindow(frame);
  // A top-level window created with a menu has it as its bar from the start.
  HMENU given = CreateMenu();
  HMENU seen_at_create = nullptr;
  HWND owner =
      CreateWindowExA(0, usertest::LambdaClass(), "", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, given,
                      nullptr, new usertest::Handler([&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                        // WM_CREATE arrives while CreateWindowExA is still running and owner has
                        // no value yet, so the handler asks through its own h.
                        if (m == WM_CREATE) seen_at_create = GetMenu(h);
                        return DefWindowProcA(h, m, w, l);
                      }));
  EXPECT_EQ(seen_at_create, given);
  DestroyWindow(owner);
  EXPECT_FALSE(IsMenu(given));
  EXPECT_FALSE(IsMenu(m.bar));
  EXPECT_FALSE(IsMenu(m.print));
  EXPECT_EQ(winplat::LiveMenuCount(), before);
}

TEST(Menus, ChoosingAnItemInitialisesItsPopupsThenPostsTheCommandWhenEnabled) {
  struct Seen {
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
  };
  std::vector<Seen> seen;
  SampleMenu m;
  bool gray_fit = false;
  HWND frame = MakeWindow([&](HWND h, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
    if (msg == WM_INITMENU || msg == WM_INITMENUPOPUP || msg == WM_COMMAND) seen.push_back({msg, w, l});
    // An update handler greys an item as its popup opens.
    if (msg == WM_INITMENUPOPUP && reinterpret_cast<HMENU>(w) == m.print) {
      // The state is set while the popup opens, so the choice must look at the item after this
      // message, not before it.
      EnableMenuItem(m.print, 21, MF_BYCOMMAND | (gray_fit ? MF_GRAYED : MF_ENABLED));
    }
    return DefWindowProcA(h, msg, w, l);
  });
  SetMenu(frame, m.bar);
  // Messages left from the setup are taken out first, so that they cannot mix with the expected
  // sequence.
  usertest::DrainQueue();

  ASSERT_TRUE(winplat::ChooseMenuItem(frame, 21));
  ASSERT_EQ(seen.size(), 3u);  // sent, not yet the command
  EXPECT_EQ(seen[0].message, static_cast<UINT>(WM_INITMENU));
  EXPECT_EQ(seen[1].message, static_cast<UINT>(WM_INITMENUPOPUP));
  EXPECT_EQ(reinterpret_cast<HMENU>(seen[1].wparam), m.file);
  EXPECT_EQ(seen[1].lparam, MAKELPARAM(0, 0));
  EXPECT_EQ(reinterpret_cast<HMENU>(seen[2].wparam), m.print);
  EXPECT_EQ(seen[2].lparam, MAKELPARAM(2, 0));  // its position in File
  ASSERT_TRUE(usertest::PumpUntil([&] { return seen.size() == 4; }, 5000));
  EXPECT_EQ(seen[3].message, static_cast<UINT>(WM_COMMAND));
  EXPECT_EQ(seen[3].wparam, MAKEWPARAM(21, 0));
  EXPECT_EQ(seen[3].lparam, 0);

  seen.clear();
  gray_fit = true;
  // The handler greys Fit during this very call, so no command may follow although the popups were
  // opened.
  EXPECT_FALSE(winplat::ChooseMenuItem(frame, 21));
  EXPECT_FALSE(winplat::ChooseMenuItem(frame, 99));  // no such item
  usertest::DrainQueue();
  for (const Seen& s : seen) EXPECT_NE(s.message, static_cast<UINT>(WM_COMMAND));
  DestroyWindow(frame);
}

}  // namespace
