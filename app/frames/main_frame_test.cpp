// The main frame and its page windows as start-up leaves them, with the
// simulated scanner and the operator answering the boxes.
#include "app/frames/main_frame.h"
#include "app/application/test_app.h"
#include "app/document/test_doc.h"
#include "app/frames/child_frame.h"
#include "app/frames/page_windows.h"
#include "app/language/language_table.h"
#include "app/language/text_ids.h"
#include "app/res/program_resources.h"
#include "app/testing/running_program.h"

#include <afx/file_dialog.h>
#include <afx/print_dialog.h>
#include <operator/operator.h>
#include <win/golden_picture.h>
#include <win/mdi.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include "testing/files.h"

namespace {

namespace fs = std::filesystem;

// Expected both as the main window's title and as the caption of its message boxes.
constexpr char kTitle[] = "Pagedesk for QX-335k/770k";

// A test may call Start again after End to run the program several times. The helpers below read
// the frame through frame_, so they are for use between the two.
class MainFrame : public app_testing::RunningProgram {
 protected:
  // Start-up as the framework runs it, with "View_Number" as given (null:
  // absent), then the English texts for the boxes the test expects.
  void Start(const char* view_number = nullptr) {
    // The order matters: the frame loads its own language and builds its menu while starting, and
    // the English table replaces the texts afterwards. Boxes shown later are therefore English,
    // while the menu bar keeps the earlier texts until CreateMainMenu is called again.
    RunningProgram::Start(view_number);
    LoadLanguageTableFrom(SCANDESK_BINARY_DIR "/share/scandesk", "English", 16);
  }

  std::vector<HWND> PageWindows() const { return winplat::MdiChildrenInOrder(frame_->m_hWndMDIClient); }
  static std::string TextOf(HWND hwnd) {
    char text[256] = {};
    GetWindowTextA(hwnd, text, sizeof text);
    return text;
  }
  // A page window's place in the MDI client's client area (inside its edge).
  RECT PlaceOf(HWND child) const {
    RECT window{};
    GetWindowRect(child, &window);
    // GetWindowRect answers in screen coordinates, so the screen position of the client area's
    // corner is taken off. With that corner at (12, 60), a window whose left edge is at 112 on the
    // screen has its place at 100.
    POINT origin{0, 0};
    ClientToScreen(frame_->m_hWndMDIClient, &origin);
    return RECT{window.left - origin.x, window.top - origin.y, window.right - origin.x,
                window.bottom - origin.y};
  }
  // The expected places come from PageWindowRect, so this checks that the windows obey that
  // function, not that its arithmetic is right.
  void ExpectTiled(int count) const {
    RECT area{};
    GetClientRect(frame_->m_hWndMDIClient, &area);
    ASSERT_GT(area.right, 0);
    for (int i = 0; i < count; ++i) {
      CChildFrame* child = frame_->GetChild(i);
      // A failed ASSERT in a helper ends the helper, not the test that called it.
      ASSERT_NE(child, nullptr) << i;
      RECT expected{};
      ASSERT_TRUE(PageWindowRect(count, i, area.right, area.bottom, &expected));
      const RECT place = PlaceOf(child->m_hWnd);
      EXPECT_EQ(place.left, expected.left) << i;
      EXPECT_EQ(place.top, expected.top) << i;
      EXPECT_EQ(place.right, expected.right) << i;
      EXPECT_EQ(place.bottom, expected.bottom) << i;
    }
  }
  std::vector<std::string> Boxes() const {
    std::vector<std::string> texts;
    for (const auto& shown : op_.Shown()) texts.push_back(shown.text);
    return texts;
  }
};

TEST_F(MainFrame, StartUpOpensTheStoredNumberOfPageWindowsInOrderAndTilesThem) {
  struct Case {
    const char* view_number;
    int count;
  };
  // An absent setting counts as 1. The cases run in one test, so each must End before the next
  // Start.
  for (const Case& c : {Case{nullptr, 1}, Case{"1", 1}, Case{"2", 2}, Case{"4", 4}}) {
    SCOPED_TRACE(c.view_number ? c.view_number : "absent");
    Start(c.view_number);
    EXPECT_EQ(app_->m_Windows.m_nViewCount, c.count);
    EXPECT_EQ(GetViewNumber(), c.count);
    EXPECT_EQ(LivePageWindowCount(), c.count);
    ASSERT_EQ(PageWindows().size(), static_cast<std::size_t>(c.count));
    for (int i = 0; i < 4; ++i) {
      // Slots past the count must be empty: with a count of 2, indexes 2 and 3 hold neither a
      // document nor a remembered window.
      if (i >= c.count) {
        EXPECT_EQ(app_->m_Windows.m_pPageDocs[i], nullptr);
        EXPECT_EQ(frame_->GetChild(i), nullptr);
        continue;
      }
      const std::string name = "Window" + std::to_string(i + 1);
      CChildFrame* child = frame_->GetChild(i);
      ASSERT_NE(child, nullptr);
      EXPECT_EQ(child->GetIndex(), i);
      EXPECT_EQ(GetParent(child->m_hWnd), frame_->m_hWndMDIClient);
      EXPECT_EQ(TextOf(child->m_hWnd), name);
      ASSERT_NE(app_->m_Windows.m_pPageDocs[i], nullptr);
      EXPECT_EQ(std::string(app_->m_Windows.m_pPageDocs[i]->GetTitle()), name);
      EXPECT_EQ(child->GetActiveDocument(), app_->m_Windows.m_pPageDocs[i]);
      // The user can neither close, minimise, maximise nor resize it.
      EXPECT_EQ(child->GetStyle() & (WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME), 0u);
      EXPECT_TRUE(child->IsWindowVisible());
    }
    ExpectTiled(c.count);
    // The window opened last was active before the layout and is again after.
    EXPECT_EQ(frame_->GetActiveChildIndex(), c.count - 1);
    EXPECT_EQ(TextOf(frame_->m_hWnd), kTitle);
    End();
    // End has to take the page windows with it, or the count of the next case would start too
    // high.
    EXPECT_EQ(LivePageWindowCount(), 0);
  }
}

TEST_F(MainFrame, PageWindowsFollowTheMainWindowsSizeAndActivateByIndex) {
  Start("4");
  // The resize reaches OnSize, which places the windows again without recording them. ExpectTiled
  // finds them through the pointers remembered at start-up.
  frame_->MoveWindow(10, 10, 1001, 777);
  ExpectTiled(4);
  frame_->ActivateChild(1);
  EXPECT_EQ(frame_->GetActiveChildIndex(), 1);
  frame_->ActivateChild(4);  // no such window: nothing changes
  EXPECT_EQ(frame_->GetActiveChildIndex(), 1);
  frame_->ActivateChild(2);
  EXPECT_EQ(frame_->GetActiveChildIndex(), 2);
  // Laying out again leaves the active window active.
  frame_->RecalcLayout(FALSE);
  EXPECT_EQ(frame_->GetActiveChildIndex(), 2);
  ExpectTiled(4);
}

// The registry file is the user's to edit: a "WindowPos" near the integer
// limits counts as no stored place, and the program starts where it would
// without one.
TEST_F(MainFrame, AWindowPositionBeyondTheScreensReachIsIgnored) {
  Start();
  // A well-formed position is stored first, so that the registry file has an entry whose value can
  // be exchanged in place.
  ASSERT_TRUE(app_->WriteProfileString("Settings", "WindowPos", "0,1,-1,-1,-1,-1,30,40,930,740"));
  End();
  // The file is edited after End and before the next Start, between two runs of the program.
  const fs::path hive = env_.root() / "user.reg";
  std::string text = test_support::ReadFileText(hive);
  const std::string marker = "value =WindowPos 1 ";
  const std::size_t at = text.find(marker);
  ASSERT_NE(at, std::string::npos) << text;
  std::string hex;
  // The file holds the string as two hexadecimal digits a byte: '0' becomes 30 and ',' becomes 2c,
  // and a zero byte closes it. The width from -2147483600 to 2147483647 would be 4294967247, more
  // than an int can hold.
  for (const unsigned char c : std::string("0,1,-1,-1,-1,-1,-2147483600,-2147483600,2147483647,2147483647")) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02x", c);
    hex += pair;
  }
  hex += "00";
  // Exchanges what stands between the marker and the end of its line and keeps the newline. With
  // the marker, 19 characters long, at 100 and the newline at 200, 81 characters from 119 on are
  // replaced.
  text.replace(at + marker.size(), text.find('\n', at) - at - marker.size(), hex);
  ASSERT_TRUE(test_support::WriteFileText(hive, text));

  Start();
  RECT fresh{};
  GetWindowRect(frame_->m_hWnd, &fresh);
  // The bounds ask for a window wholly on the screen and not of zero width, without fixing the
  // default place itself.
  EXPECT_GE(fresh.left, 0);
  EXPECT_GE(fresh.top, 0);
  EXPECT_LE(fresh.right, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_LE(fresh.bottom, GetSystemMetrics(SM_CYSCREEN));
  EXPECT_GT(fresh.right - fresh.left, 0);
}

TEST_F(MainFrame, MenuBarTitleAndShortcutsAreTheProgramsOwn) {
  Start();
  HMENU bar = GetMenu(frame_->m_hWnd);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(GetMenuItemCount(bar), 5);  // File, View, Page, Settings, Help
  EXPECT_EQ(frame_->m_hMenuDefault, bar);
  // MF_BYCOMMAND searches the popups below the bar too and gives -1 for a command found in none of
  // them.
  const UINT state = GetMenuState(bar, 32812, MF_BYCOMMAND);
  EXPECT_NE(state, static_cast<UINT>(-1));  // the scanner's command is there
  EXPECT_EQ(GetMenuState(bar, 32816, MF_BYCOMMAND), static_cast<UINT>(-1));
  EXPECT_EQ(GetMenuState(bar, 32787, MF_BYCOMMAND), static_cast<UINT>(-1));
  // The switches have their defaults here: m_bPanelCommand is 1 and m_bOverrideScan 0.
  EXPECT_EQ(frame_->ToolbarResource(), 128u);

  ASSERT_NE(app_->m_hAccelTable, nullptr);
  // There is room for more entries than expected, so a table with a surplus one shows up as a
  // wrong count instead of being cut off at 8.
  ACCEL entries[16] = {};
  const int count = CopyAcceleratorTableA(app_->m_hAccelTable, entries, 16);
  ASSERT_EQ(count, 8);
  struct Key {
    BYTE flags;
    WORD key;
    WORD command;
  };
  // Entries without FVIRTKEY match characters, not keys. '+' and '-' therefore work wherever the
  // keyboard layout puts them, and the shortcut test below sends them as WM_CHAR.
  const Key expected[] = {{0, '+', 32782},
                          {0, '-', 32783},
                          {FVIRTKEY | FCONTROL, 'O', 57601},
                          {FVIRTKEY | FCONTROL, 'P', 57607},
                          {FVIRTKEY, VK_UP, 32808},
                          {FVIRTKEY, VK_DOWN, 32809},
                          {FVIRTKEY, VK_LEFT, 32810},
                          {FVIRTKEY, VK_RIGHT, 32811}};
  for (int i = 0; i < count; ++i) {
    // FNOINVERT does not change which key matches, so an entry may have it or not.
    EXPECT_EQ(entries[i].fVirt & ~FNOINVERT, expected[i].flags) << i;
    EXPECT_EQ(entries[i].key, expected[i].key) << i;
    EXPECT_EQ(entries[i].cmd, expected[i].command) << i;
  }
}

TEST_F(MainFrame, ToolbarAndStatusBarHoldTheProgramsButtonsAndPanes) {
  Start();
  // The bar is looked up by its window id instead of through m_wndToolBar, which shows that it
  // really is a child window of the frame.
  auto* toolbar = DYNAMIC_DOWNCAST(CToolBar, frame_->GetDescendantWindow(AFX_IDW_TOOLBAR));
  ASSERT_NE(toolbar, nullptr);
  ASSERT_EQ(toolbar->GetCount(), static_cast<int>(std::size(kToolbarMainButtons)));
  for (int i = 0; i < toolbar->GetCount(); ++i) EXPECT_EQ(toolbar->GetItemID(i), kToolbarMainButtons[i]) << i;
  EXPECT_TRUE(toolbar->IsWindowVisible());
  auto* status = DYNAMIC_DOWNCAST(CStatusBar, frame_->GetDescendantWindow(AFX_IDW_STATUS_BAR));
  ASSERT_NE(status, nullptr);
  ASSERT_EQ(status->GetCount(), static_cast<int>(std::size(kStatusIndicators)));
  for (int i = 0; i < status->GetCount(); ++i) EXPECT_EQ(status->GetItemID(i), kStatusIndicators[i]) << i;

  // Resting the pointer on a button shows its tip; a separator shows none.
  RECT button{};
  // The button's place is found from its command, so the check does not depend on where in the bar
  // the button stands.
  toolbar->GetItemRect(toolbar->CommandToIndex(ID_FILE_PRINT), &button);
  toolbar->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(button.left + 2, button.top + 2));
  EXPECT_EQ(std::string(toolbar->GetCurrentTip()), GetLangString(kTextTipPrint));
  RECT separator{};
  toolbar->GetItemRect(3, &separator);
  toolbar->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(separator.left + 1, separator.top + 2));
  EXPECT_EQ(std::string(toolbar->GetCurrentTip()), "");

  // The page windows share what the bars leave of the client area.
  RECT client{}, area{};
  frame_->GetClientRect(&client);
  GetClientRect(frame_->m_hWndMDIClient, &area);
  // The client area of the page windows must be lower than the frame's, since the bars take their
  // height from it.
  EXPECT_LT(area.bottom, client.bottom);
  ExpectTiled(1);
}

TEST_F(MainFrame, LooksAsDesignedWithTwoPageWindows) {
  Start("2");
  // The menu bar takes its texts from the language table when it is built:
  // built again now that the test's table is loaded.
  ASSERT_TRUE(frame_->CreateMainMenu());
  // The size is fixed because the picture is compared with a stored one.
  frame_->MoveWindow(0, 0, 800, 600);
  // The bars take their items' state as the program does when it is idle.
  ASSERT_TRUE(op_.RunUntilIdle());
  app_->OnIdle(0);
  // Painting comes before composing, so that the picture shows the new size, menu texts and button
  // states.
  winplat::PaintWindowTree(frame_->m_hWnd);
  winplat::RgbImage picture;
  ASSERT_TRUE(winplat::ComposeWindow(frame_->m_hWnd, &picture));
  // The result is a text and an empty one passes, so on a mismatch the test's output shows what
  // was returned.
  EXPECT_EQ(winplat::CompareWithGolden(picture, SCANDESK_SOURCE_DIR "/app/frames/golden/main_frame.png"), "");
}

// The commands sent to windows while a hook is set.
std::vector<std::pair<HWND, UINT>> sent_commands;
// A hook of this kind sees sent messages, not posted ones, and an accelerator's WM_COMMAND is
// sent. A negative code must be passed on unexamined. The low word of wParam is the command; the
// high word tells where it came from and is dropped. The record is a global because the callback
// gets no pointer of the test's.
LRESULT CALLBACK RecordCommands(int code, WPARAM wparam, LPARAM lparam) {
  const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lparam);
  if (code >= 0 && sent->message == WM_COMMAND) sent_commands.emplace_back(sent->hwnd, LOWORD(sent->wParam));
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

TEST_F(MainFrame, ThePageViewTranslatesTheShortcutsTheFrameNone) {
  Start("2");
  CView* view = frame_->GetActiveView();
  ASSERT_NE(view, nullptr);
  // The hook is set for this thread alone, which is why no module handle is needed.
  HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, &RecordCommands, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  sent_commands.clear();
  // Ctrl+O opens the open dialog; the commands of its own controls are not
  // the shortcut's.
  op_.OnDialog(AFX_IDD_FILEOPEN, [](automation::Dialog& d) { d.Click(IDCANCEL); });
  // Ctrl+P opens the print dialog.
  op_.OnDialog(AFX_IDD_PRINT, [](automation::Dialog& d) { d.Click(IDCANCEL); });
  // Keeps the commands that went to the page view or the frame, which leaves out those of the
  // dialogs' own controls.
  auto program_commands = [&] {
    std::vector<std::pair<HWND, UINT>> commands;
    for (const auto& sent : sent_commands) {
      if (sent.first == view->m_hWnd || sent.first == frame_->m_hWnd) commands.push_back(sent);
    }
    return commands;
  };
  struct Key {
    UINT message;
    WPARAM key;
    bool control;
    UINT command;  // 0: none
  };
  // The last two rows are the counter-examples: O without Ctrl and a character with no entry must
  // give no command.
  for (const Key& k : {Key{WM_CHAR, '+', false, 32782}, Key{WM_CHAR, '-', false, 32783},
                       Key{WM_KEYDOWN, 'O', true, 57601}, Key{WM_KEYDOWN, 'P', true, 57607},
                       Key{WM_KEYDOWN, VK_UP, false, 32808}, Key{WM_KEYDOWN, VK_DOWN, false, 32809},
                       Key{WM_KEYDOWN, VK_LEFT, false, 32810}, Key{WM_KEYDOWN, VK_RIGHT, false, 32811},
                       Key{WM_KEYDOWN, 'O', false, 0}, Key{WM_CHAR, '*', false, 0}}) {
    SCOPED_TRACE(k.command);
    sent_commands.clear();
    // Set before the key is handled, because the translation looks at the state of Ctrl and not at
    // the message.
    winplat::SetKeyDown(VK_CONTROL, k.control);
    // Posted, not sent: a sent message goes straight to the window procedure and skips the
    // translation done on messages from the queue.
    view->PostMessage(k.message, k.key, 0);
    ASSERT_TRUE(op_.RunUntilIdle());
    if (k.command) {
      // Exactly one command must arrive, and at the view. The comparison also fails if the frame
      // gets it as well.
      EXPECT_EQ(program_commands(), (std::vector<std::pair<HWND, UINT>>{{view->m_hWnd, k.command}}));
    } else {
      EXPECT_TRUE(sent_commands.empty());
    }
  }
  winplat::ResetKeyboardState();
  // Keys of the main window itself are not translated.
  sent_commands.clear();
  // The same character that gave 32782 in the view must give nothing here.
  frame_->PostMessage(WM_CHAR, '+', 0);
  ASSERT_TRUE(op_.RunUntilIdle());
  EXPECT_TRUE(sent_commands.empty());
  UnhookWindowsHookEx(hook);
}

TEST_F(MainFrame, ToolTipsAreAnsweredForToolbarCommandsOnly) {
  Start();
  NMTTDISPINFOA request{};
  request.hdr.hwndFrom = frame_->m_hWnd;
  request.hdr.code = TTN_NEEDTEXTA;
  request.hdr.idFrom = 32782;
  // The notification takes the route of a real tooltip through the message map, and the answer
  // comes back in the request itself.
  frame_->SendMessage(WM_NOTIFY, request.hdr.idFrom, reinterpret_cast<LPARAM>(&request));
  EXPECT_EQ(std::string(request.szText), GetLangString(kTextMenuZoomIn));
  NMTTDISPINFOA other{};
  other.hdr.hwndFrom = frame_->m_hWnd;
  other.hdr.code = TTN_NEEDTEXTA;
  other.hdr.idFrom = 32790;
  frame_->SendMessage(WM_NOTIFY, other.hdr.idFrom, reinterpret_cast<LPARAM>(&other));
  // The structure starts zeroed, so an empty text shows that the request was left unanswered.
  EXPECT_EQ(other.szText[0], '\0');
}

TEST_F(MainFrame, ClosingDuringAScanIsRefusedWithAMessage) {
  Start();
  app_->m_Scan.m_bScanning = 1;
  // The answer is registered first, because the box is modal: SendMessage does not return before
  // it has been answered.
  op_.AnswerMessageBox(GetLangString(kTextCloseWhileScanning), IDOK);
  frame_->SendMessage(WM_CLOSE);
  ASSERT_TRUE(IsWindow(frame_->m_hWnd));
  ASSERT_EQ(op_.Shown().size(), 1u);
  EXPECT_EQ(op_.Shown()[0].text, GetLangString(kTextCloseWhileScanning));
  EXPECT_EQ(op_.Shown()[0].caption, kTitle);
  EXPECT_NE(hooks_->ConnectedScanner(), "");
  // A refused close leaves OnClose before the position is written.
  EXPECT_EQ(app_->GetProfileString("Settings", "WindowPos"), CString(""));

  app_->m_Scan.m_bScanning = 0;
  frame_->SendMessage(WM_CLOSE);
  EXPECT_EQ(app_->m_pMainWnd, nullptr);  // gone, the scanner closed with it
  EXPECT_EQ(hooks_->ConnectedScanner(), "");
  EXPECT_NE(hooks_->ParameterLog().find("187 \""), std::string::npos);
  EXPECT_EQ(LivePageWindowCount(), 0);
}

TEST_F(MainFrame, WindowPositionIsStoredAtCloseAndRestoredAtStart) {
  struct Case {
    const char* name;
    const char* stored;  // null: nothing stored
    int show;            // how the window is shown before it closes
    RECT normal;         // the normal rectangle it has then
    const char* saved;   // what close stores
  };
  // The second number is the show state and the last four are the normal rectangle. In the
  // minimised case 2 is stored, the program starts normal and close stores 1; in the maximised
  // case 3 is stored and 3 comes back, because the test maximises the window before closing.
  for (const Case& c : {
           Case{"normal",
                "0,1,-1,-1,-1,-1,20,30,820,630",
                SW_SHOWNORMAL,
                {20, 30, 820, 630},
                "0,1,-1,-1,-1,-1,20,30,820,630"},
           // Restored simply shown, then maximised by the user: remembered so.
           Case{"maximised",
                "2,3,-1,-1,-8,-8,40,50,740,550",
                SW_SHOWMAXIMIZED,
                {40, 50, 740, 550},
                "2,3,-1,-1,-8,-8,40,50,740,550"},
           Case{"minimised",
                "0,2,-1,-1,-1,-1,60,70,660,570",
                SW_SHOWNORMAL,
                {60, 70, 660, 570},
                "0,1,-1,-1,-1,-1,60,70,660,570"},
       }) {
    SCOPED_TRACE(c.name);
    test_support::WriteFileText(env_.root() / "user.reg", "");  // a fresh registry
    {
      // A separate application object writes the setting before the program runs. Its block ends
      // before Start, so the two do not exist at the same time.
      CTestApp profile;
      profile.UseProductProfile();
      ASSERT_TRUE(profile.WriteProfileString("Settings", "WindowPos", c.stored));
    }
    Start();
    WINDOWPLACEMENT p{};
    p.length = sizeof p;
    ASSERT_TRUE(GetWindowPlacement(frame_->m_hWnd, &p));
    EXPECT_EQ(p.showCmd, static_cast<UINT>(SW_SHOWNORMAL));  // never starts minimised or maximised
    EXPECT_EQ(p.rcNormalPosition.left, c.normal.left);
    EXPECT_EQ(p.rcNormalPosition.bottom, c.normal.bottom);
    // The window is shown in the case's state before the close, since close stores the state it
    // finds.
    frame_->ShowWindow(c.show);
    frame_->SendMessage(WM_CLOSE);
    // The application object outlives the frame, so the setting can be read after the close but
    // must be read before End.
    EXPECT_EQ(std::string(app_->GetProfileString("Settings", "WindowPos")), c.saved);
    End();
  }
}

TEST_F(MainFrame, ABadStoredPositionLeavesTheDefault) {
  {
    CTestApp profile;
    profile.UseProductProfile();
    // Nine numbers where a complete position has ten. Had they been used as far as they go, the
    // right edge would be 820, which the last check excludes.
    ASSERT_TRUE(profile.WriteProfileString("Settings", "WindowPos", "0,1,-1,-1,-1,-1,20,30,820"));
  }
  Start();
  WINDOWPLACEMENT p{};
  p.length = sizeof p;
  ASSERT_TRUE(GetWindowPlacement(frame_->m_hWnd, &p));
  EXPECT_NE(p.rcNormalPosition.right, 820);
}

TEST_F(MainFrame, SuspendQueriesAreAnsweredAtOnceAndAlwaysShowTheMessage) {
  Start();
  const std::string suspend = GetLangString(kTextSuspendQuery);
  // Registered once, this answer serves both boxes of the test.
  op_.AnswerMessageBox(suspend, IDOK);
  EXPECT_EQ(frame_->SendMessage(WM_POWERBROADCAST, PBT_APMQUERYSUSPEND, 0), TRUE);
  app_->m_Scan.m_bScanning = 1;
  EXPECT_EQ(frame_->SendMessage(WM_POWERBROADCAST, PBT_APMQUERYSUSPEND, 0), BROADCAST_QUERY_DENY);
  EXPECT_EQ(frame_->SendMessage(WM_POWERBROADCAST, 7, 0), BROADCAST_QUERY_DENY);  // no box for other events
  // Three events gave two boxes, and the second one appeared although the suspend had been denied.
  EXPECT_EQ(Boxes(), (std::vector<std::string>{suspend, suspend}));
  EXPECT_EQ(op_.Shown()[1].caption, kTitle);
}

TEST_F(MainFrame, LogOffIsRefusedDuringAScanAndClosesTheScannerOtherwise) {
  Start();
  app_->m_Scan.m_bScanning = 1;
  EXPECT_EQ(frame_->SendMessage(WM_QUERYENDSESSION), FALSE);
  EXPECT_NE(hooks_->ConnectedScanner(), "");
  app_->m_Scan.m_bScanning = 0;
  // The scanner must be closed by the query itself: no later message of the log-off is sent here.
  EXPECT_EQ(frame_->SendMessage(WM_QUERYENDSESSION), TRUE);
  EXPECT_EQ(hooks_->ConnectedScanner(), "");
  EXPECT_NE(hooks_->ParameterLog().find("187 \""), std::string::npos);
  // Unlike a refused close, a refused log-off shows no box.
  EXPECT_TRUE(Boxes().empty());
}

}  // namespace
