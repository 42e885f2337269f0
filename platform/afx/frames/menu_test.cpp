/*
 * Checks that a CMenu destroys the menu it holds, gives up that duty on Detach, and is not found
 * by FromHandle once the menu is destroyed.
 */
#include <afx/afx.h>

#include <gtest/gtest.h>

namespace {

TEST(CMenuObject, OwnsItsMenuUntilDetached) {
  const std::size_t before = winplat::LiveMenuCount();
  {
    CMenu bar;
    CMenu popup;
    ASSERT_TRUE(bar.CreateMenu());
    ASSERT_TRUE(popup.CreatePopupMenu());
    EXPECT_FALSE(popup.CreatePopupMenu());  // already holds one
    popup.AppendMenu(MF_STRING, 10, "Open");
    popup.AppendMenu(MF_SEPARATOR);
    bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popup.m_hMenu), "File");
    popup.Detach();  // the bar owns it now
    EXPECT_EQ(bar.GetMenuItemCount(), 1u);
    CMenu* sub = bar.GetSubMenu(0);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub, CMenu::FromHandle(sub->m_hMenu));  // one wrapper per handle
    CString text;
    EXPECT_EQ(sub->GetMenuString(0, text, MF_BYPOSITION), 4);
    EXPECT_STREQ(text, "Open");
    EXPECT_EQ(sub->GetMenuItemID(1), 0u);
  }
  // Destroying bar also destroys the popup attached to it as a submenu, while the sub wrapper
  // destroys nothing, so the count returns to its start.
  EXPECT_EQ(winplat::LiveMenuCount(), before);
  CMenu kept;
  kept.CreateMenu();
  HMENU handle = kept.Detach();
  EXPECT_TRUE(IsMenu(handle));
  DestroyMenu(handle);
  EXPECT_EQ(CMenu::FromHandle(handle), nullptr);
}

}  // namespace
