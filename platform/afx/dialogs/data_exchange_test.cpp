/*
 * Checks the exchange between a dialog's members and its controls in both directions. The fixture
 * registers a template and creates the dialog from it, and the ids tie each template item to its
 * line in DoDataExchange. UpdateData(FALSE) writes the members to the controls; UpdateData(TRUE)
 * reads the controls back and returns false when a value is refused. Both directions run the same
 * DoDataExchange, so the order of its lines decides which members are already saved when one
 * fails.
 */
#include <afx/dialog.h>
#include <operator/operator.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

namespace {

constexpr UINT kExchangeDialog = 9201;
enum : int {
  kText = 2001,
  kNumber,
  kUnsigned,
  kShort,
  kBuffer,
  kCheck,
  kRadioA,
  kRadioB,
  kRadioC,      // one group
  kRadioOther,  // starts the next group
  kSlider,
  kIcon
};

// The order of the items matters more than their ids: a radio group runs from one WS_GROUP control
// to the next in creation order.
DialogTemplate ExchangeTemplate() {
  DialogTemplate t{kExchangeDialog, nullptr, "Exchange", WS_POPUP | WS_CAPTION, 0, {0, 0, 300, 200},
                   "MS Shell Dlg",  8,       {}};
  auto add = [&t](int id, const char* cls, DWORD style) {
    t.items.push_back({id, cls, static_cast<DWORD>(style | WS_TABSTOP), {0, 0, 40, 12}, ""});
  };
  add(kText, "Edit", 0);
  add(kNumber, "Edit", 0);
  add(kUnsigned, "Edit", 0);
  add(kShort, "Edit", 0);
  add(kBuffer, "Edit", 0);
  add(kCheck, "Button", BS_AUTOCHECKBOX);
  add(kRadioA, "Button", BS_AUTORADIOBUTTON | WS_GROUP);
  add(kRadioB, "Button", BS_AUTORADIOBUTTON);
  add(kIcon, "Static", 0);  // not a radio button: skipped inside the group
  add(kRadioC, "Button", BS_AUTORADIOBUTTON);
  // WS_GROUP here ends the group begun at kRadioA; without it this button would become index 3 of
  // that group.
  add(kRadioOther, "Button", BS_AUTORADIOBUTTON | WS_GROUP);
  add(kSlider, "msctls_trackbar32", 0);
  return t;
}

class ExchangeDialog : public CDialog {
 public:
  ExchangeDialog() : CDialog(kExchangeDialog) {}
  CString text;
  int number = 0;
  UINT unsigned_number = 0;
  short short_number = 0;
  // Room for seven characters and the closing zero.
  char buffer[8] = {};
  int check = 0;
  // Index among the radio buttons of the group, -1 when none is checked.
  int radio = -1;
  int slider = 0;
  CWnd slider_control;

 protected:
  // The text comes before the numbers and the check box after them. The test of failing numbers
  // relies on this: text is saved by then, check is not.
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Control(dx, kSlider, slider_control);
    DDX_Text(dx, kText, text);
    DDX_Text(dx, kNumber, number);
    DDX_Text(dx, kUnsigned, unsigned_number);
    DDX_Text(dx, kShort, short_number);
    DDX_Text(dx, kBuffer, buffer, sizeof buffer);
    DDX_Check(dx, kCheck, check);
    DDX_Radio(dx, kRadioA, radio);
    DDX_Slider(dx, kSlider, slider);
  }
};

class DataExchangeTest : public testing::Test {
 protected:
  void SetUp() override {
    // Must precede Create, which looks the template up by its id and fails without it.
    winres::RegisterDialogTemplate(ExchangeTemplate());
    ASSERT_TRUE(dialog.Create(kExchangeDialog, CWnd::GetDesktopWindow()));
  }
  std::string Text(int id) {
    CString text;
    dialog.GetDlgItemText(id, text);
    return text.str();
  }
  LRESULT Send(int id, UINT message, WPARAM w = 0, LPARAM l = 0) {
    return dialog.SendDlgItemMessage(id, message, w, l);
  }
  ExchangeDialog dialog;
};

TEST_F(DataExchangeTest, MembersToControlsAndBack) {
  dialog.text = "T021000021";
  dialog.number = -17;
  // Above INT_MAX, so formatting it as a signed number would show a negative one.
  dialog.unsigned_number = 4000000000u;
  dialog.short_number = -300;
  std::strcpy(dialog.buffer, "abc");
  dialog.check = 1;
  // kRadioA is 0, kRadioB is 1, the static between them and kRadioC is not counted, so 2 is
  // kRadioC.
  dialog.radio = 2;
  dialog.slider = 60;
  ASSERT_TRUE(dialog.UpdateData(FALSE));
  EXPECT_EQ(Text(kText), "T021000021");
  EXPECT_EQ(Text(kNumber), "-17");
  EXPECT_EQ(Text(kUnsigned), "4000000000");
  EXPECT_EQ(Text(kShort), "-300");
  EXPECT_EQ(Text(kBuffer), "abc");
  EXPECT_EQ(dialog.IsDlgButtonChecked(kCheck), static_cast<UINT>(BST_CHECKED));
  EXPECT_EQ(dialog.IsDlgButtonChecked(kRadioA), 0u);
  EXPECT_EQ(dialog.IsDlgButtonChecked(kRadioC), static_cast<UINT>(BST_CHECKED)) << "index 2 skips the static";
  EXPECT_EQ(Send(kSlider, TBM_GETPOS), 60);
  EXPECT_EQ(dialog.slider_control.m_hWnd, dialog.GetDlgItem(kSlider)->m_hWnd)
      << "DDX_Control attaches the member";

  // The user changes every control; saving reads them all back.
  dialog.SetDlgItemText(kText, "O0099");
  dialog.SetDlgItemText(kNumber, "2147483647");
  dialog.SetDlgItemText(kUnsigned, "0");
  dialog.SetDlgItemText(kShort, "-32768");
  dialog.SetDlgItemText(kBuffer, "a longer text");
  // The box was loaded as checked, so the click toggles it off and check comes back as 0.
  Send(kCheck, BM_CLICK);
  Send(kRadioB, BM_CLICK);
  Send(kSlider, TBM_SETPOS, TRUE, 35);
  ASSERT_TRUE(dialog.UpdateData(TRUE));
  EXPECT_EQ(dialog.text, "O0099");
  EXPECT_EQ(dialog.number, INT_MAX);
  EXPECT_EQ(dialog.unsigned_number, 0u);
  EXPECT_EQ(dialog.short_number, SHRT_MIN);
  EXPECT_STREQ(dialog.buffer, "a longe") << "cut to the buffer with its zero";
  EXPECT_EQ(dialog.check, 0);
  EXPECT_EQ(dialog.radio, 1);
  EXPECT_EQ(dialog.slider, 35);
}

TEST_F(DataExchangeTest, NoRadioCheckedSavesMinusOneAndOtherGroupsAreLeftAlone) {
  dialog.CheckDlgButton(kRadioOther, BST_CHECKED);
  dialog.radio = -1;
  ASSERT_TRUE(dialog.UpdateData(FALSE));
  EXPECT_EQ(dialog.IsDlgButtonChecked(kRadioOther), static_cast<UINT>(BST_CHECKED));
  // A stale value no button stands for, so the -1 below can only come from the read.
  dialog.radio = 5;
  ASSERT_TRUE(dialog.UpdateData(TRUE));
  EXPECT_EQ(dialog.radio, -1);
}

struct BadNumber {
  int id;
  const char* text;
  const char* message;
};

TEST_F(DataExchangeTest, ANumberThatDoesNotParseFailsAndStopsTheExchange) {
  // The numeric texts are one step outside their type: 2147483648 is INT_MAX + 1, 32768 is
  // SHRT_MAX + 1, 4294967296 is UINT_MAX + 1 and -1 lies below zero.
  const BadNumber cases[] = {
      {kNumber, "", "Please enter an integer."},
      {kNumber, "12x", "Please enter an integer."},
      {kNumber, "2147483648", "Please enter an integer."},
      {kShort, "32768", "Please enter an integer."},
      {kUnsigned, "-1", "Please enter a positive integer."},
      {kUnsigned, "4294967296", "Please enter a positive integer."},
  };
  for (const BadNumber& c : cases) {
    SCOPED_TRACE(c.text);
    automation::Operator op;
    op.SetStrict(true);
    // Set up before the exchange, because the message box comes up inside UpdateData(TRUE), which
    // does not return until it is answered.
    op.AnswerMessageBox(c.message, IDOK);
    dialog.text = "before";
    dialog.check = 0;
    // Refills the controls from the members, so that the single bad text set below is what makes
    // the save fail.
    ASSERT_TRUE(dialog.UpdateData(FALSE));
    dialog.SetDlgItemText(kText, "after");
    dialog.SetDlgItemText(c.id, c.text);
    dialog.CheckDlgButton(kCheck, BST_CHECKED);
    EXPECT_FALSE(dialog.UpdateData(TRUE));
    EXPECT_EQ(dialog.text, "after") << "exchanges before the failure happened";
    EXPECT_EQ(dialog.check, 0) << "exchanges after it did not";
    EXPECT_EQ(GetFocus(), dialog.GetDlgItem(c.id)->m_hWnd);
    ASSERT_EQ(op.Shown().size(), 1u);
    EXPECT_EQ(op.Shown()[0].owner, dialog.m_hWnd);
    dialog.SetDlgItemText(c.id, "1");
  }
}

}  // namespace
