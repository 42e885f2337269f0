/*
 * Exercises the IP address control, tooltips and input sent to controls of another thread. A
 * Parent window makes the controls, keeps what they notify and can answer through callbacks, so
 * tests compare both the control's state and what its parent heard. Program changes go in as
 * window messages, while the winplat::User functions stand for the operator's actions. The tooltip
 * tests share a fixture with two buttons and one tip window. The last test runs its dialog on a
 * second thread and checks that notifications arrive there.
 */
#include "controls_test_support.h"

#include <thread>

using controltest::Heard;
using controltest::Parent;
using controltest::TextOf;

namespace {

DWORD AddressOf(HWND ip, LRESULT* filled = nullptr) {
  // Starts as a value no test expects, so that a control which writes nothing is not taken for one
  // that wrote 0.
  DWORD address = 0xDEADBEEF;
  const LRESULT count = SendMessageA(ip, IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&address));
  if (filled) *filled = count;
  return address;
}

TEST(IpAddress, PackedAddressRoundTrips) {
  Parent parent;
  HWND ip = parent.Make(WC_IPADDRESSA, 0, 1086);
  EXPECT_TRUE(SendMessageA(ip, IPM_ISBLANK, 0, 0));
  LRESULT filled = -1;
  // With no field filled the address is 0; the count beside it tells this from 0.0.0.0.
  EXPECT_EQ(AddressOf(ip, &filled), 0u);
  EXPECT_EQ(filled, 0);

  SendMessageA(ip, IPM_SETADDRESS, 0, MAKEIPADDRESS(192, 168, 0, 10));
  const DWORD address = AddressOf(ip, &filled);
  EXPECT_EQ(address, 0xC0A8000Au) << "first field in the most significant byte";
  EXPECT_EQ(filled, 4);
  EXPECT_EQ((std::vector<DWORD>{FIRST_IPADDRESS(address), SECOND_IPADDRESS(address), THIRD_IPADDRESS(address),
                                FOURTH_IPADDRESS(address)}),
            (std::vector<DWORD>{192, 168, 0, 10}));
  EXPECT_FALSE(SendMessageA(ip, IPM_ISBLANK, 0, 0));
  EXPECT_EQ(TextOf(ip), "192.168.0.10");

  SendMessageA(ip, IPM_CLEARADDRESS, 0, 0);
  EXPECT_TRUE(SendMessageA(ip, IPM_ISBLANK, 0, 0));
  EXPECT_EQ(TextOf(ip), "");

  // Two dots in a row leave the third field blank, and 300 is cut to 255, the 0xFF at the end.
  SetWindowTextA(ip, "10.0..300");
  EXPECT_EQ(AddressOf(ip, &filled), 0x0A0000FFu);
  EXPECT_EQ(filled, 3) << "the empty field stays blank";
  // None of the changes above came from a user, so the parent has heard nothing.
  EXPECT_TRUE(parent.heard.empty());
}

TEST(IpAddress, AUsersFieldIsToldBoundedAndCanBeChanged) {
  Parent parent;
  HWND ip = parent.Make(WC_IPADDRESSA, 0, 1086);
  SendMessageA(ip, IPM_SETADDRESS, 0, MAKEIPADDRESS(10, 0, 0, 1));
  // Field 0 may hold 1 to 223. Index 4 on the next line is past the last field and is refused.
  EXPECT_TRUE(SendMessageA(ip, IPM_SETRANGE, 0, MAKEIPRANGE(1, 223)));
  EXPECT_FALSE(SendMessageA(ip, IPM_SETRANGE, 4, MAKEIPRANGE(1, 2)));

  std::vector<std::pair<int, int>> told;
  parent.answer_notify = [&](NMHDR* header) -> LRESULT {
    auto* change = reinterpret_cast<NMIPADDRESS*>(header);
    told.push_back({change->iField, change->iValue});
    // Changed after the value was recorded, so `told` keeps what the control said and not the
    // answer.
    if (change->iField == 3) change->iValue = 99;  // the parent may put another value
    return 0;
  };
  EXPECT_TRUE(winplat::UserEnterAddressField(ip, 0, 250));
  EXPECT_EQ(FIRST_IPADDRESS(AddressOf(ip)), 223u) << "bounded by the field's range";
  EXPECT_TRUE(winplat::UserEnterAddressField(ip, 3, 7));
  EXPECT_EQ(FOURTH_IPADDRESS(AddressOf(ip)), 99u);
  // The first entry is 250, not 223: the parent hears the typed value before the range bounds it.
  EXPECT_EQ(told, (std::vector<std::pair<int, int>>{{0, 250}, {3, 7}}));
  EXPECT_EQ(parent.CodesOf(WM_COMMAND), (std::vector<int>{EN_CHANGE, EN_CHANGE}));
  EXPECT_FALSE(winplat::UserEnterAddressField(ip, 4, 1));
}

// A dialog's tooltip for its Next and Prev buttons, texts given when added.
class ToolTipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    next_ = parent_.Make(WC_BUTTONA, BS_PUSHBUTTON, 1069, "Next");
    prev_ = parent_.Make(WC_BUTTONA, BS_PUSHBUTTON, 1070, "Prev");
    tip_ = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0, 0, 0,
                           parent_.hwnd(), nullptr, nullptr, nullptr);
    // A fatal failure in SetUp keeps the test body from running with a null tip.
    ASSERT_NE(tip_, nullptr);
    EXPECT_EQ(GetWindow(tip_, GW_OWNER), parent_.hwnd());
  }

  // TTF_IDISHWND says that `uId` is the tool's window handle and not a number. The const_cast is
  // needed because the one structure serves both for giving and for fetching text.
  BOOL AddWindowTool(HWND tool, const char* text) {
    TOOLINFOA info{};
    info.cbSize = sizeof info;
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = parent_.hwnd();
    info.uId = reinterpret_cast<UINT_PTR>(tool);
    info.lpszText = const_cast<char*>(text);
    return static_cast<BOOL>(SendMessageA(tip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info)));
  }

  Parent parent_;
  HWND next_ = nullptr, prev_ = nullptr, tip_ = nullptr;
};

TEST_F(ToolTipTest, ShowsTheTextOfTheToolTheUserRestsOn) {
  SendMessageA(tip_, TTM_ACTIVATE, TRUE, 0);
  EXPECT_TRUE(AddWindowTool(next_, "Next page"));
  EXPECT_TRUE(AddWindowTool(prev_, "Previous & back"));
  EXPECT_EQ(SendMessageA(tip_, TTM_GETTOOLCOUNT, 0, 0), 2);

  std::string text;
  EXPECT_TRUE(winplat::UserShowToolTip(prev_, &text));
  EXPECT_EQ(text, "Previous & back") << "TTS_NOPREFIX keeps the ampersand";
  EXPECT_EQ(winplat::ShownToolTipText(tip_), "Previous & back");
  // The notification names the tool by its `uId`, here the button's handle cut to an int.
  EXPECT_EQ(parent_.Take(),
            (std::vector<Heard>{{WM_NOTIFY, static_cast<int>(reinterpret_cast<UINT_PTR>(prev_)),
                                 static_cast<int>(TTN_SHOW), tip_, 0}}));

  SendMessageA(tip_, TTM_ACTIVATE, FALSE, 0);
  EXPECT_EQ(winplat::ShownToolTipText(tip_), "") << "deactivating hides the tip";
  EXPECT_FALSE(winplat::UserShowToolTip(next_, &text)) << "an inactive tooltip shows nothing";
  SendMessageA(tip_, TTM_ACTIVATE, TRUE, 0);
  EXPECT_TRUE(winplat::UserShowToolTip(next_, &text));
  EXPECT_EQ(text, "Next page");

  // Another text, read back; then the tool goes.
  TOOLINFOA info{};
  // `hwnd` and `uId` together name the tool, so this one structure serves to update, read and
  // delete it.
  info.cbSize = sizeof info;
  info.hwnd = parent_.hwnd();
  info.uId = reinterpret_cast<UINT_PTR>(next_);
  info.lpszText = const_cast<char*>("Forward");
  SendMessageA(tip_, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&info));
  char buffer[80] = "";
  // From here the pointer is where the text is written to and no longer the new text; wParam gives
  // the buffer's size.
  info.lpszText = buffer;
  SendMessageA(tip_, TTM_GETTEXTA, sizeof buffer, reinterpret_cast<LPARAM>(&info));
  EXPECT_STREQ(buffer, "Forward");
  SendMessageA(tip_, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(SendMessageA(tip_, TTM_GETTOOLCOUNT, 0, 0), 1);
  EXPECT_FALSE(winplat::UserShowToolTip(next_, &text));
  EXPECT_FALSE(winplat::UserShowToolTip(parent_.Make(WC_BUTTONA, 0, 5), &text)) << "a window without a tip";
}

// A tip sits just under its tool, or over it near the screen's bottom, and
// is moved in from the screen's right edge.
TEST_F(ToolTipTest, ATipNearTheScreensEdgesStaysOnIt) {
  const int screen_width = GetSystemMetrics(SM_CXSCREEN), screen_height = GetSystemMetrics(SM_CYSCREEN);
  SendMessageA(tip_, TTM_ACTIVATE, TRUE, 0);
  ASSERT_TRUE(AddWindowTool(next_, "Go on to the next page of the stack"));
  for (const controltest::ParentPlace& c : controltest::RoomAndNearTheScreensCorner()) {
    SCOPED_TRACE(c.name);
    // SWP_NOSIZE makes the two zeros for the size count for nothing.
    SetWindowPos(parent_.hwnd(), nullptr, c.place.x, c.place.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    std::string text;
    ASSERT_TRUE(winplat::UserShowToolTip(next_, &text));
    RECT tool{}, tip{};
    GetWindowRect(next_, &tool);
    GetWindowRect(tip_, &tip);
    if (c.near_edges) {
      // The gap of two pixels is the same above the tool as below it.
      EXPECT_EQ(tip.bottom, tool.top - 2) << "over the tool";
      EXPECT_EQ(tip.right, screen_width) << "moved in from the right edge";
    } else {
      EXPECT_EQ(tip.top, tool.bottom + 2) << "under the tool";
      EXPECT_EQ(tip.left, tool.left);
    }
    EXPECT_TRUE(tip.left >= 0 && tip.top >= 0 && tip.right <= screen_width && tip.bottom <= screen_height);
    // Takes the tip down, so that the next place starts with none shown.
    SendMessageA(tip_, TTM_POP, 0, 0);
  }
}

TEST_F(ToolTipTest, AToolWithoutTextAsksItsWindowEachTime) {
  // The fixture's tip has TTS_NOPREFIX; without it a single '&' marks a mnemonic and is dropped
  // from the text.
  SetWindowLongPtrA(tip_, GWL_STYLE, GetWindowLongPtrA(tip_, GWL_STYLE) & ~TTS_NOPREFIX);
  TOOLINFOA info{};
  info.cbSize = sizeof info;
  info.hwnd = parent_.hwnd();
  // Without TTF_IDISHWND the id is a plain number, so the tool is shown below by its window and id
  // together.
  info.uId = 32787;  // a command id, as a toolbar's buttons are
  // Stands for no text at all: the tip sends TTN_NEEDTEXTA when it needs one. The count of 2 at
  // the end shows that the first answer is not kept for the second showing.
  info.lpszText = LPSTR_TEXTCALLBACKA;
  info.lParam = 5;
  ASSERT_TRUE(SendMessageA(tip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info)));
  int asked = 0;
  // Static, as the tip reads it through the pointer after the handler has returned.
  static char own_buffer[] = "Select &Scanner";
  parent_.answer_notify = [&](NMHDR* header) -> LRESULT {
    if (header->code != TTN_NEEDTEXTA) return 0;
    auto* request = reinterpret_cast<NMTTDISPINFOA*>(header);
    EXPECT_EQ(header->idFrom, 32787u);
    EXPECT_EQ(request->lParam, 5);
    // The first answer copies into the request's field, the second points to its own text.
    if (++asked == 1) {
      std::snprintf(request->szText, sizeof request->szText, "Scan page");
    } else {
      request->lpszText = own_buffer;
    }
    return 0;
  };
  std::string text;
  EXPECT_TRUE(winplat::UserShowToolTip(parent_.hwnd(), 32787, &text));
  EXPECT_EQ(text, "Scan page");
  EXPECT_TRUE(winplat::UserShowToolTip(parent_.hwnd(), 32787, &text));
  EXPECT_EQ(text, "Select Scanner") << "without TTS_NOPREFIX the mnemonic mark goes";
  EXPECT_EQ(asked, 2);

  parent_.answer_notify = nullptr;  // nobody answers: nothing to show
  // The tool exists but gets no text; in the next line id 1 was never added. Both show nothing.
  EXPECT_FALSE(winplat::UserShowToolTip(parent_.hwnd(), 32787, &text));
  EXPECT_FALSE(winplat::UserShowToolTip(parent_.hwnd(), 1, &text));
}

TEST_F(ToolTipTest, AToolTipThatWentIsNotAsked) {
  EXPECT_TRUE(AddWindowTool(next_, "Next page"));
  // The handle is stale from here on, and both calls below must cope with that.
  DestroyWindow(tip_);
  std::string text;
  EXPECT_FALSE(winplat::UserShowToolTip(next_, &text));
  EXPECT_EQ(winplat::ShownToolTipText(tip_), "");
}

// Controls of a dialog that runs on another thread, worked from this one as
// the operator does: each action runs on the dialog's thread.
TEST(ControlInput, ActsOnTheControlsThread) {
  // Written by the other thread before SetEvent and read here after the wait, so the event orders
  // the accesses and no lock is needed.
  HWND combo = nullptr, tab = nullptr, button = nullptr;
  DWORD owner_thread = 0;
  // Filled on the dialog's thread without a lock, so it may be read here only after the join.
  std::vector<DWORD> notified_on;
  HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::atomic<bool> stop{false};
  std::thread owner([&] {
    Parent parent;
    parent.on_command = [&](int, int) { notified_on.push_back(GetCurrentThreadId()); };
    parent.answer_notify = [&](NMHDR*) -> LRESULT {
      notified_on.push_back(GetCurrentThreadId());
      return 0;
    };
    combo = parent.Make(WC_COMBOBOXA, CBS_DROPDOWNLIST, 1);
    SendMessageA(combo, CB_ADDSTRING, 0, controltest::L("a"));
    SendMessageA(combo, CB_ADDSTRING, 0, controltest::L("b"));
    tab = parent.Make(WC_TABCONTROLA, 0, 2);
    TCITEMA item{TCIF_TEXT, 0, 0, const_cast<char*>("x"), 0, 0, 0};
    SendMessageA(tab, TCM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    SendMessageA(tab, TCM_INSERTITEMA, 1, reinterpret_cast<LPARAM>(&item));
    button = parent.Make(WC_BUTTONA, BS_AUTOCHECKBOX, 3);
    owner_thread = GetCurrentThreadId();
    SetEvent(ready);
    // The thread has to keep pumping, since a message sent from another thread is handled only
    // when the receiver looks at its queue. The 20 seconds bound the wait if `stop` is never set.
    usertest::PumpUntil([&] { return stop.load(); }, 20000);
  });
  ASSERT_EQ(WaitForSingleObject(ready, 10000), WAIT_OBJECT_0);
  EXPECT_TRUE(winplat::UserChooseItem(combo, 1));
  EXPECT_TRUE(winplat::UserSelectTab(tab, 1));
  SendMessageA(button, BM_CLICK, 0, 0);
  // The click was sent, not posted, so the box is already checked.
  EXPECT_EQ(SendMessageA(button, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(TextOf(combo), "b");
  stop = true;
  // Wakes the pump, which may be waiting for a message, so that it sees `stop`; the flag must be
  // set before this.
  PostThreadMessageA(owner_thread, WM_NULL, 0, 0);
  owner.join();
  EXPECT_EQ(notified_on.size(), 7u);  // four from the combo box, two from the tab, one click
  for (DWORD thread : notified_on) EXPECT_EQ(thread, owner_thread);
  CloseHandle(ready);
}

}  // namespace
