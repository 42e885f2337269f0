// The controls under a user's hands: synthesised pointer and key messages,
// routed as a display would route them, change the controls and their
// pictures; disabled controls take nothing; Tab follows the template order.
#include <win/classic_look.h>
#include <win/gdi_surface.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

enum : int { kCheck = 10, kEdit = 11, kCombo = 12, kDisabled = 13, kOk = IDOK };

// Builds a fresh dialog for each test, with one control of each kind. The order of the Make calls
// is the Tab order, and the tests depend on it.
class UserInput : public ::testing::Test {
 protected:
  void SetUp() override {
    dialog_ = CreateWindowExA(WS_EX_DLGMODALFRAME, WC_DIALOG, "Input",
                              WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 100, 100, 320, 200, nullptr,
                              nullptr, nullptr, nullptr);
    ASSERT_NE(dialog_, nullptr);
    Make(WC_BUTTONA, "&Check me", BS_AUTOCHECKBOX | WS_TABSTOP, kCheck, 10, 10, 120, 16);
    Make(WC_EDITA, "", ES_AUTOHSCROLL | WS_TABSTOP, kEdit, 10, 32, 140, 21, WS_EX_CLIENTEDGE);
    // A combo box's height includes its dropped list, so 120 is not the height of the closed
    // control.
    HWND combo = Make(WC_COMBOBOXA, "", CBS_DROPDOWNLIST | WS_TABSTOP, kCombo, 10, 60, 140, 120);
    // Without a sorting style the items keep this order, so index 2 is "300 dpi", as the combo
    // test expects.
    for (const char* item : {"100 dpi", "200 dpi", "300 dpi", "600 dpi"}) {
      SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    }
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
    Make(WC_BUTTONA, "Not now", BS_AUTOCHECKBOX | WS_TABSTOP | WS_DISABLED, kDisabled, 170, 10, 120, 16);
    Make(WC_BUTTONA, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, kOk, 220, 130, 75, 23);
    // The Tab test counts from this starting focus. Pumping afterwards empties the queue and
    // paints, so that a test's first picture is already settled.
    SetFocus(GetDlgItem(dialog_, kCheck));
    Pump();
  }
  void TearDown() override { DestroyWindow(dialog_); }

  // For a child window the menu argument carries the control id, which GetDlgItem later looks up.
  // The check is an EXPECT because gtest's ASSERT macros cannot be used in a function that returns
  // a value.
  HWND Make(const char* cls, const char* text, DWORD style, int id, int x, int y, int cx, int cy,
            DWORD ex = 0) {
    HWND hwnd = CreateWindowExA(ex, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, cx, cy, dialog_,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    EXPECT_NE(hwnd, nullptr) << cls;
    return hwnd;
  }
  // Runs the queue dry, then paints, so a test can look at state and picture right after it.
  // IsDialogMessageA gets each message first, since it handles Tab, arrows, Enter and Escape; what
  // it has taken must not be dispatched a second time.
  void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (!IsDialogMessageA(dialog_, &msg)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
    }
    winplat::PaintWindowTree(dialog_);
  }
  // A click at the centre of a control, where the display would see it.
  void Click(int id) {
    RECT control{}, box{};
    GetWindowRect(GetDlgItem(dialog_, id), &control);
    GetWindowRect(dialog_, &box);
    // Both rectangles are in screen coordinates; subtracting the dialog's corner gives a point
    // within the whole window, frame included. The click is posted to the dialog, not the control,
    // so finding the target is part of what is tested.
    const int x = (control.left + control.right) / 2 - box.left,
              y = (control.top + control.bottom) / 2 - box.top;
    winplat::PostPointer(dialog_, WM_LBUTTONDOWN, x, y);
    winplat::PostPointer(dialog_, WM_LBUTTONUP, x, y);
    Pump();
  }
  // Keys go where the keyboard goes: to the focus.
  void Key(WPARAM key) {
    // Both messages are queued before either is handled, so the key-up goes to the same window as
    // the key-down even when the key moves the focus. Characters are not posted: TranslateMessage
    // in Pump makes them.
    PostMessageA(GetFocus(), WM_KEYDOWN, key, 0);
    PostMessageA(GetFocus(), WM_KEYUP, key, 0);
    Pump();
  }
  winplat::RgbImage Picture() {
    winplat::RgbImage image;
    EXPECT_TRUE(winplat::ComposeWindow(dialog_, &image));
    return image;
  }
  // The colours of a control's part of the picture.
  static std::vector<COLORREF> Area(const winplat::RgbImage& image, HWND dialog, HWND control) {
    RECT r{}, box{};
    GetWindowRect(control, &r);
    GetWindowRect(dialog, &box);
    std::vector<COLORREF> pixels;
    for (int y = r.top - box.top; y < r.bottom - box.top; ++y) {
      for (int x = r.left - box.left; x < r.right - box.left; ++x) pixels.push_back(image.At(x, y));
    }
    return pixels;
  }

  HWND dialog_ = nullptr;
};

// The box already has the focus from SetUp, so the clicks change its check mark and not its focus
// look. That is why the picture after the second click can be required to equal the first.
TEST_F(UserInput, ClickingACheckBoxTogglesItAndRepaints) {
  HWND check = GetDlgItem(dialog_, kCheck);
  const auto before = Area(Picture(), dialog_, check);
  Click(kCheck);
  EXPECT_EQ(SendMessageA(check, BM_GETCHECK, 0, 0), BST_CHECKED);
  const auto after = Area(Picture(), dialog_, check);
  EXPECT_NE(before, after);
  Click(kCheck);
  EXPECT_EQ(SendMessageA(check, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(Area(Picture(), dialog_, check), before);
}

TEST_F(UserInput, TypingIntoAnEditShowsTheTextAndMovesTheCaret) {
  HWND edit = GetDlgItem(dialog_, kEdit);
  Click(kEdit);
  EXPECT_EQ(GetFocus(), edit) << "focus follows the click";
  // Returns the caret's column in the dialog's picture, or -1 if none is found.
  auto caret_column = [&] {
    // The caret is the one column black the whole height of the text line
    // (no letter has a stroke that tall).
    const winplat::RgbImage image = Picture();
    RECT r{}, box{};
    GetWindowRect(edit, &r);
    GetWindowRect(dialog_, &box);
    const int mid = (r.top + r.bottom) / 2 - box.top;
    // Two columns are skipped at each side to keep clear of the client edge. A column counts when
    // all 11 pixels from mid - 5 to mid + 5 are black.
    for (int x = r.left - box.left + 2; x < r.right - box.left - 2; ++x) {
      bool solid = true;
      for (int y = mid - 5; y <= mid + 5; ++y) solid = solid && image.At(x, y) == RGB(0, 0, 0);
      if (solid) return x;
    }
    return -1;
  };
  const int empty = caret_column();
  EXPECT_GE(empty, 0);
  // Virtual key codes of letters equal their capital ASCII codes; with Shift not held, they type
  // lower case.
  for (WPARAM key : {'S', 'C', 'A', 'N'}) Key(key);
  char text[32] = {};
  GetWindowTextA(edit, text, sizeof text);
  EXPECT_STREQ(text, "scan");
  const int typed = caret_column();
  // Four letters must move the caret by more than 10 pixels, which rules out a caret that shifts
  // by a mere pixel or two. Home and End must then return to exactly the two columns measured.
  EXPECT_GT(typed, empty + 10);
  Key(VK_HOME);
  EXPECT_EQ(caret_column(), empty);
  Key(VK_END);
  EXPECT_EQ(caret_column(), typed);
}

TEST_F(UserInput, AComboBoxListOpensAndTheArrowsAndEnterChoose) {
  HWND combo = GetDlgItem(dialog_, kCombo);
  Click(kCombo);
  EXPECT_EQ(GetFocus(), combo);
  EXPECT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
  // Two presses move the mark from item 0 to item 2, while CB_GETCURSEL keeps answering 0 until
  // Enter commits it.
  Key(VK_DOWN);
  Key(VK_DOWN);
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 0) << "the list marks, nothing is chosen yet";
  Key(VK_RETURN);
  EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 2);
  char text[32] = {};
  GetWindowTextA(combo, text, sizeof text);
  EXPECT_STREQ(text, "300 dpi");
  // Escape leaves an open list without choosing.
  Key(VK_F4);
  // Up marks item 1, so a selection still at 2 after Escape shows that the mark was dropped, not
  // that it never moved.
  Key(VK_UP);
  Key(VK_ESCAPE);
  EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 2);
  EXPECT_TRUE(IsWindow(dialog_)) << "the Escape was the list's, not the dialog's";
}

// The whole picture is compared, not just the control's area, so a focus mark that moved or
// vanished elsewhere would fail the test too.
TEST_F(UserInput, AClickOnADisabledControlDoesNothing) {
  HWND disabled = GetDlgItem(dialog_, kDisabled);
  HWND focus = GetFocus();
  const auto before = Picture();
  Click(kDisabled);
  EXPECT_EQ(SendMessageA(disabled, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(GetFocus(), focus);
  EXPECT_EQ(Picture().pixels, before.pixels);
}

// Each id is read before Tab is pressed, so the five readings are the start, three moves and the
// wrap back to the check box. The disabled box was created between the combo and OK, and would
// appear there if it were not skipped.
TEST_F(UserInput, TabCyclesTheFocusInTemplateOrderSkippingDisabledControls) {
  std::vector<int> visited;
  for (int i = 0; i < 5; ++i) {
    visited.push_back(GetDlgCtrlID(GetFocus()));
    Key(VK_TAB);
  }
  EXPECT_EQ(visited, (std::vector<int>{kCheck, kEdit, kCombo, kOk, kCheck}));
}

// The radio buttons are created after OK, so they come next in Tab order. Only the first is given
// WS_TABSTOP, yet Tab has to land on the checked second one.
TEST_F(UserInput, TabLandsOnTheCheckedRadioButtonAndArrowsMoveThroughItsGroup) {
  Make(WC_BUTTONA, "&A", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 20, 170, 40, 40, 16);
  Make(WC_BUTTONA, "&B", BS_AUTORADIOBUTTON, 21, 170, 60, 40, 16);
  Make(WC_BUTTONA, "&C", BS_AUTORADIOBUTTON, 22, 170, 80, 40, 16);
  CheckRadioButton(dialog_, 20, 22, 21);
  SetFocus(GetDlgItem(dialog_, kOk));
  Key(VK_TAB);
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), 21) << "the checked one, not the group's first";
  // Gives the lowest checked id in the group, or 0 if none is checked.
  auto checked = [&] {
    for (int id = 20; id <= 22; ++id) {
      if (IsDlgButtonChecked(dialog_, id) == BST_CHECKED) return id;
    }
    return 0;
  };
  struct Step {
    WPARAM key;
    int focus_and_check;
  };
  // From 21, Down goes to 22, Right wraps to 20, Up wraps back to 22 and Left returns to 21. Both
  // arrow pairs and both wraps are covered, and the check must follow the focus every time.
  for (const Step& step : {Step{VK_DOWN, 22}, Step{VK_RIGHT, 20}, Step{VK_UP, 22}, Step{VK_LEFT, 21}}) {
    SCOPED_TRACE(step.key);
    Key(step.key);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), step.focus_and_check);
    EXPECT_EQ(checked(), step.focus_and_check);
  }
  Key(VK_TAB);
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), kCheck) << "Tab leaves the group";
}

TEST_F(UserInput, ATooltipAppearsAfterThePointerRestsForTheDelay) {
  // With a hand-driven clock the delay passes when the test says so, without real waiting.
  auto clock = std::make_shared<winplat::ManualTimerClock>();
  winplat::SetTimerClock(clock);
  HWND tips = CreateWindowExA(0, TOOLTIPS_CLASSA, "", WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, dialog_, nullptr,
                              nullptr, nullptr);
  HWND check = GetDlgItem(dialog_, kCheck);
  TOOLINFOA tool{};
  tool.cbSize = sizeof tool;
  // With this flag uId holds a window handle, so the tool's area is the check box itself and no
  // rectangle is needed.
  tool.uFlags = TTF_IDISHWND;
  tool.hwnd = dialog_;
  tool.uId = reinterpret_cast<UINT_PTR>(check);
  tool.lpszText = const_cast<char*>("Checks the thing");
  ASSERT_TRUE(SendMessageA(tips, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool)));
  // The tip learns of the pointer from relayed copies of messages; this one is handed straight to
  // it and never enters the queue.
  MSG move{check, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5), 0, {}};
  SendMessageA(tips, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&move));
  clock->Advance(400);
  Pump();
  EXPECT_FALSE(IsWindowVisible(tips)) << "not before the delay";
  // The same position is relayed again after 400 ms. If that restarted the wait, the next 100 ms
  // would not be enough, because 400 ms has just proved too short.
  SendMessageA(tips, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&move));  // still resting
  clock->Advance(100);
  Pump();
  EXPECT_TRUE(IsWindowVisible(tips));
  EXPECT_EQ(winplat::ShownToolTipText(tips), "Checks the thing");
  // The tip sits below its tool, with its text on the tip colour.
  RECT tip{}, below{};
  GetWindowRect(tips, &tip);
  GetWindowRect(check, &below);
  EXPECT_GE(tip.top, below.bottom);
  winplat::RgbImage picture;
  ASSERT_TRUE(winplat::ComposeWindow(tips, &picture));
  // The point is relative to the tip's own picture, since the tip is composed as a separate
  // window.
  EXPECT_EQ(picture.At(2, 2), GetSysColor(COLOR_INFOBK));
  MSG press{check, WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5), 0, {}};
  SendMessageA(tips, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&press));
  EXPECT_FALSE(IsWindowVisible(tips)) << "a press ends the tip";
  DestroyWindow(tips);
  // The clock is not part of the fixture and TearDown does not reset it, so it is put back here
  // once the tip is destroyed.
  winplat::SetTimerClock(nullptr);
}

}  // namespace
