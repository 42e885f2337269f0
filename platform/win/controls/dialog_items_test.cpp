/*
 * Exercises the Win32 calls that reach a child control by its numeric id: text, integers, check
 * boxes and radio ranges. Each test makes child controls under a Parent, acts through the dialog's
 * handle and the id, then reads the result back and compares it. Ids that belong to no child are
 * tried as well, and those calls must fail or return zero.
 */
#include "controls_test_support.h"

#include <climits>

using controltest::Parent;
using controltest::TextOf;

namespace {

TEST(DialogItems, TextsByIdAndTruncation) {
  Parent dialog;
  HWND edit = dialog.Make(WC_EDITA, 0, 1060);
  EXPECT_TRUE(SetDlgItemTextA(dialog.hwnd(), 1060, "micr.csv"));
  EXPECT_EQ(TextOf(edit), "micr.csv");
  char small[5];
  // Five bytes hold four characters and the terminator, so the eight-character name comes back as
  // "micr", and the count leaves out the terminator.
  EXPECT_EQ(GetDlgItemTextA(dialog.hwnd(), 1060, small, sizeof small), 4u);
  EXPECT_STREQ(small, "micr");
  // Starts non-empty so that the check below proves a failed read writes an empty string and does
  // not leave the buffer alone.
  char buffer[8] = "x";
  EXPECT_FALSE(SetDlgItemTextA(dialog.hwnd(), 999, "nothing"));
  EXPECT_EQ(GetDlgItemTextA(dialog.hwnd(), 999, buffer, sizeof buffer), 0u);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(SendDlgItemMessageA(dialog.hwnd(), 1060, WM_GETTEXTLENGTH, 0, 0), 8);
  EXPECT_EQ(SendDlgItemMessageA(dialog.hwnd(), 999, WM_GETTEXTLENGTH, 0, 0), 0);
}

TEST(DialogItems, NumbersRoundTripAndBadTextIsNotTranslated) {
  struct Case {
    const char* text;
    BOOL is_signed;
    BOOL translated;
    UINT value;
  };
  const Case cases[] = {
      {"42", FALSE, TRUE, 42},
      {"  42  ", FALSE, TRUE, 42},
      {"-7", TRUE, TRUE, static_cast<UINT>(-7)},
      {"-7", FALSE, FALSE, 0},
      {"+8", TRUE, TRUE, 8},
      {"12abc", FALSE, FALSE, 0},
      {"", FALSE, FALSE, 0},
      {"-", TRUE, FALSE, 0},
      {"4294967295", FALSE, TRUE, 4294967295u},
      {"4294967296", FALSE, FALSE, 0},
      {"99999999999999999999999", FALSE, FALSE, 0},
      {"2147483647", TRUE, TRUE, 2147483647u},
      {"2147483648", TRUE, FALSE, 0},
      {"-2147483648", TRUE, TRUE, 0x80000000u},
  };
  Parent dialog;
  dialog.Make(WC_EDITA, 0, 1118);
  for (const Case& c : cases) {
    SetDlgItemTextA(dialog.hwnd(), 1118, c.text);
    // Neither TRUE nor FALSE, so a call that leaves the flag unwritten fails the comparison below.
    BOOL translated = 7;
    EXPECT_EQ(GetDlgItemInt(dialog.hwnd(), 1118, &translated, c.is_signed), c.value)
        << "\"" << c.text << "\"";
    EXPECT_EQ(translated, c.translated) << "\"" << c.text << "\"";
  }
  SetDlgItemInt(dialog.hwnd(), 1118, static_cast<UINT>(-75), TRUE);
  EXPECT_EQ(TextOf(GetDlgItem(dialog.hwnd(), 1118)), "-75");
  // The same 32 bits read without a sign: 4294967296 - 75 = 4294967221.
  SetDlgItemInt(dialog.hwnd(), 1118, static_cast<UINT>(-75), FALSE);
  EXPECT_EQ(TextOf(GetDlgItem(dialog.hwnd(), 1118)), "4294967221");
}

TEST(DialogItems, CheckButtonsAndRadioRanges) {
  Parent dialog;
  dialog.Make(WC_BUTTONA, BS_AUTOCHECKBOX, 1055);
  for (int id = 1083; id <= 1085; ++id)
    dialog.Make(WC_BUTTONA, BS_AUTORADIOBUTTON | (id == 1083 ? WS_GROUP : 0), id);
  dialog.Make(WC_BUTTONA, BS_AUTORADIOBUTTON | WS_GROUP, 1086);
  // Checked beforehand and in a group of its own, so it shows whether CheckRadioButton touches a
  // button outside its range.
  CheckDlgButton(dialog.hwnd(), 1086, BST_CHECKED);

  EXPECT_TRUE(CheckDlgButton(dialog.hwnd(), 1055, BST_CHECKED));
  EXPECT_EQ(IsDlgButtonChecked(dialog.hwnd(), 1055), BST_CHECKED);
  EXPECT_FALSE(CheckDlgButton(dialog.hwnd(), 4242, BST_CHECKED));
  EXPECT_EQ(IsDlgButtonChecked(dialog.hwnd(), 4242), 0u);

  EXPECT_TRUE(CheckRadioButton(dialog.hwnd(), 1083, 1085, 1085));
  EXPECT_TRUE(CheckRadioButton(dialog.hwnd(), 1083, 1085, 1084));
  std::vector<UINT> states;
  for (int id = 1083; id <= 1086; ++id) states.push_back(IsDlgButtonChecked(dialog.hwnd(), id));
  EXPECT_EQ(states, (std::vector<UINT>{0, 1, 0, 1})) << "ids outside the range stay";
  // A range that checks none (a stored method matching no button).
  EXPECT_TRUE(CheckRadioButton(dialog.hwnd(), 1083, 1085, 0));
  EXPECT_EQ(IsDlgButtonChecked(dialog.hwnd(), 1084), 0u);
  // The range now covers 1086 too, which must therefore lose its check. Visiting each id in the
  // range would take some four billion steps.
  EXPECT_TRUE(CheckRadioButton(dialog.hwnd(), INT_MIN, INT_MAX, 1083)) << "any range, quickly";
  EXPECT_EQ(IsDlgButtonChecked(dialog.hwnd(), 1083), 1u);
  EXPECT_EQ(IsDlgButtonChecked(dialog.hwnd(), 1086), 0u);
  EXPECT_TRUE(dialog.heard.empty()) << "checking by program notifies nobody";
}

}  // namespace
