/*
 * Drives the edit control through the messages and calls a program would use and checks its text,
 * selection, flags and the notifications its parent hears. User input is imitated by
 * winplat::UserTypeText for typing, by key messages with a simulated Ctrl state, and by mouse
 * messages sent straight to the control. Program changes go through SetWindowTextA and
 * EM_REPLACESEL, so the tests can tell the two apart: the read-only state, for one, holds back the
 * user and not the program.
 */
#include "controls_test_support.h"

#include <win/input.h>

#include <thread>

using controltest::Heard;
using controltest::L;
using controltest::Parent;
using controltest::TextOf;
using controltest::W;

namespace {

std::pair<DWORD, DWORD> SelectionOf(HWND edit) {
  // Start values that the tests do not expect, so an EM_GETSEL that wrote nothing would show.
  DWORD start = 99, end = 99;
  SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return {start, end};
}

TEST(Edit, PuttingACodeLineInLeavesItUnmodified) {
  // Select everything, scroll, replace without undo, clear the modified flag:
  // how a review dialog shows a new code line.
  Parent parent;
  HWND edit = parent.Make(WC_EDITA, ES_AUTOHSCROLL | WS_BORDER, 1054, "old line");
  SendMessageA(edit, EM_SETSEL, 0, 0xFFFF);
  EXPECT_EQ(SelectionOf(edit), (std::pair<DWORD, DWORD>{0, 8}));
  EXPECT_TRUE(SendMessageA(edit, EM_SCROLLCARET, 0, 0));
  SendMessageA(edit, EM_REPLACESEL, FALSE, L("T123456789T 0001234567U"));
  EXPECT_TRUE(SendMessageA(edit, EM_GETMODIFY, 0, 0)) << "a replacement marks the text modified";
  EXPECT_FALSE(SendMessageA(edit, EM_CANUNDO, 0, 0)) << "replaced without undo";
  SendMessageA(edit, EM_SETMODIFY, FALSE, 0);
  EXPECT_FALSE(SendMessageA(edit, EM_GETMODIFY, 0, 0));
  EXPECT_EQ(TextOf(edit), "T123456789T 0001234567U");
  EXPECT_EQ(SelectionOf(edit), (std::pair<DWORD, DWORD>{23, 23})) << "the caret follows the inserted text";

  // The user edits it: modified, and the parent hears each change.
  parent.Take();
  SendMessageA(edit, EM_SETSEL, 0, 1);
  EXPECT_TRUE(winplat::UserTypeText(edit, "X"));
  EXPECT_EQ(TextOf(edit), "X123456789T 0001234567U");
  EXPECT_TRUE(SendMessageA(edit, EM_GETMODIFY, 0, 0));
  EXPECT_EQ(parent.CodesOf(WM_COMMAND), (std::vector<int>{EN_UPDATE, EN_CHANGE}));
}

TEST(Edit, SetSelFollowsItsSpecialValues) {
  struct Case {
    int start, end;
    std::pair<DWORD, DWORD> expected;
  };
  const Case cases[] = {
      {0, -1, {0, 10}},                   // all
      {2, 5, {2, 5}},    {7, 3, {3, 7}},  // given backwards
      {4, 400, {4, 10}},                  // clamped to the text
      {-1, 0, {6, 6}},  // -1 drops the selection and keeps the caret (6 from 2..6 set before)
  };
  Parent parent;
  HWND edit = parent.Make(WC_EDITA, 0, 1, "0123456789");
  for (const Case& c : cases) {
    // Every case starts from the same selection with the caret at 6, which the -1 case depends on.
    SendMessageA(edit, EM_SETSEL, 2, 6);
    SendMessageA(edit, EM_SETSEL, W(c.start), c.end);
    EXPECT_EQ(SelectionOf(edit), c.expected) << c.start << "," << c.end;
  }
  // Null pointers are allowed; the offsets then come back in the two halves of the result. The
  // last case left both at 6.
  EXPECT_EQ(SendMessageA(edit, EM_GETSEL, 0, 0), MAKELONG(6, 6));
}

TEST(Edit, LimitStopsTheUserButNotTheProgram) {
  Parent parent;
  HWND edit = parent.Make(WC_EDITA, 0, 1054);
  SendMessageA(edit, EM_LIMITTEXT, 5, 0);
  EXPECT_EQ(SendMessageA(edit, EM_GETLIMITTEXT, 0, 0), 5);
  winplat::UserTypeText(edit, "abcdefg");
  EXPECT_EQ(TextOf(edit), "abcde");
  const auto codes = parent.CodesOf(WM_COMMAND);
  // With 5 bytes in, f and g are each refused: two EN_MAXTEXT and no change. The five accepted
  // letters give one EN_CHANGE each.
  EXPECT_EQ(std::count(codes.begin(), codes.end(), EN_MAXTEXT), 2);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), EN_CHANGE), 5);

  SetWindowTextA(edit, "a text longer than five");
  EXPECT_EQ(TextOf(edit), "a text longer than five") << "the limit is for what the user types";

  // A replacement is cut to what fits.
  SetWindowTextA(edit, "ab");
  SendMessageA(edit, EM_SETSEL, 2, 2);
  SendMessageA(edit, EM_REPLACESEL, FALSE, L("cdefgh"));
  EXPECT_EQ(TextOf(edit), "abcde");

  SendMessageA(edit, EM_LIMITTEXT, 0, 0);
  EXPECT_EQ(SendMessageA(edit, EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE) << "0 lifts the limit";
}

TEST(Edit, ReadOnlyRefusesTheUserOnly) {
  Parent parent;
  HWND path = parent.Make(WC_EDITA, ES_READONLY, 1074, "/scans/page_0001.tif");
  EXPECT_FALSE(winplat::UserTypeText(path, "x"));
  EXPECT_EQ(TextOf(path), "/scans/page_0001.tif");
  SendMessageA(path, EM_SETSEL, 0, -1);
  // The caret ends up after the new path, which is why the ! typed later is added at the end.
  SendMessageA(path, EM_REPLACESEL, FALSE, L("/scans/other.tif"));
  EXPECT_EQ(TextOf(path), "/scans/other.tif");

  SendMessageA(path, EM_SETREADONLY, FALSE, 0);
  EXPECT_FALSE(GetWindowLongPtrA(path, GWL_STYLE) & ES_READONLY);
  EXPECT_TRUE(winplat::UserTypeText(path, "!"));
  EXPECT_EQ(TextOf(path), "/scans/other.tif!");
  SendMessageA(path, EM_SETREADONLY, TRUE, 0);
  EXPECT_TRUE(GetWindowLongPtrA(path, GWL_STYLE) & ES_READONLY);
}

TEST(Edit, SetTextIsReportedByOneLineFieldsOnly) {
  Parent parent;
  HWND line = parent.Make(WC_EDITA, 0, 1);
  HWND lines = parent.Make(WC_EDITA, ES_MULTILINE, 2);
  SetWindowTextA(line, "one");
  SetWindowTextA(lines, "two");
  // The whole list is compared, so anything heard from the multi-line field with id 2 would fail
  // the test too.
  EXPECT_EQ(parent.Take(),
            (std::vector<Heard>{{WM_COMMAND, 1, EN_UPDATE, line, 0}, {WM_COMMAND, 1, EN_CHANGE, line, 0}}));
  EXPECT_FALSE(SendMessageA(line, EM_GETMODIFY, 0, 0)) << "text set by the program is not a modification";
}

TEST(Edit, EnterAndBackspaceAsTyped) {
  Parent parent;
  HWND line = parent.Make(WC_EDITA, 0, 1);
  HWND lines = parent.Make(WC_EDITA, ES_MULTILINE, 2);
  winplat::UserTypeText(line, "ab\rc");
  EXPECT_EQ(TextOf(line), "abc") << "Enter belongs to the dialog";
  winplat::UserTypeText(lines, "ab\rc");
  EXPECT_EQ(TextOf(lines), "ab\r\nc");
  EXPECT_EQ(SendMessageA(lines, EM_GETLINECOUNT, 0, 0), 2);
  // The first backspace takes the c, the second both bytes of the line break.
  winplat::UserTypeText(lines, "\b\b");
  EXPECT_EQ(TextOf(lines), "ab") << "a line end goes as one";

  SetWindowTextA(line, "caf\xC3\xA9");
  // Setting the text put the caret at 0, where a backspace would find nothing to remove; 5 is the
  // end, as the last letter takes two bytes.
  SendMessageA(line, EM_SETSEL, 5, 5);
  winplat::UserTypeText(line, "\b");
  EXPECT_EQ(TextOf(line), "caf") << "a character, not a byte";
  SendMessageA(line, EM_SETSEL, 0, 2);
  winplat::UserTypeText(line, "\b");
  EXPECT_EQ(TextOf(line), "f") << "the selection goes";
}

TEST(Edit, TypingIsUndoneAsOneStep) {
  Parent parent;
  HWND edit = parent.Make(WC_EDITA, 0, 1, "abc");
  SendMessageA(edit, EM_SETSEL, 3, 3);
  winplat::UserTypeText(edit, "d");
  EXPECT_TRUE(SendMessageA(edit, EM_CANUNDO, 0, 0));
  EXPECT_TRUE(SendMessageA(edit, EM_UNDO, 0, 0));
  EXPECT_EQ(TextOf(edit), "abc");
}

// The user types on the dialog's thread while another thread reads the field.
TEST(Edit, TypedTextIsReadFromAnotherThread) {
  HWND edit = nullptr;
  HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::atomic<bool> stop{false};
  // A window belongs to the thread that creates it, so this thread must make it and keep pumping
  // for messages sent from outside to be answered. The parent lives on its stack and goes when the
  // lambda ends.
  std::thread owner([&] {
    Parent parent;
    edit = parent.Make(WC_EDITA, 0, 1);
    SetEvent(ready);
    usertest::PumpUntil([&] { return stop.load(); }, 20000);
  });
  // edit is an ordinary variable; waiting for the event makes sure it was written before this
  // thread reads it.
  ASSERT_EQ(WaitForSingleObject(ready, 10000), WAIT_OBJECT_0);
  EXPECT_TRUE(winplat::UserTypeText(edit, "0815"));
  EXPECT_EQ(TextOf(edit), "0815");
  BOOL ok = FALSE;
  EXPECT_EQ(GetDlgItemInt(GetParent(edit), 1, &ok, FALSE), 815u);
  EXPECT_TRUE(ok);
  stop = true;
  // WM_NULL has no effect of its own, but gives the owner's message loop something to wake for
  // after stop was set.
  PostThreadMessageA(GetWindowThreadProcessId(edit, nullptr), WM_NULL, 0, 0);
  // The thread uses locals of this function by reference, so it has to end before they and the
  // event go.
  owner.join();
  CloseHandle(ready);
}

}  // namespace

namespace {

// Ctrl+A selects everything; a double click the word under the pointer, a
// third click right after it the whole line.
TEST(Edit, CtrlAAndDoubleAndTripleClicksSelect) {
  Parent parent;
  HWND edit = parent.Make(WC_EDITA, ES_AUTOHSCROLL | WS_BORDER, 1, "cheque 0001, today");
  SendMessageA(edit, EM_SETSEL, 3, 3);
  winplat::SetKeyDown(VK_CONTROL, true);
  SendMessageA(edit, WM_KEYDOWN, 'A', 0);
  // Released again, as a key left down would turn the plain A below into Ctrl+A.
  winplat::SetKeyDown(VK_CONTROL, false);
  EXPECT_EQ(SelectionOf(edit), (std::pair<DWORD, DWORD>{0, 18}));
  SendMessageA(edit, EM_SETSEL, 3, 3);
  SendMessageA(edit, WM_KEYDOWN, 'A', 0);
  EXPECT_EQ(SelectionOf(edit), (std::pair<DWORD, DWORD>{3, 3})) << "A alone selects nothing";

  SendMessageA(edit, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 5));
  SendMessageA(edit, WM_LBUTTONUP, 0, MAKELPARAM(4, 5));
  EXPECT_EQ(SelectionOf(edit), (std::pair<DWORD, DWORD>{0, 0}));
  SendMessageA(edit, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(4, 5));
  EXPECT_EQ(SelectionOf(edit), (std::pair<DWORD, DWORD>{0, 6})) << "the word";
  SendMessageA(edit, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 5));
  EXPECT_EQ(SelectionOf(edit), (std::pair<DWORD, DWORD>{0, 18})) << "the line";
  // The third click cleared the record of the double click, so this one only places the caret,
  // however soon it comes.
  SendMessageA(edit, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 5));
  EXPECT_EQ(SelectionOf(edit), (std::pair<DWORD, DWORD>{0, 0})) << "a fourth click starts again";
}

}  // namespace
