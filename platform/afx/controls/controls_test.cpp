/*
 * Exercises the control classes, tooltips and fonts against real control windows inside one parent
 * window. The fixture creates the parent first and then its child controls. One group of checks
 * imitates a user's actions and reads the log that the parent's message-map handlers write, so it
 * covers the path from control through notification to handler. The others set state through the
 * wrappers and read it back.
 */
#include <afx/afx.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

enum : UINT {
  IDC_PRESET_HIGH = 1162,
  IDC_PRESET_USER = 1165,
  IDC_COMPRESSION = 1001,
  IDC_DEVICES = 1082,
  IDC_CODE = 1054,
  IDC_TAB = 1000,
  IDC_SLIDER = 1119,
  IDC_ADDRESS = 1086,
  IDC_NEXT = 1069,
};

// A window of the program's kind: its message map takes the controls'
// notifications.
class OptionsWnd : public CWnd {
 public:
  std::vector<std::string> log;
  // Answer to the question whether the tab may change: TRUE refuses the change.
  bool keep_tab = false;
  CComboBox combo;
  CListBox devices;
  CEdit code;
  CTabCtrl tab;
  CSliderCtrl slider;
  CButton high, user;

 protected:
  // An automatic radio button updates its check before it notifies, so a click logs "high 1".
  void OnPresetHigh() { log.push_back("high " + std::to_string(high.GetCheck())); }
  void OnPresetUser() { log.push_back("user " + std::to_string(user.GetCheck())); }
  void OnCompression() { log.push_back("compression " + std::to_string(combo.GetCurSel())); }
  void OnDevice() { log.push_back("device " + std::to_string(devices.GetCurSel())); }
  void OnCodeChanged() { log.push_back("code changed"); }
  void OnTabChanging(NMHDR*, LRESULT* result) {
    // The selection has not moved yet at this point, so this logs the tab being left; OnTabChanged
    // logs the new one.
    log.push_back("leaving " + std::to_string(tab.GetCurSel()));
    *result = keep_tab ? TRUE : FALSE;
  }
  void OnTabChanged(NMHDR*, LRESULT* result) {
    log.push_back("entered " + std::to_string(tab.GetCurSel()));
    *result = 0;
  }
  void OnSliderDraw(NMHDR* header, LRESULT* result) {
    // One painting can send several custom-draw stages. Logging just the first gives one line for
    // each drawing.
    if (reinterpret_cast<NMCUSTOMDRAW*>(header)->dwDrawStage == CDDS_PREPAINT) {
      log.push_back("drawn at " + std::to_string(slider.GetPos()));
    }
    *result = 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(OptionsWnd, CWnd)
ON_BN_CLICKED(IDC_PRESET_HIGH, OnPresetHigh)
ON_BN_CLICKED(IDC_PRESET_USER, OnPresetUser)
ON_CBN_SELCHANGE(IDC_COMPRESSION, OnCompression)
ON_LBN_SELCHANGE(IDC_DEVICES, OnDevice)
ON_EN_CHANGE(IDC_CODE, OnCodeChanged)
ON_NOTIFY(TCN_SELCHANGING, IDC_TAB, OnTabChanging)
ON_NOTIFY(TCN_SELCHANGE, IDC_TAB, OnTabChanged)
ON_NOTIFY(NM_CUSTOMDRAW, IDC_SLIDER, OnSliderDraw)
END_MESSAGE_MAP()

class ControlObjects : public ::testing::Test {
 protected:
  void SetUp() override {
    // The parent has to exist before the controls, since each is created with the parent's window
    // handle.
    ASSERT_TRUE(wnd_.CreateEx(0, nullptr, "Options", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr));
    // Most controls share this rectangle; they overlap, which does not matter because the tests
    // address them directly and not by screen position.
    const RECT r{10, 10, 210, 40};
    // WS_GROUP starts a radio group here. The next button lacks the style and so joins it, which
    // makes the two exclude each other.
    ASSERT_TRUE(
        wnd_.high.Create("High", WS_VISIBLE | BS_AUTORADIOBUTTON | WS_GROUP, r, &wnd_, IDC_PRESET_HIGH));
    ASSERT_TRUE(wnd_.user.Create("User", WS_VISIBLE | BS_AUTORADIOBUTTON, r, &wnd_, IDC_PRESET_USER));
    ASSERT_TRUE(wnd_.combo.Create(WS_VISIBLE | CBS_DROPDOWNLIST, r, &wnd_, IDC_COMPRESSION));
    ASSERT_TRUE(wnd_.devices.Create(WS_VISIBLE | LBS_NOTIFY, r, &wnd_, IDC_DEVICES));
    ASSERT_TRUE(wnd_.code.Create(WS_VISIBLE | ES_AUTOHSCROLL, r, &wnd_, IDC_CODE));
    ASSERT_TRUE(wnd_.tab.Create(WS_VISIBLE, r, &wnd_, IDC_TAB));
    ASSERT_TRUE(wnd_.slider.Create(WS_VISIBLE | TBS_AUTOTICKS, RECT{60, 50, 260, 80}, &wnd_, IDC_SLIDER));
    // The permanent map must lead back to this very object, not to a temporary wrapper. The buddy
    // check in a later test relies on the same lookup.
    EXPECT_EQ(CWnd::FromHandlePermanent(wnd_.slider.m_hWnd), &wnd_.slider);
  }

  OptionsWnd wnd_;
};

TEST_F(ControlObjects, MessageMapHearsUsersActions) {
  wnd_.combo.AddString("CCITT Group 4");
  wnd_.combo.AddString("Uncompressed");
  wnd_.combo.SetCurSel(0);
  wnd_.devices.AddString("QX-770k (123) on USB");
  // The mask has no image flag, so the -1 is not used. The last argument is the value stored with
  // the tab.
  wnd_.tab.InsertItem(TCIF_TEXT | TCIF_PARAM, 0, "B/W", -1, 1);
  wnd_.tab.InsertItem(TCIF_TEXT | TCIF_PARAM, 1, "Grey", -1, 8);
  wnd_.code.SetWindowText("T1");
  wnd_.log.clear();  // the program's own text change was heard too (one-line field)

  // BM_CLICK acts like a mouse click, including the notification to the parent, which SetCheck
  // would not send.
  wnd_.high.SendMessage(BM_CLICK);
  wnd_.user.SendMessage(BM_CLICK);
  EXPECT_TRUE(winplat::UserChooseItem(wnd_.combo, 1));
  EXPECT_TRUE(winplat::UserChooseItem(wnd_.devices, 0));
  EXPECT_TRUE(winplat::UserTypeText(wnd_.code, "x"));
  EXPECT_TRUE(winplat::UserSelectTab(wnd_.tab, 1));
  wnd_.keep_tab = true;
  // A refused change logs "leaving 1" but no "entered" line, and the call reports failure.
  EXPECT_FALSE(winplat::UserSelectTab(wnd_.tab, 0));
  EXPECT_TRUE(winplat::UserDragTrackbar(wnd_.slider, 42));
  EXPECT_EQ(wnd_.log,
            (std::vector<std::string>{"high 1", "user 1", "compression 1", "device 0", "code changed",
                                      "leaving 0", "entered 1", "leaving 1", "drawn at 42"}));
  // Clicking the second radio button cleared the first, though no code here did so.
  EXPECT_EQ(wnd_.high.GetCheck(), BST_UNCHECKED);
  EXPECT_EQ(wnd_.tab.GetCurSel(), 1);
}

TEST_F(ControlObjects, WrappersReadAndWriteState) {
  CString text;
  wnd_.combo.AddString("JPEG");
  wnd_.combo.GetLBText(0, text);
  EXPECT_STREQ(text, "JPEG");
  // The list has one item, so index 5 has no length and the text must be emptied instead of still
  // reading "JPEG".
  wnd_.combo.GetLBText(5, text);
  EXPECT_STREQ(text, "");

  // The list stores the bare pointer, so the comparison below is of addresses and the array must
  // stay alive as long as the item.
  static char serial[] = "123";
  wnd_.devices.AddString("row");
  wnd_.devices.SetItemDataPtr(0, serial);
  EXPECT_EQ(wnd_.devices.GetItemDataPtr(0), serial);
  wnd_.devices.GetText(0, text);
  EXPECT_STREQ(text, "row");

  TCITEMA item{};
  char label[16];
  // The mask selects which fields GetItem fills, and the text also needs a buffer and its size
  // from the caller.
  item.mask = TCIF_TEXT | TCIF_PARAM;
  item.pszText = label;
  item.cchTextMax = sizeof label;
  wnd_.tab.InsertItem(TCIF_TEXT | TCIF_PARAM, 0, "Colour", -1, 24);
  ASSERT_TRUE(wnd_.tab.GetItem(0, &item));
  EXPECT_STREQ(label, "Colour");
  EXPECT_EQ(item.lParam, 24);

  CStatic value;
  ASSERT_TRUE(value.Create("75", WS_VISIBLE, RECT{0, 0, 30, 10}, &wnd_, 1118));
  wnd_.slider.SetRange(0, 100);
  wnd_.slider.SetTicFreq(10);
  wnd_.slider.SetPos(75);
  // Null because no buddy was set before; the call returns the previous one.
  EXPECT_EQ(wnd_.slider.SetBuddy(&value, TRUE), nullptr);
  EXPECT_EQ(wnd_.slider.GetBuddy(TRUE), &value);
  int min = -1, max = -1;
  wnd_.slider.GetRange(min, max);
  EXPECT_EQ(min, 0);
  EXPECT_EQ(max, 100);
  EXPECT_EQ(wnd_.slider.GetPos(), 75);
  // Marks at 0, 10 and so on up to 100 make 11.
  EXPECT_EQ(wnd_.slider.GetNumTics(), 11u);

  CIPAddressCtrl address;
  ASSERT_TRUE(address.Create(WS_VISIBLE, RECT{0, 0, 100, 20}, &wnd_, IDC_ADDRESS));
  address.SetAddress(192, 168, 1, 20);
  BYTE a = 0, b = 0, c = 0, d = 0;
  // Four is the number of fields that are filled in.
  EXPECT_EQ(address.GetAddress(a, b, c, d), 4);
  EXPECT_EQ((std::vector<int>{a, b, c, d}), (std::vector<int>{192, 168, 1, 20}));
  DWORD packed = 0;
  address.GetAddress(packed);
  // The first field sits in the highest byte: 192 is C0, 168 is A8, 1 is 01 and 20 is 14.
  EXPECT_EQ(packed, 0xC0A80114u);

  wnd_.code.SetWindowText("old");
  // Selects the whole text, so the replacement leaves nothing of "old".
  wnd_.code.SetSel(0, -1);
  wnd_.code.ReplaceSel("T123T", FALSE);
  // Replacing text marks the field as modified, so the flag is cleared afterwards for the check
  // below.
  wnd_.code.SetModify(FALSE);
  wnd_.code.LimitText(70);
  wnd_.code.GetWindowText(text);
  EXPECT_STREQ(text, "T123T");
  EXPECT_FALSE(wnd_.code.GetModify());
  EXPECT_EQ(wnd_.code.GetLimitText(), 70u);

  CButton next;
  ASSERT_TRUE(
      next.Create("Next", WS_VISIBLE | BS_DEFPUSHBUTTON | BS_ICON, RECT{0, 0, 50, 32}, &wnd_, IDC_NEXT));
  next.SetButtonStyle(BS_PUSHBUTTON);
  // The mask drops flags such as BS_ICON and leaves the button's type.
  EXPECT_EQ(next.GetButtonStyle() & BS_TYPEMASK, static_cast<UINT>(BS_PUSHBUTTON));
  // Any non-null value will do as a handle, since the test just compares what comes back.
  HICON icon = reinterpret_cast<HICON>(static_cast<INT_PTR>(148));
  next.SetIcon(icon);
  EXPECT_EQ(next.GetIcon(), icon);
}

TEST_F(ControlObjects, ToolTipTellsTheToolsText) {
  CButton next;
  ASSERT_TRUE(next.Create("Next", WS_VISIBLE | BS_PUSHBUTTON, RECT{0, 0, 50, 32}, &wnd_, IDC_NEXT));
  CToolTipCtrl tips;
  ASSERT_TRUE(tips.Create(&wnd_, TTS_ALWAYSTIP | TTS_NOPREFIX));
  tips.Activate(TRUE);
  // The default tool id 0 makes the button itself the tool, so the lookups below also pass just
  // the button.
  ASSERT_TRUE(tips.AddTool(&next, "Next page"));
  EXPECT_EQ(tips.GetToolCount(), 1);
  CString text;
  tips.GetText(text, &next);
  EXPECT_STREQ(text, "Next page");
  std::string shown;
  EXPECT_TRUE(winplat::UserShowToolTip(next.m_hWnd, &shown));
  EXPECT_EQ(shown, "Next page");
  MSG move{next.m_hWnd, WM_MOUSEMOVE, 0, 0, 0, {}};
  tips.RelayEvent(&move);
  tips.DelTool(&next);
  EXPECT_EQ(tips.GetToolCount(), 0);
}

// An enlarged copy of a control's font, as a review dialog makes for its
// code line: every attribute kept but the height, times 1.5.
TEST_F(ControlObjects, FontsRoundTripThroughControls) {
  EXPECT_EQ(wnd_.code.GetFont(), nullptr) << "the system font";
  LOGFONTA dialog_font{};
  // A negative height means the height of the characters, without the internal leading of a line.
  dialog_font.lfHeight = -12;
  dialog_font.lfWeight = FW_BOLD;
  dialog_font.lfItalic = TRUE;
  std::strcpy(dialog_font.lfFaceName, "Arial");
  CFont font;
  ASSERT_TRUE(font.CreateFontIndirect(&dialog_font));
  wnd_.code.SetFont(&font);

  LOGFONTA read{};
  // The return value is the number of bytes filled in, here the whole structure.
  ASSERT_EQ(wnd_.code.GetFont()->GetLogFont(&read), static_cast<int>(sizeof(LOGFONTA)));
  EXPECT_EQ(read.lfHeight, -12);
  EXPECT_EQ(read.lfWeight, FW_BOLD);
  EXPECT_EQ(read.lfItalic, TRUE);
  EXPECT_STREQ(read.lfFaceName, "Arial");

  // Multiplying first matters in integer arithmetic: -12 * 15 / 10 is -18, whereas 15 / 10 alone
  // would be 1.
  read.lfHeight = read.lfHeight * 15 / 10;
  CFont larger;
  ASSERT_TRUE(larger.CreateFontIndirect(&read));
  wnd_.code.SetFont(&larger, TRUE);
  // Compares handles, because GetFont may return a different wrapper object for the same font.
  EXPECT_EQ(static_cast<HFONT>(*wnd_.code.GetFont()), static_cast<HFONT>(larger));
  LOGFONTA again{};
  larger.GetLogFont(&again);
  EXPECT_EQ(again.lfHeight, -18);
  EXPECT_STREQ(again.lfFaceName, "Arial");

  CFont points;
  ASSERT_TRUE(points.CreatePointFont(90, "Arial"));
  LOGFONTA nine{};
  points.GetLogFont(&nine);
  // Just the sign is checked, since the size depends on the screen's resolution.
  EXPECT_LT(nine.lfHeight, 0) << "a character height";

  // A font is a drawing object: selected into a DC, the previous one comes
  // back as a font, and a control's font wrapper never deletes the font.
  EXPECT_TRUE(points.IsKindOf(RUNTIME_CLASS(CGdiObject)));
  CClientDC dc(&wnd_.code);
  CFont* before = dc.SelectObject(&points);
  ASSERT_NE(before, nullptr);
  EXPECT_TRUE(before->IsKindOf(RUNTIME_CLASS(CFont)));
  // Putting the previous font back releases points from the DC and returns it in turn.
  CFont* restored_from = dc.SelectObject(before);
  ASSERT_NE(restored_from, nullptr);
  EXPECT_EQ(static_cast<HFONT>(*restored_from), static_cast<HFONT>(points));
  CFont* wrapper = wnd_.code.GetFont();
  EXPECT_FALSE(wrapper->DeleteObject()) << "a wrapper does not own its font";
  // Discards the temporary wrappers, so wrapper and the other pointers obtained from handles must
  // not be used after this. The font itself survives, and GetFont makes a new wrapper for it.
  CGdiObject::DeleteTempMap();
  EXPECT_EQ(wnd_.code.GetFont()->GetLogFont(&again), static_cast<int>(sizeof(LOGFONTA))) << "still alive";
}

}  // namespace
