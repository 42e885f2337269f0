/*
 * Drives combo boxes and list boxes by messages, keys and pointer input, and checks both their
 * answers and what the parent window hears. The window tests each build a Parent, which records
 * notifications in `heard`; Take empties that record, so a later check sees only what came after
 * it. Messages that a program sends are expected to stay silent, while a user's choice must be
 * told. The key table alone needs no window and calls KeyedLine directly.
 */
#include "controls_test_support.h"

#include <win/classic_look.h>
#include <win/display.h>
#include <win/gdi_surface.h>
#include <win/golden_picture.h>

#include "scroll_lines.h"

#include <optional>

using controltest::Heard;
using controltest::L;
using controltest::Parent;
using controltest::TextOf;
using controltest::W;

namespace {

// Reads one item the way a program does: length first, then the text. A refused index becomes
// "<error>", so that a test can compare it like any other text.
std::string ComboItem(HWND combo, int index) {
  const auto length = SendMessageA(combo, CB_GETLBTEXTLEN, W(index), 0);
  if (length < 0) return "<error>";
  // One more than the length, because CB_GETLBTEXT also writes the terminating null; the resize
  // below cuts it off again.
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  SendMessageA(combo, CB_GETLBTEXT, W(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(length));
  return text;
}

// Collects the whole list in order, so one comparison covers the count, the order and the texts.
std::vector<std::string> ComboItems(HWND combo) {
  std::vector<std::string> items;
  for (int i = 0; i < SendMessageA(combo, CB_GETCOUNT, 0, 0); ++i) items.push_back(ComboItem(combo, i));
  return items;
}

// A compression list filled as an options dialog does: reset, add, select.
TEST(ComboBox, KeepsItsListAndSelectionWithoutTellingTheParent) {
  Parent parent;
  HWND combo = parent.Make(WC_COMBOBOXA, CBS_DROPDOWNLIST | WS_VSCROLL, 1001);
  // The answer to an addition is the new item's index, so the first one gives 0, which is not a
  // failure.
  EXPECT_EQ(SendMessageA(combo, CB_ADDSTRING, 0, L("CCITT Group 4")), 0);
  EXPECT_EQ(SendMessageA(combo, CB_ADDSTRING, 0, L("Uncompressed")), 1);
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), CB_ERR) << "nothing selected at first";
  EXPECT_EQ(TextOf(combo), "");
  EXPECT_EQ(SendMessageA(combo, CB_SETCURSEL, 1, 0), 1);
  EXPECT_EQ(TextOf(combo), "Uncompressed") << "the field shows the selected item";
  // The insertion at 0 pushes the selected "Uncompressed" from 1 to 2.
  EXPECT_EQ(SendMessageA(combo, CB_INSERTSTRING, 0, L("JPEG")), 0);
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 2) << "the selection stays on its item";
  // Only 0 to 3 are places in a list of three, so 9 is refused and nothing is added.
  EXPECT_EQ(SendMessageA(combo, CB_INSERTSTRING, 9, L("beyond")), CB_ERR);
  EXPECT_EQ(SendMessageA(combo, CB_INSERTSTRING, W(-1), L("last")), 3);
  EXPECT_EQ(ComboItems(combo), (std::vector<std::string>{"JPEG", "CCITT Group 4", "Uncompressed", "last"}));

  // Deletion answers with the number of items left, 3 of 4, not with an index. The item went from
  // before the selection, which therefore moves from 2 to 1.
  EXPECT_EQ(SendMessageA(combo, CB_DELETESTRING, 0, 0), 3);
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1);
  // Item 1 is now the selected one, so this deletion also has to empty the field.
  EXPECT_EQ(SendMessageA(combo, CB_DELETESTRING, 1, 0), 2);
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), CB_ERR) << "the selected item went";
  EXPECT_EQ(TextOf(combo), "");
  EXPECT_EQ(SendMessageA(combo, CB_DELETESTRING, 7, 0), CB_ERR);

  EXPECT_EQ(SendMessageA(combo, CB_RESETCONTENT, 0, 0), CB_OKAY);
  EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(ComboItem(combo, 0), "<error>");
  EXPECT_TRUE(parent.heard.empty()) << "no message of the program notifies";
}

TEST(ComboBox, SetCurSelOutsideTheListClearsTheSelection) {
  Parent parent;
  HWND combo = parent.Make(WC_COMBOBOXA, CBS_DROPDOWNLIST, 1001);
  SendMessageA(combo, CB_ADDSTRING, 0, L("a"));
  SendMessageA(combo, CB_ADDSTRING, 0, L("b"));
  // A combo box drops its selection on a bad index, whereas a list box keeps it unless the index
  // is -1.
  for (int bad : {5, -1, -7}) {
    // Selected anew in each round; otherwise the second and third index would find the selection
    // already cleared and prove nothing.
    SendMessageA(combo, CB_SETCURSEL, 1, 0);
    EXPECT_EQ(SendMessageA(combo, CB_SETCURSEL, W(bad), 0), CB_ERR) << bad;
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), CB_ERR) << bad;
    EXPECT_EQ(TextOf(combo), "") << bad;
  }
}

TEST(ComboBox, SortedListsSortAddedItemsIgnoringCase) {
  Parent parent;
  HWND combo = parent.Make(WC_COMBOBOXA, CBS_DROPDOWNLIST | CBS_SORT, 1049);
  for (const char* text : {"tiff", "BMP", "Jpeg", "bmp", "Tiff"})
    SendMessageA(combo, CB_ADDSTRING, 0, L(text));
  // Equal texts stay in the order they were added: "bmp" goes after "BMP", and "Tiff" after
  // "tiff".
  EXPECT_EQ(ComboItems(combo), (std::vector<std::string>{"BMP", "bmp", "Jpeg", "tiff", "Tiff"}));
  // An explicit index bypasses the sorting, so "zzz" stands first in a sorted list.
  EXPECT_EQ(SendMessageA(combo, CB_INSERTSTRING, 0, L("zzz")), 0)
      << "insertion keeps its place even when sorted";
}

TEST(ComboBox, SearchesWrapAroundAndIgnoreCase) {
  struct Case {
    UINT message;
    int start;
    const char* text;
    LRESULT found;
  };
  // A start of 1 visits items 2, 3, 0 and 1 in that order, while -1 begins at item 0. That is why
  // "TI" from 1 finds 2 although item 1 matches as well.
  const Case cases[] = {
      {CB_FINDSTRINGEXACT, -1, "tiff file", 1},
      {CB_FINDSTRINGEXACT, 1, "TIFF FILE", 3},   // starts after 1
      {CB_FINDSTRINGEXACT, 3, "tiff file", 1},   // wraps around
      {CB_FINDSTRINGEXACT, -1, "tiff", CB_ERR},  // whole texts only
      {CB_FINDSTRING, -1, "tiff", 1},            // prefixes
      {CB_FINDSTRING, 1, "TI", 2},
      {CB_FINDSTRING, -1, "x", CB_ERR},
  };
  Parent parent;
  HWND combo = parent.Make(WC_COMBOBOXA, CBS_DROPDOWNLIST, 1);
  for (const char* text : {"bmp file", "TIFF file", "tiff multi", "tiff FILE"})
    SendMessageA(combo, CB_ADDSTRING, 0, L(text));
  for (const Case& c : cases) {
    EXPECT_EQ(SendMessageA(combo, c.message, W(c.start), L(c.text)), c.found)
        << c.text << " from " << c.start;
  }
  // Item 1 shares only "tiff " with the search text, so the longer prefix passes it and selects
  // item 2.
  EXPECT_EQ(SendMessageA(combo, CB_SELECTSTRING, W(-1), L("tiff m")), 2);
  EXPECT_EQ(TextOf(combo), "tiff multi");
  EXPECT_EQ(SendMessageA(combo, CB_SELECTSTRING, W(-1), L("none")), CB_ERR);
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 2) << "a failed search keeps the selection";
  // The text selects the item that equals it apart from case, here "bmp file" at 0, instead of
  // being stored in the field as typed.
  EXPECT_TRUE(SetWindowTextA(combo, "BMP FILE")) << "a fixed list shows one of its items";
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 0);
  // Sent as a message so that the CB_ERR answer itself can be seen.
  EXPECT_EQ(SendMessageA(combo, WM_SETTEXT, 0, L("nothing like it")), CB_ERR);
  EXPECT_TRUE(parent.heard.empty());
}

TEST(ComboBox, ItemDataStaysWithItsItem) {
  Parent parent;
  HWND combo = parent.Make(WC_COMBOBOXA, CBS_DROPDOWNLIST, 1);
  SendMessageA(combo, CB_ADDSTRING, 0, L("b"));
  SendMessageA(combo, CB_SETITEMDATA, 0, 22);
  // Pushes "b" from 0 to 1; its value 22 must move with it and not stay behind at index 0.
  SendMessageA(combo, CB_INSERTSTRING, 0, L("a"));
  SendMessageA(combo, CB_SETITEMDATA, 0, 11);
  EXPECT_EQ(SendMessageA(combo, CB_GETITEMDATA, 1, 0), 22);
  EXPECT_EQ(SendMessageA(combo, CB_GETITEMDATA, 0, 0), 11);
  // With two items, index 2 is the first one outside the list, for reading and for writing.
  EXPECT_EQ(SendMessageA(combo, CB_GETITEMDATA, 2, 0), CB_ERR);
  EXPECT_EQ(SendMessageA(combo, CB_SETITEMDATA, 2, 5), CB_ERR);
}

TEST(ComboBox, AUsersChoiceIsTold) {
  Parent parent;
  HWND types = parent.Make(WC_COMBOBOXA, CBS_DROPDOWNLIST, 1136);
  SendMessageA(types, CB_ADDSTRING, 0, L("TIFF"));
  SendMessageA(types, CB_ADDSTRING, 0, L("JPEG"));
  // Neither an index nor CB_ERR, so a callback that never ran cannot pass for an empty selection.
  int selection_seen = -2;
  parent.on_command = [&](int, int code) {
    // Asked from inside the notification, because reading the selection afterwards would not show
    // which came first.
    if (code == CBN_SELCHANGE) selection_seen = static_cast<int>(SendMessageA(types, CB_GETCURSEL, 0, 0));
  };
  EXPECT_TRUE(winplat::UserChooseItem(types, 1));
  EXPECT_EQ(selection_seen, 1) << "the new selection is in place when the parent hears of it";
  // The order matters too: the list opens, the selection changes, the choice is confirmed, and
  // only then does the list close.
  EXPECT_EQ(parent.CodesOf(WM_COMMAND),
            (std::vector<int>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
  EXPECT_EQ(TextOf(types), "JPEG");
  EXPECT_FALSE(SendMessageA(types, CB_GETDROPPEDSTATE, 0, 0));

  // Empties the record, so that the refused choices below can be checked against silence.
  parent.Take();
  EXPECT_FALSE(winplat::UserChooseItem(types, 2)) << "no such item";
  // Item 0 exists and is not the selected one, so the refusal can only come from the window's
  // state. The same holds for the hidden box, which is enabled again first.
  EnableWindow(types, FALSE);
  EXPECT_FALSE(winplat::UserChooseItem(types, 0)) << "disabled";
  EnableWindow(types, TRUE);
  ShowWindow(types, SW_HIDE);
  EXPECT_FALSE(winplat::UserChooseItem(types, 0)) << "hidden";
  EXPECT_TRUE(parent.heard.empty());
  EXPECT_EQ(SendMessageA(types, CB_GETCURSEL, 0, 0), 1);
}

// A dropped list opens under its box, or over it near the screen's bottom,
// and is moved in from the screen's right edge.
TEST(ComboBox, ADroppedListNearTheScreensEdgesStaysOnIt) {
  const int screen_width = GetSystemMetrics(SM_CXSCREEN);
  Parent parent;
  HWND combo = parent.Make(WC_COMBOBOXA, CBS_DROPDOWNLIST, 1136, "", RECT{10, 10, 110, 110});
  for (const char* type : {"TIFF", "JPEG", "BMP"}) SendMessageA(combo, CB_ADDSTRING, 0, L(type));
  for (const controltest::ParentPlace& c : controltest::RoomAndNearTheScreensCorner()) {
    SCOPED_TRACE(c.name);
    // SWP_NOSIZE makes the two zeros meaningless; only the place changes.
    SetWindowPos(parent.hwnd(), nullptr, c.place.x, c.place.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
    HWND list = nullptr;
    for (const winplat::TopLevelWindow& w : winplat::TopLevelWindowsOfThread(GetCurrentThreadId())) {
      // Either the box or its parent may own the list. Visibility is required so that a hidden
      // list does not count as dropped.
      if ((w.owner == combo || w.owner == parent.hwnd()) && w.visible) list = w.hwnd;
    }
    ASSERT_NE(list, nullptr) << "no list dropped";
    RECT box{}, shown{};
    // Both rectangles are in screen coordinates, so their edges can be compared directly although
    // the box is a child window.
    GetWindowRect(combo, &box);
    GetWindowRect(list, &shown);
    EXPECT_EQ(shown.right - shown.left, box.right - box.left);
    if (c.near_edges) {
      // Touching edges show the direction: above the box the list's bottom meets the box's top,
      // below it the list's top meets the box's bottom.
      EXPECT_EQ(shown.bottom, box.top) << "over the box";
      EXPECT_EQ(shown.right, screen_width) << "moved in from the right edge";
    } else {
      EXPECT_EQ(shown.top, box.bottom) << "under the box";
      EXPECT_EQ(shown.left, box.left);
    }
    // Closed before the parent moves on, so that the next round opens the list at the new place.
    SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
  }
}

// A dropped list holds the mouse, as a user expects: the pointer marks its
// items, letting go on one chooses it (also when the press that opened the
// list began on the box), and a press anywhere else closes the list without
// reaching what lies there.
TEST(ComboBox, ADroppedListHoldsTheMouse) {
  Parent parent(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND combo = parent.Make(WC_COMBOBOXA, CBS_DROPDOWNLIST, 1136, "", RECT{10, 10, 110, 110});
  HWND ok = parent.Make(WC_BUTTONA, BS_PUSHBUTTON, IDOK, "OK", RECT{200, 10, 280, 36});
  for (const char* type : {"TIFF", "JPEG", "BMP"}) SendMessageA(combo, CB_ADDSTRING, 0, L(type));
  SendMessageA(combo, CB_SETCURSEL, 0, 0);
  // Handles whatever is waiting and returns when the queue is empty, so it never blocks.
  auto pump = [] {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  };
  // A point of a window (its client area) in the coordinates of the
  // top-level window the display reports it in.
  auto in_top = [](HWND top, HWND window, int x, int y) {
    // With the window at (100, 100) and the client area starting at (104, 130), the client point
    // (20, 8) is (124, 138) on the screen and (24, 38) in the window.
    POINT p{x, y};
    ClientToScreen(window, &p);
    RECT r{};
    GetWindowRect(top, &r);
    return POINT{p.x - r.left, p.y - r.top};
  };
  // Posts the input and pumps at once, so its effects are in place when the next line checks them.
  auto pointer = [&](HWND top, HWND window, UINT message, int x, int y) {
    const POINT p = in_top(top, window, x, y);
    winplat::PostPointer(top, message, p.x, p.y);
    pump();
  };
  auto dropped_list = [&] {
    for (const winplat::TopLevelWindow& w : winplat::TopLevelWindowsOfThread(GetCurrentThreadId())) {
      // Relies on the parent and the dropped list being the only visible top-level windows of this
      // thread.
      if (w.hwnd != parent.hwnd() && w.visible) return w.hwnd;
    }
    return HWND{};
  };
  // An item's line in the list, in the interface font.
  const int kItem = [&] {
    HDC dc = GetDC(combo);
    SelectObject(dc, winplat::look::UiFont());
    SIZE size{};
    // Measures the same two letters as ItemHeight, so the pointer positions below follow the font
    // instead of assuming a fixed height.
    GetTextExtentPoint32A(dc, "Ag", 2, &size);
    ReleaseDC(combo, dc);
    return static_cast<int>(size.cy);
  }();

  // A click on the box drops the list; it holds the mouse once the button
  // is let go too.
  pointer(parent.hwnd(), combo, WM_LBUTTONDOWN, 20, 8);
  // Letting go on the box must not close the list, which the checks below confirm.
  pointer(parent.hwnd(), combo, WM_LBUTTONUP, 20, 8);
  HWND list = dropped_list();
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(GetCapture(), list);
  // The pointer over the second item marks it.
  pointer(list, list, WM_MOUSEMOVE, 30, kItem + kItem / 2);
  // The picture is composed from what has been drawn, so the moved mark has to be painted first.
  winplat::PaintWindowTree(list);
  winplat::RgbImage picture;
  ASSERT_TRUE(winplat::ComposeWindow(list, &picture));
  // The samples lie in the middle of a line: with kItem at 16, 16 + 8 = 24 falls in the second
  // item and 8 in the first. The first is checked too, since the mark must leave it.
  EXPECT_EQ(picture.At(60, 1 + kItem + kItem / 2), GetSysColor(COLOR_HIGHLIGHT)) << "JPEG is not marked";
  EXPECT_EQ(picture.At(60, 1 + kItem / 2), GetSysColor(COLOR_WINDOW)) << "TIFF is still marked";
  // The two pixels prove only where the mark is; the stored picture covers the rest of the list.
  EXPECT_EQ(winplat::CompareWithGolden(
                picture, SCANDESK_SOURCE_DIR "/platform/win/controls/golden/combo_list_pointer_mark.png"),
            "");

  // A press on OK closes the list; OK is not pressed, nothing is chosen.
  parent.Take();
  // Press and release both go to OK, which would be a full click if the list let the press
  // through.
  pointer(parent.hwnd(), ok, WM_LBUTTONDOWN, 20, 10);
  pointer(parent.hwnd(), ok, WM_LBUTTONUP, 20, 10);
  EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
  // A click on OK would have added a code of its own here, so the exact list also shows that the
  // button heard nothing.
  EXPECT_EQ(parent.CodesOf(WM_COMMAND), (std::vector<int>{CBN_SELENDCANCEL, CBN_CLOSEUP}));
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 0);
  EXPECT_NE(GetCapture(), list);

  // Pressed on the box, dragged down the list and let go on BMP: chosen.
  parent.Take();
  pointer(parent.hwnd(), combo, WM_LBUTTONDOWN, 20, 8);
  // Looked up again, as the handle from the first opening need not be that of the list now
  // dropped.
  list = dropped_list();
  ASSERT_NE(list, nullptr);
  // The pointer enters at the first item, so the mark has to follow it down before the release.
  pointer(list, list, WM_MOUSEMOVE, 30, kItem / 2);
  pointer(list, list, WM_MOUSEMOVE, 30, 2 * kItem + kItem / 2);
  // With kItem at 16 this is y 40, inside the third line, which is item 2, BMP. The button went
  // down on the box, so the release alone must make the choice.
  pointer(list, list, WM_LBUTTONUP, 30, 2 * kItem + kItem / 2);
  EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(TextOf(combo), "BMP");
  // A drag tells the parent the same sequence as a choice made through UserChooseItem.
  EXPECT_EQ(parent.CodesOf(WM_COMMAND),
            (std::vector<int>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
  EXPECT_EQ(GetCapture(), nullptr);
}

// The user turning to another program closes a dropped list, as the
// display tells the window whose keyboard it was; the choice stays.
TEST(ComboBox, ADroppedListClosesWhenTheUserTurnsFromTheProgram) {
  Parent parent;
  HWND combo = parent.Make(WC_COMBOBOXA, CBS_DROPDOWNLIST, 1136);
  for (const char* type : {"TIFF", "JPEG"}) SendMessageA(combo, CB_ADDSTRING, 0, L(type));
  SendMessageA(combo, CB_SETCURSEL, 1, 0);
  SetFocus(combo);
  SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
  ASSERT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
  // Drops the CBN_DROPDOWN of the opening from the record, leaving only what the closing tells.
  parent.Take();
  winplat::DisplayInput input;
  input.kind = winplat::DisplayInput::Kind::CancelModes;
  // Posted to the parent, not to the box: the list has to close although the input names another
  // window.
  ASSERT_TRUE(winplat::PostDisplayInput(parent.hwnd(), input));
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
  // No CBN_SELENDCANCEL here, unlike a press outside the list.
  EXPECT_EQ(parent.CodesOf(WM_COMMAND), (std::vector<int>{CBN_CLOSEUP}));
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(GetFocus(), combo) << "the keyboard comes back to where it was";
}

TEST(ListBox, KeepsRowsWithTheirDataAndSelection) {
  Parent parent;
  HWND list = parent.Make(WC_LISTBOXA, LBS_NOTIFY | WS_VSCROLL, 1082);
  EXPECT_EQ(SendMessageA(list, LB_ADDSTRING, 0, L("QX-770k (123) on USB")), 0);
  EXPECT_EQ(SendMessageA(list, LB_ADDSTRING, 0, L("QX-770k (No serial) on Unknown")), 1);
  // Static, as the list keeps only the pointer's value and the characters must outlive the
  // message.
  static char serial[] = "123";
  SendMessageA(list, LB_SETITEMDATA, 0, reinterpret_cast<LPARAM>(serial));
  EXPECT_EQ(SendMessageA(list, LB_GETITEMDATA, 0, 0), reinterpret_cast<LPARAM>(serial));
  EXPECT_EQ(SendMessageA(list, LB_GETITEMDATA, 1, 0), 0) << "rows start without data";
  // Two rows were added, so index 2 is just past the end.
  EXPECT_EQ(SendMessageA(list, LB_GETITEMDATA, 2, 0), LB_ERR);

  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), LB_ERR);
  EXPECT_EQ(SendMessageA(list, LB_SETCURSEL, 1, 0), 1);
  EXPECT_EQ(SendMessageA(list, LB_GETSEL, 1, 0), 1);
  EXPECT_EQ(SendMessageA(list, LB_GETSEL, 0, 0), 0);
  // A bad index and -1 both answer LB_ERR, so the selection is read after each to tell them apart.
  EXPECT_EQ(SendMessageA(list, LB_SETCURSEL, 5, 0), LB_ERR);
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1) << "a bad index changes nothing";
  EXPECT_EQ(SendMessageA(list, LB_SETCURSEL, W(-1), 0), LB_ERR);
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), LB_ERR) << "-1 clears the selection";

  char text[64];
  // The length counts the 30 characters without the terminating null, and LB_GETTEXT answers the
  // same number after copying.
  EXPECT_EQ(SendMessageA(list, LB_GETTEXTLEN, 1, 0), 30);
  EXPECT_EQ(SendMessageA(list, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(text)), 30);
  EXPECT_STREQ(text, "QX-770k (No serial) on Unknown");
  EXPECT_EQ(SendMessageA(list, LB_FINDSTRINGEXACT, W(-1), L("qx-770k (123) on usb")), 0);

  // Emptied row by row, each row's data freed first, as a dialog does when it goes.
  while (SendMessageA(list, LB_GETCOUNT, 0, 0) > 0) {
    SendMessageA(list, LB_GETITEMDATA, 0, 0);
    // Row 0 each time, since the remaining rows move up after a deletion.
    SendMessageA(list, LB_DELETESTRING, 0, 0);
  }
  EXPECT_EQ(SendMessageA(list, LB_DELETESTRING, 0, 0), LB_ERR);
  EXPECT_TRUE(parent.heard.empty());
}

TEST(ListBox, SortsWhenAskedAndTellsAUsersChoiceOnlyWithNotify) {
  Parent parent;
  HWND sorted = parent.Make(WC_LISTBOXA, LBS_SORT | LBS_NOTIFY, 1);
  // Without LBS_SORT and LBS_NOTIFY, this list serves as the counterpart for both halves of the
  // test.
  HWND quiet = parent.Make(WC_LISTBOXA, 0, 2);
  for (HWND list : {sorted, quiet}) {
    for (const char* text : {"c", "A", "b"}) SendMessageA(list, LB_ADDSTRING, 0, L(text));
  }
  // Room enough for the one-letter texts and their null.
  char first[4];
  SendMessageA(sorted, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(first));
  EXPECT_STREQ(first, "A");
  SendMessageA(quiet, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(first));
  EXPECT_STREQ(first, "c");

  EXPECT_TRUE(winplat::UserChooseItem(sorted, 2));
  EXPECT_TRUE(winplat::UserChooseItem(quiet, 2));
  // Both lists had a choice, yet exactly one entry is expected, from the list with id 1.
  EXPECT_EQ(parent.Take(), (std::vector<Heard>{{WM_COMMAND, 1, LBN_SELCHANGE, sorted, 0}}));
  EXPECT_EQ(SendMessageA(quiet, LB_GETCURSEL, 0, 0), 2) << "chosen, only not told";
  // Three items end at index 2, so 3 is refused.
  EXPECT_FALSE(winplat::UserChooseItem(sorted, 3));
}

// The keys that move through a list, from no line, inside, and at its ends.
TEST(ListKeys, MoveALineAPageOrToAnEndAndStayInTheList) {
  struct Case {
    WPARAM key;
    int current, count;
    // Empty when the key moves nothing, which differs from staying on the current line.
    std::optional<int> to;
  };
  const int rows = 4;
  // Pages are 4 lines: Next from 3 gives 7, from 8 gives 12 and is held at 9, and from no line
  // gives -1 + 4 = 3. Prior from 2 gives -2 and is held at 0.
  for (const Case& c : std::vector<Case>{{VK_DOWN, -1, 10, 0},
                                         {VK_UP, -1, 10, 0},
                                         {VK_DOWN, 3, 10, 4},
                                         {VK_UP, 3, 10, 2},
                                         {VK_DOWN, 9, 10, 9},
                                         {VK_UP, 0, 10, 0},
                                         {VK_HOME, 7, 10, 0},
                                         {VK_END, 2, 10, 9},
                                         {VK_NEXT, 3, 10, 7},
                                         {VK_NEXT, 8, 10, 9},
                                         {VK_PRIOR, 6, 10, 2},
                                         {VK_PRIOR, 2, 10, 0},
                                         {VK_PRIOR, -1, 10, 0},
                                         {VK_NEXT, -1, 10, 3},
                                         {VK_DOWN, 0, 0, {}},
                                         {VK_END, -1, 0, {}},
                                         {VK_LEFT, 3, 10, {}},
                                         {VK_RETURN, 3, 10, {}}}) {
    EXPECT_EQ(winplat::controls::KeyedLine(c.key, c.current, rows, c.count), c.to)
        << "key " << c.key << " from " << c.current << " of " << c.count;
  }
}

TEST(ListBox, KeysMoveTheSelectionAndTellOnlyAChange) {
  Parent parent;
  HWND list = parent.Make(WC_LISTBOXA, LBS_NOTIFY, 7);
  for (const char* text : {"a", "b", "c"}) SendMessageA(list, LB_ADDSTRING, 0, L(text));
  // Returns the selection after the key, so each expectation below reads as a key and the row it
  // leads to.
  const auto key = [&](WPARAM k) {
    SendMessageA(list, WM_KEYDOWN, k, 0);
    return SendMessageA(list, LB_GETCURSEL, 0, 0);
  };
  EXPECT_EQ(key(VK_DOWN), 0) << "the first key down selects the first row";
  EXPECT_EQ(key(VK_END), 2);
  // Two moves, two notifications: from none to 0, then from 0 to 2.
  EXPECT_EQ(parent.CodesOf(WM_COMMAND), (std::vector<int>{LBN_SELCHANGE, LBN_SELCHANGE}));
  parent.Take();
  // Row 2 is the last, so Down and Next are held there, while F4 is no navigation key at all. Both
  // cases must stay silent.
  EXPECT_EQ(key(VK_DOWN), 2);
  EXPECT_EQ(key(VK_NEXT), 2);
  EXPECT_EQ(key(VK_F4), 2);
  EXPECT_TRUE(parent.heard.empty()) << "no move, nothing told";
  EXPECT_EQ(key(VK_HOME), 0);
  EXPECT_EQ(parent.CodesOf(WM_COMMAND), (std::vector<int>{LBN_SELCHANGE}));

  // An empty list has no first row to select, so the key leaves the selection at none.
  HWND empty = parent.Make(WC_LISTBOXA, LBS_NOTIFY, 8);
  SendMessageA(empty, WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(SendMessageA(empty, LB_GETCURSEL, 0, 0), LB_ERR);
}

}  // namespace
