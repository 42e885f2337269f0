/*
 * Exercises the tab control and the trackbar from outside, with the messages a program sends and
 * with simulated clicks, drags and keys. Each test makes a Parent window with the controls as its
 * children, then checks the answers to messages, the notifications the parent recorded, or
 * pictures of the windows. The record builds up over a test until Take returns and empties it,
 * while CodesOf only reads it, so a check on notifications depends on where Take was last called.
 * Where a test sets answer_notify, that function plays the program's part and decides what the
 * control is told.
 */
#include "controls_test_support.h"

#include <win/gdi_surface.h>
#include <win/messages.h>

using controltest::Heard;
using controltest::L;
using controltest::Parent;
using controltest::W;

namespace {

// Returns the position the tab got, or -1 when it was refused. The const_cast is needed because
// TCITEMA serves for reading and writing alike; an insertion only reads the text.
int InsertTab(HWND tab, int index, const char* text, LPARAM param) {
  TCITEMA item{};
  item.mask = TCIF_TEXT | TCIF_PARAM;
  item.pszText = const_cast<char*>(text);
  item.lParam = param;
  return static_cast<int>(SendMessageA(tab, TCM_INSERTITEMA, W(index), reinterpret_cast<LPARAM>(&item)));
}

std::pair<std::string, LPARAM> TabAt(HWND tab, int index) {
  char text[32] = "untouched";
  TCITEMA item{};
  item.mask = TCIF_TEXT | TCIF_PARAM;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  if (!SendMessageA(tab, TCM_GETITEMA, W(index), reinterpret_cast<LPARAM>(&item))) return {"<none>", 0};
  return {text, item.lParam};
}

// The tabs of a compression dialog: one per page depth, with the depth as
// the tab's value.
TEST(TabControl, KeepsTabsWithTextAndValue) {
  Parent parent;
  HWND tab = parent.Make(WC_TABCONTROLA, 0, 1000, "", RECT{10, 10, 300, 200});
  EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), -1);
  EXPECT_EQ(InsertTab(tab, 0, "Black and white", 1), 0);
  EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 0) << "the first tab is selected";
  EXPECT_EQ(InsertTab(tab, 1, "Grey", 8), 1);
  EXPECT_EQ(InsertTab(tab, 7, "Colour", 24), 2) << "beyond the end: appended";
  EXPECT_EQ(InsertTab(tab, -1, "bad", 0), -1);
  EXPECT_EQ(SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0), 3);
  EXPECT_EQ(TabAt(tab, 1), (std::pair<std::string, LPARAM>{"Grey", 8}));
  EXPECT_EQ(TabAt(tab, 2), (std::pair<std::string, LPARAM>{"Colour", 24}));
  EXPECT_EQ(TabAt(tab, 3).first, "<none>");

  EXPECT_EQ(SendMessageA(tab, TCM_SETCURSEL, 2, 0), 0) << "answers the previous tab";
  // Index 3 is one past the last of three tabs. The next check shows that the refused call left
  // tab 2 selected.
  EXPECT_EQ(SendMessageA(tab, TCM_SETCURSEL, 3, 0), -1);
  EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 2);
  // Inserting before the selected tab moves it from 2 to 3, and deleting that new tab below brings
  // it back to 2.
  InsertTab(tab, 0, "First", 0);
  EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 3) << "the selection stays on its tab";
  EXPECT_TRUE(SendMessageA(tab, TCM_DELETEITEM, 0, 0));
  EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 2);
  EXPECT_TRUE(SendMessageA(tab, TCM_DELETEALLITEMS, 0, 0));
  EXPECT_EQ(SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0), 0);
  EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), -1);
  EXPECT_TRUE(parent.heard.empty()) << "no message of the program notifies";
}

TEST(TabControl, AUsersClickAsksThenTells) {
  Parent parent;
  HWND tab = parent.Make(WC_TABCONTROLA, 0, 1000, "", RECT{10, 10, 300, 200});
  // Index 9 lies beyond the end each time, so the tabs are appended in the order of the list.
  for (const char* text : {"B/W", "Grey", "Colour"}) InsertTab(tab, 9, text, 0);
  std::vector<std::pair<UINT, LRESULT>> selection_seen;
  parent.answer_notify = [&](NMHDR* header) -> LRESULT {
    // Asks the tab control for its selection from within the notification, which shows at what
    // moment the selection changes.
    selection_seen.push_back({header->code, SendMessageA(tab, TCM_GETCURSEL, 0, 0)});
    return 0;
  };
  EXPECT_TRUE(winplat::UserSelectTab(tab, 2));
  EXPECT_EQ(selection_seen, (std::vector<std::pair<UINT, LRESULT>>{{TCN_SELCHANGING, 0}, {TCN_SELCHANGE, 2}}))
      << "the tab being left is still selected while the parent is asked";
  EXPECT_EQ(parent.Take(), (std::vector<Heard>{{WM_NOTIFY, 1000, static_cast<int>(TCN_SELCHANGING), tab, 0},
                                               {WM_NOTIFY, 1000, static_cast<int>(TCN_SELCHANGE), tab, 0}}));

  EXPECT_TRUE(winplat::UserSelectTab(tab, 2));
  EXPECT_TRUE(parent.Take().empty()) << "the open tab changes nothing";

  // Refuses only the question. The check on the codes below then proves that no TCN_SELCHANGE
  // follows a refusal.
  parent.answer_notify = [](NMHDR* header) -> LRESULT { return header->code == TCN_SELCHANGING ? TRUE : 0; };
  EXPECT_FALSE(winplat::UserSelectTab(tab, 0));
  EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 2) << "the parent kept the tab";
  EXPECT_EQ(parent.CodesOf(WM_NOTIFY), (std::vector<int>{static_cast<int>(TCN_SELCHANGING)}));
  parent.answer_notify = nullptr;
  // Empties the record, so that the count further down covers the key presses alone.
  parent.Take();

  SendMessageA(tab, WM_KEYDOWN, VK_LEFT, 0);
  EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 1);
  SendMessageA(tab, WM_KEYDOWN, VK_RIGHT, 0);
  SendMessageA(tab, WM_KEYDOWN, VK_RIGHT, 0);
  EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 2) << "no wrapping at the end";
  // Two notifications for the move to 1, two for the move back to 2, and none for the last key
  // press at the end.
  EXPECT_EQ(parent.CodesOf(WM_NOTIFY).size(), 4u);
  EXPECT_FALSE(winplat::UserSelectTab(tab, 3));
}

// A dialog lists its page's label and list before the tab control they lie
// on: the tab control stays beneath them, in the picture and for the pointer,
// and a button created after it is above it too.
TEST(TabControl, LiesBeneathTheControlsOnItsPage) {
  // The order of creation matters here: label and list come before the tab control, the button
  // after it.
  Parent parent;
  HWND label = parent.Make("Static", SS_LEFT, 1001, "Compression:", RECT{30, 60, 200, 76});
  HWND list = parent.Make("ComboBox", CBS_DROPDOWNLIST | WS_VSCROLL, 1002, "", RECT{30, 84, 230, 200});
  HWND tab = parent.Make(WC_TABCONTROLA, 0, 1000, "", RECT{10, 10, 300, 200});
  HWND ok = parent.Make("Button", BS_PUSHBUTTON, IDOK, "OK", RECT{200, 210, 280, 235});
  for (const char* text : {"B/W", "Grey"}) InsertTab(tab, 9, text, 0);
  SendMessageA(list, CB_ADDSTRING, 0, L("Group 4"));
  SendMessageA(list, CB_SETCURSEL, 0, 0);
  winplat::PaintWindowTree(parent.hwnd());

  winplat::RgbImage page;
  ASSERT_TRUE(winplat::SnapshotWindow(parent.hwnd(), &page));
  // Compares what the parent's picture shows at the child's place with the child's own picture. A
  // tab control lying above the child would make the two differ.
  for (HWND child : {label, list, ok}) {
    winplat::RgbImage own;
    ASSERT_TRUE(winplat::SnapshotWindow(child, &own));
    RECT r;
    GetWindowRect(child, &r);
    POINT corner{r.left, r.top};
    // The window's place is known in screen coordinates, but the picture of the page is indexed
    // from the parent's client corner.
    ScreenToClient(parent.hwnd(), &corner);
    r = RECT{corner.x, corner.y, corner.x + own.width, corner.y + own.height};
    int differ = 0, dark = 0;
    for (int y = 0; y < own.height; ++y) {
      for (int x = 0; x < own.width; ++x) {
        const COLORREF seen = page.pixels[static_cast<std::size_t>(r.top + y) * page.width + r.left + x];
        differ += seen != own.pixels[static_cast<std::size_t>(y) * own.width + x];
        // Counts pixels with a red part below 80, dark enough for text. Without this count, two
        // equally empty pictures would pass.
        dark += GetRValue(seen) < 80;
      }
    }
    EXPECT_EQ(differ, 0) << "control " << GetDlgCtrlID(child) << " is covered on the page";
    EXPECT_GT(dark, 10) << "control " << GetDlgCtrlID(child) << " shows its text";
  }

  // The pointer finds the list on the page, and the tab control off it.
  RECT frame, client;
  GetWindowRect(parent.hwnd(), &frame);
  GetClientRect(parent.hwnd(), &client);
  POINT origin{0, 0};
  ClientToScreen(parent.hwnd(), &origin);
  // Takes client coordinates and adds the distance from the window's outer corner to its client
  // area, since PostPointer is given a point measured from that outer corner. The queue is drained
  // so that no posted move is left for the next call.
  const auto hit = [&](int x, int y) {
    HWND to = winplat::PostPointer(parent.hwnd(), WM_MOUSEMOVE, origin.x - frame.left + x,
                                   origin.y - frame.top + y);
    usertest::DrainQueue();
    return to;
  };
  // The point (100, 90) lies within both the list and the tab control, so the upper one must win.
  // The point (260, 150) is right of the list's edge at 230 but still on the tab control.
  EXPECT_EQ(hit(100, 90), list);
  EXPECT_EQ(hit(260, 150), tab);
}

TEST(Trackbar, PositionStaysInTheRange) {
  Parent parent;
  HWND slider = parent.Make(TRACKBAR_CLASSA, 0, 1119, "", RECT{60, 10, 260, 40});
  // The range before a program sets one is 0 to 100.
  EXPECT_EQ(SendMessageA(slider, TBM_GETRANGEMIN, 0, 0), 0);
  EXPECT_EQ(SendMessageA(slider, TBM_GETRANGEMAX, 0, 0), 100);
  struct Case {
    int set, expected;
  };
  // One value inside the range, one above and one below; the outer two end at the nearest limit.
  for (const Case& c : {Case{75, 75}, Case{101, 100}, Case{-3, 0}}) {
    SendMessageA(slider, TBM_SETPOS, TRUE, c.set);
    EXPECT_EQ(SendMessageA(slider, TBM_GETPOS, 0, 0), c.expected) << c.set;
  }
  SendMessageA(slider, TBM_SETPOS, TRUE, 90);
  // The low word is the minimum and the high word the maximum, so the range becomes 10 to 50 and
  // the position 90 drops to 50.
  SendMessageA(slider, TBM_SETRANGE, TRUE, MAKELONG(10, 50));
  EXPECT_EQ(SendMessageA(slider, TBM_GETPOS, 0, 0), 50) << "a new range pulls the position in";
  // The new minimum lies above the current maximum of 50 and is still taken as given. Once the
  // maximum is 200, the position has been pulled up from 50 to 60.
  SendMessageA(slider, TBM_SETRANGEMIN, TRUE, 60);
  EXPECT_EQ(SendMessageA(slider, TBM_GETRANGEMIN, 0, 0), 60);
  SendMessageA(slider, TBM_SETRANGEMAX, TRUE, 200);
  EXPECT_EQ(SendMessageA(slider, TBM_GETRANGEMAX, 0, 0), 200);
  EXPECT_EQ(SendMessageA(slider, TBM_GETPOS, 0, 0), 60);

  // The range is now 60 to 200, and a fifth of 140 is 28. Setting a size answers the previous one,
  // as the line size does below with 1.
  EXPECT_EQ(SendMessageA(slider, TBM_SETPAGESIZE, 0, 25), 28) << "a page is a fifth of the range until set";
  EXPECT_EQ(SendMessageA(slider, TBM_GETPAGESIZE, 0, 0), 25);
  EXPECT_EQ(SendMessageA(slider, TBM_SETLINESIZE, 0, 5), 1);
  EXPECT_EQ(SendMessageA(slider, TBM_GETLINESIZE, 0, 0), 5);
}

TEST(Trackbar, TicksEveryTenAndByHand) {
  Parent parent;
  HWND slider = parent.Make(TRACKBAR_CLASSA, TBS_AUTOTICKS, 1119, "", RECT{60, 10, 260, 40});
  SendMessageA(slider, TBM_SETRANGE, TRUE, MAKELONG(0, 100));
  SendMessageA(slider, TBM_SETTICFREQ, 10, 0);
  EXPECT_EQ(SendMessageA(slider, TBM_GETNUMTICS, 0, 0), 11) << "nine between and the two ends";
  // TBM_GETTIC counts only the ticks between the ends: index 0 is at 10, index 8 at 90, and index
  // 9 does not exist. TBM_GETNUMTICS counts the ends as well, hence 11.
  EXPECT_EQ(SendMessageA(slider, TBM_GETTIC, 0, 0), 10);
  EXPECT_EQ(SendMessageA(slider, TBM_GETTIC, 8, 0), 90);
  EXPECT_EQ(SendMessageA(slider, TBM_GETTIC, 9, 0), -1);
  // Clearing removes the ticks in between; the two ends remain.
  SendMessageA(slider, TBM_CLEARTICS, TRUE, 0);
  EXPECT_EQ(SendMessageA(slider, TBM_GETNUMTICS, 0, 0), 2);
  EXPECT_TRUE(SendMessageA(slider, TBM_SETTIC, 0, 33));
  // A tick outside the range is refused, so the count grows only by the one at 33.
  EXPECT_FALSE(SendMessageA(slider, TBM_SETTIC, 0, 101));
  EXPECT_EQ(SendMessageA(slider, TBM_GETNUMTICS, 0, 0), 3);

  HWND plain = parent.Make(TRACKBAR_CLASSA, 0, 2, "", RECT{60, 50, 260, 80});
  SendMessageA(plain, TBM_SETTICFREQ, 10, 0);
  EXPECT_EQ(SendMessageA(plain, TBM_GETNUMTICS, 0, 0), 2) << "a frequency needs TBS_AUTOTICKS";
  // With TBS_NOTICKS even the two ends are not counted.
  HWND none = parent.Make(TRACKBAR_CLASSA, TBS_NOTICKS, 3, "", RECT{60, 90, 260, 120});
  EXPECT_EQ(SendMessageA(none, TBM_GETNUMTICS, 0, 0), 0);

  // A range of billions with a tick on every step is no reason to run out of memory.
  SendMessageA(slider, TBM_SETTICFREQ, 1, 0);
  // The range comes to span 4,000,000,000 steps, more than a signed 32-bit number holds. The check
  // asks only for the two ends, so how many ticks are kept in between is left open.
  SendMessageA(slider, TBM_SETRANGEMIN, FALSE, -2000000000);
  SendMessageA(slider, TBM_SETRANGEMAX, FALSE, 2000000000);
  EXPECT_GE(SendMessageA(slider, TBM_GETNUMTICS, 0, 0), 2);
}

TEST(Trackbar, BuddyIsKeptAndPlacedBeside) {
  Parent parent;
  HWND slider = parent.Make(TRACKBAR_CLASSA, 0, 1119, "", RECT{100, 20, 300, 50});
  HWND value = parent.Make(WC_STATICA, 0, 1118, "75", RECT{0, 0, 30, 10});
  // Answers the previous buddy, so null the first time. TRUE names the left-hand side, and the
  // other side stays empty, as the FALSE query shows.
  EXPECT_EQ(SendMessageA(slider, TBM_SETBUDDY, TRUE, reinterpret_cast<LPARAM>(value)), 0);
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(slider, TBM_GETBUDDY, TRUE, 0)), value);
  EXPECT_EQ(SendMessageA(slider, TBM_GETBUDDY, FALSE, 0), 0);
  RECT rect{};
  GetWindowRect(value, &rect);
  POINT origin{rect.left, rect.top};
  ScreenToClient(parent.hwnd(), &origin);
  // The trackbar starts at 100 and the buddy is 30 wide, which gives 70. Vertically, 20 + (30 -
  // 10) / 2 gives 30.
  EXPECT_EQ(origin.x, 70) << "just left of the trackbar";
  EXPECT_EQ(origin.y, 30) << "centred on it";
  // A null buddy detaches the current one, which is returned.
  EXPECT_EQ(SendMessageA(slider, TBM_SETBUDDY, TRUE, 0), reinterpret_cast<LRESULT>(value));
}

// The parent answers the first stage as a dialog that wants every stage.
TEST(Trackbar, RepaintsRunTheCustomDrawStages) {
  Parent parent;
  HWND slider = parent.Make(TRACKBAR_CLASSA, 0, 1119, "", RECT{60, 10, 260, 40});
  std::vector<DWORD> stages;
  parent.answer_notify = [&](NMHDR* header) -> LRESULT {
    if (header->code != NM_CUSTOMDRAW) return 0;
    auto* draw = reinterpret_cast<NMCUSTOMDRAW*>(header);
    // Packs stage and item into one number for comparison. The item number lands in bits the
    // stages here leave free: CDDS_ITEMPREPAINT is 0x10001, and with TBCD_TICS, which is 1, it
    // becomes 0x10101.
    stages.push_back(draw->dwDrawStage | static_cast<DWORD>(draw->dwItemSpec << 8));
    // The later stages come only because the first is answered with these flags. A parent that
    // answers 0 hears a single NM_CUSTOMDRAW, as the dragging test shows.
    return draw->dwDrawStage == CDDS_PREPAINT ? CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT : CDRF_DODEFAULT;
  };
  ValidateRect(slider, nullptr);  // the paint due since it was shown
  SendMessageA(slider, WM_PAINT, 0, 0);
  EXPECT_TRUE(stages.empty()) << "nothing to paint, nothing drawn";
  // UpdateWindow paints at once, but only if some part of the window is invalid, so the
  // invalidation must come first.
  InvalidateRect(slider, nullptr, TRUE);
  UpdateWindow(slider);
  EXPECT_EQ(stages, (std::vector<DWORD>{CDDS_PREPAINT, CDDS_ITEMPREPAINT | (TBCD_TICS << 8),
                                        CDDS_ITEMPREPAINT | (TBCD_CHANNEL << 8),
                                        CDDS_ITEMPREPAINT | (TBCD_THUMB << 8), CDDS_POSTPAINT}));
}

TEST(Trackbar, PaintsWhenShownAndWhenMovedWithRedraw) {
  // Clears messages left by earlier tests, which could otherwise mix with the paints awaited here.
  usertest::DrainQueue();
  Parent parent(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND slider = parent.Make(TRACKBAR_CLASSA, 0, 1119, "", RECT{60, 10, 260, 40});
  // Counts the paints so far: this parent does not ask for further stages, so a paint is heard as
  // one NM_CUSTOMDRAW. The record is not emptied between the checks, which is why the second paint
  // brings the count to 2.
  auto drawn = [&] {
    const auto codes = parent.CodesOf(WM_NOTIFY);
    return std::count(codes.begin(), codes.end(), static_cast<int>(NM_CUSTOMDRAW));
  };
  ASSERT_TRUE(usertest::PumpUntil([&] { return drawn() == 1; }, 5000)) << "painted once it appears";
  usertest::DrainQueue();
  SendMessageA(slider, TBM_SETPOS, FALSE, 30);
  SendMessageA(parent.hwnd(), WM_NULL, 0, 0);
  MSG msg;
  // PM_NOREMOVE only looks for a pending paint and leaves it in the queue.
  EXPECT_FALSE(PeekMessageA(&msg, slider, WM_PAINT, WM_PAINT, PM_NOREMOVE)) << "no redraw asked";
  SendMessageA(slider, TBM_SETPOS, TRUE, 40);
  ASSERT_TRUE(usertest::PumpUntil([&] { return drawn() == 2; }, 5000));
}

TEST(Trackbar, DraggingDrawsAndScrolls) {
  Parent parent(WS_OVERLAPPEDWINDOW);
  HWND slider = parent.Make(TRACKBAR_CLASSA, 0, 1119, "", RECT{60, 10, 260, 40});
  // No valid position is -1 here, so it would reveal that nothing was drawn during the drag.
  LRESULT position_while_drawn = -1;
  parent.answer_notify = [&](NMHDR* header) -> LRESULT {
    if (header->code == NM_CUSTOMDRAW) position_while_drawn = SendMessageA(slider, TBM_GETPOS, 0, 0);
    return 0;
  };
  EXPECT_TRUE(winplat::UserDragTrackbar(slider, 140));
  EXPECT_EQ(position_while_drawn, 100) << "drawn at the new (clamped) position while dragged";
  // The redraw comes before the scroll messages. Tracking and final position both carry the
  // clamped 100, while TB_ENDTRACK carries 0.
  EXPECT_EQ(parent.Take(), (std::vector<Heard>{{WM_NOTIFY, 1119, static_cast<int>(NM_CUSTOMDRAW), slider, 0},
                                               {WM_HSCROLL, 1119, TB_THUMBTRACK, slider, 100},
                                               {WM_HSCROLL, 1119, TB_THUMBPOSITION, slider, 100},
                                               {WM_HSCROLL, 1119, TB_ENDTRACK, slider, 0}}));

  // An upright trackbar reports through WM_VSCROLL, with the same codes in the same order.
  HWND upright = parent.Make(TRACKBAR_CLASSA, TBS_VERT, 7, "", RECT{10, 10, 40, 200});
  EXPECT_TRUE(winplat::UserDragTrackbar(upright, 5));
  EXPECT_EQ(parent.CodesOf(WM_VSCROLL), (std::vector<int>{TB_THUMBTRACK, TB_THUMBPOSITION, TB_ENDTRACK}));

  EnableWindow(slider, FALSE);
  // Drops whatever was recorded up to the disabling, so that the last check sees only what the
  // refused drag causes.
  parent.Take();
  EXPECT_FALSE(winplat::UserDragTrackbar(slider, 10)) << "a disabled slider does not move";
  EXPECT_EQ(SendMessageA(slider, TBM_GETPOS, 0, 0), 100);
  EXPECT_TRUE(parent.heard.empty());
}

TEST(Trackbar, KeysMoveByLineAndPage) {
  Parent parent;
  HWND slider = parent.Make(TRACKBAR_CLASSA, 0, 1119, "", RECT{60, 10, 260, 40});
  SendMessageA(slider, TBM_SETPOS, FALSE, 50);
  struct Case {
    int key;
    int code;
    LRESULT position;
  };
  // The cases depend on their order, as each starts where the one before ended: 50, 51, 50, 70,
  // 50, 100, 100, 0, 0. A page is 20, a fifth of the range of 100. The second VK_NEXT and the
  // final VK_UP show that a key pressed at a limit is still reported although the position stays.
  const Case cases[] = {
      {VK_RIGHT, TB_LINEDOWN, 51}, {VK_LEFT, TB_LINEUP, 50}, {VK_NEXT, TB_PAGEDOWN, 70},
      {VK_PRIOR, TB_PAGEUP, 50},   {VK_END, TB_BOTTOM, 100}, {VK_NEXT, TB_PAGEDOWN, 100},
      {VK_HOME, TB_TOP, 0},        {VK_UP, TB_LINEUP, 0},
  };
  for (const Case& c : cases) {
    parent.Take();
    SendMessageA(slider, WM_KEYDOWN, W(c.key), 0);
    // The key has to be released too: the codes expected below include TB_ENDTRACK, which closes
    // the movement.
    SendMessageA(slider, WM_KEYUP, W(c.key), 0);
    EXPECT_EQ(SendMessageA(slider, TBM_GETPOS, 0, 0), c.position) << c.key;
    EXPECT_EQ(parent.CodesOf(WM_HSCROLL), (std::vector<int>{c.code, TB_ENDTRACK})) << c.key;
  }
}

}  // namespace
