/*
 * Exercises Operator with message boxes and dialogs that run their own modal loops. Where the box
 * or dialog has to block, a worker thread raises it, and the test thread waits in RunUntil or
 * joins the worker. Results cross threads through atomics, or through plain variables that are
 * read after the join. Each test makes its own Operator before anything is shown, so that its
 * rules are in place when the dialog becomes idle.
 */
#include <operator/operator.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using automation::Dialog;
using automation::Operator;

HWND MakeMainWindow() {
  // The class stays registered for the whole process and a second registration of the name would
  // fail, so the static initializer does it once for all the tests that call this.
  static bool registered = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "OperatorTestFrame";
    return RegisterClassA(&wc) != 0;
  }();
  EXPECT_TRUE(registered);
  return CreateWindowExA(0, "OperatorTestFrame", "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300,
                         nullptr, nullptr, nullptr, nullptr);
}

TEST(Operator, AnswersABoxRaisedOnAWorkerAndRecordsIt) {
  Operator op;
  std::atomic<DWORD> responder_thread{0};
  op.OnMessageBox("double feed", [&](Dialog& box) {
    responder_thread = GetCurrentThreadId();
    EXPECT_EQ(box.Text(IDC_MESSAGE_BOX_TEXT), "The scanner reports a double feed");
    EXPECT_TRUE(box.Click(IDNO));
  });
  HWND main_window = MakeMainWindow();
  std::atomic<DWORD> worker_thread{0};
  // Zero stands for no answer yet, since MessageBoxA returns a non-zero button id when it
  // succeeds.
  std::atomic<int> answer{0};
  std::thread worker([&] {
    worker_thread = GetCurrentThreadId();
    answer =
        MessageBoxA(main_window, "The scanner reports a double feed", "Pagedesk", MB_YESNO | MB_ICONQUESTION);
  });
  // The box's owner belongs to this thread, so messages have to be handled here while the box is
  // up. A plain join could leave the worker waiting for the owner window to respond.
  EXPECT_TRUE(op.RunUntil([&] { return answer.load() != 0; }, 10000));
  worker.join();
  EXPECT_EQ(answer.load(), IDNO);
  EXPECT_EQ(responder_thread.load(), worker_thread.load()) << "responders run on the dialog's thread";
  auto shown = op.Shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].is_message_box);
  EXPECT_EQ(shown[0].thread_id, worker_thread.load());
  EXPECT_EQ(shown[0].owner, main_window);
  EXPECT_EQ(shown[0].caption, "Pagedesk");
  EXPECT_EQ(shown[0].text, "The scanner reports a double feed");
  EXPECT_EQ(shown[0].message_box_style, MB_YESNO | MB_ICONQUESTION);
  // Read after the join, so the end of the dialog has been recorded by now.
  EXPECT_TRUE(shown[0].ended);
  EXPECT_EQ(shown[0].result, IDNO);
  EXPECT_TRUE(op.Failures().empty());
  DestroyWindow(main_window);
}

TEST(Operator, StrictModeFailsOnAnUnexpectedBoxWithItsTextAndClosesIt) {
  Operator op;
  std::vector<std::string> reported;
  // The reporter is called on the worker, where the box runs, while the vector belongs to the test
  // thread.
  std::mutex reported_mutex;
  op.SetFailureReporter([&](const std::string& failure) {
    std::lock_guard lock(reported_mutex);
    reported.push_back(failure);
  });
  op.SetStrict(true);
  op.AnswerMessageBox("expected", IDOK);
  int answers[2] = {0, 0};
  std::thread worker([&] {
    // Matches the "expected" rule because a rule's text need only occur somewhere in the message.
    // Neither box has an owner, so the worker needs nothing from the test thread, which can go
    // straight to the join.
    answers[0] = MessageBoxA(nullptr, "expected box", nullptr, MB_OKCANCEL);
    // No rule's text occurs here, so strict mode reports the box and ends it with IDCANCEL, the
    // first choice where a Cancel button exists.
    answers[1] = MessageBoxA(nullptr, "Pockets are full", "Pagedesk", MB_OKCANCEL);
  });
  worker.join();  // does not hang: the operator closed the unexpected box
  EXPECT_EQ(answers[0], IDOK);
  EXPECT_EQ(answers[1], IDCANCEL);
  std::lock_guard lock(reported_mutex);
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_NE(reported[0].find("Pockets are full"), std::string::npos) << reported[0];
  auto shown = op.Shown();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_FALSE(shown[0].unexpected);
  EXPECT_TRUE(shown[1].unexpected);
}

TEST(Operator, AnswersADialogByTemplateOrClassReadingAndSettingControls) {
  static bool registered = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "OperatorTestStatic";
    return RegisterClassA(&wc) != 0;
  }();
  ASSERT_TRUE(registered);
  Operator op;
  op.OnDialog(141, [](Dialog& d) {
    EXPECT_EQ(d.info().class_name, "CContDlg");
    EXPECT_EQ(d.Text(1005), "Feeder:");
    // Changes the label so that the loop below can tell from the window itself that the write
    // arrived.
    d.SetText(1005, "changed");
    d.End(IDOK);
  });
  op.OnDialogClass("CRmCheckdlg", [](Dialog& d) { d.End(IDCANCEL); });

  struct Case {
    int template_id;
    const char* class_name;
    INT_PTR expected;
  } cases[] = {{141, "CContDlg", IDOK}, {150, "CRmCheckdlg", IDCANCEL}};
  for (const Case& c : cases) {
    HWND dialog = CreateWindowExA(0, WC_DIALOG, "Continue Scanning", WS_POPUP, 0, 0, 200, 100, nullptr,
                                  nullptr, nullptr, nullptr);
    HWND label = CreateWindowExA(0, "OperatorTestStatic", "Feeder:", WS_CHILD | WS_VISIBLE, 5, 5, 50, 10,
                                 dialog, reinterpret_cast<HMENU>(1005), nullptr, nullptr);
    // The identity must be set before the modal loop starts, because the rules compare the
    // template number and class name recorded at that moment.
    winplat::SetDialogIdentity(dialog, c.template_id, c.class_name);
    ShowWindow(dialog, SW_SHOW);
    // Runs on the test thread without a worker: the responder is called from inside this loop and
    // ends it.
    EXPECT_EQ(winplat::RunModalLoop(dialog), c.expected);
    char text[32];
    GetWindowTextA(label, text, sizeof text);
    // The label outlives the loop, which leaves the window to be destroyed below. The second
    // responder does not touch the text, so it must still read "Feeder:".
    EXPECT_STREQ(text, c.expected == IDOK ? "changed" : "Feeder:");
    DestroyWindow(dialog);
  }
  EXPECT_EQ(op.Shown().size(), 2u);
}

TEST(Operator, WithoutAResponderANonStrictBoxWaitsForTheTest) {
  Operator op;
  HWND main_window = MakeMainWindow();
  std::atomic<int> answer{0};
  std::thread worker([&] { answer = MessageBoxA(main_window, "left open", "x", MB_OK); });
  ASSERT_TRUE(op.RunUntil([&] { return op.Shown().size() == 1; }, 10000));
  HWND box = op.Shown()[0].hwnd;
  // A box is recorded when its modal loop starts, which may be before it is up. Waiting until it
  // is the owner's active popup makes sure there is something to click.
  EXPECT_TRUE(op.RunUntil([&] { return GetLastActivePopup(main_window) == box; }, 10000));
  // Without a rule and without strict mode the box stays open, so the worker is still inside
  // MessageBoxA.
  EXPECT_EQ(answer.load(), 0);
  SendMessageA(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
  worker.join();
  EXPECT_EQ(answer.load(), IDOK);
  DestroyWindow(main_window);
}

TEST(Operator, RunUntilFailsAfterItsTimeoutInsteadOfHanging) {
  Operator op;
  std::string reported;
  // RunUntil reports on the thread that called it, so this string needs no lock.
  op.SetFailureReporter([&](const std::string& failure) { reported = failure; });
  EXPECT_FALSE(op.RunUntil([] { return false; }, 50));
  EXPECT_NE(reported.find("50 ms"), std::string::npos) << reported;
  EXPECT_EQ(op.Failures().size(), 1u);
}

TEST(Operator, RunUntilIdleHandlesWhatIsPending) {
  Operator op;
  // The window procedure is a lambda without captures, as a WNDPROC must be, so the counter has to
  // be static and is reset for each run.
  static int handled;
  handled = 0;
  WNDCLASSA wc{};
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_APP) ++handled;
    return DefWindowProcA(h, m, w, l);
  };
  wc.lpszClassName = "OperatorIdleProbe";
  RegisterClassA(&wc);
  HWND window =
      CreateWindowExA(0, "OperatorIdleProbe", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  // Posted messages stay in the queue until the thread fetches them, so the count is still 0 when
  // RunUntilIdle begins.
  for (int i = 0; i < 3; ++i) PostMessageA(window, WM_APP, 0, 0);
  EXPECT_TRUE(op.RunUntilIdle());
  EXPECT_EQ(handled, 3);
  DestroyWindow(window);
}

}  // namespace

namespace {

// What a settings dialog of the program heard from its controls.
std::vector<std::string> dialog_heard;

// Logs what the controls tell their dialog, in order of arrival, so that the test can compare it
// with what real user input would cause. OK ends the dialog and is not logged.
LRESULT CALLBACK SettingsDialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(wparam) == IDOK) {
        EndDialog(dialog, IDOK);
      } else {
        dialog_heard.push_back("command " + std::to_string(LOWORD(wparam)) + " " +
                               std::to_string(HIWORD(wparam)));
      }
      return 0;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lparam);
      if (header->code == TCN_SELCHANGE) dialog_heard.push_back("tab " + std::to_string(header->idFrom));
      // The tool is added with LPSTR_TEXTCALLBACKA, so the tool tip asks here for its text each
      // time it needs it. The 80 is the size of szText.
      if (header->code == TTN_GETDISPINFOA) {
        std::snprintf(reinterpret_cast<NMTTDISPINFOA*>(header)->szText, 80, "Next page");
      }
      return 0;
    }
    case WM_HSCROLL:
      // The low word says what kind of scroll it is and the high word carries the position; the
      // other steps of a drag are left out of the log.
      if (LOWORD(wparam) == TB_THUMBPOSITION)
        dialog_heard.push_back("slider " + std::to_string(HIWORD(wparam)));
      return 0;
    default:
      return DefDlgProcA(dialog, message, wparam, lparam);
  }
}

HWND MakeControl(HWND dialog, const char* kind, DWORD style, int id) {
  return CreateWindowExA(0, kind, "", WS_CHILD | WS_VISIBLE | style, 10, 10, 200, 30, dialog,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
}

TEST(Operator, ResponderWorksTheControlsAsAUser) {
  Operator op;
  dialog_heard.clear();
  std::string tip;
  op.OnDialog(158, [&](Dialog& d) {
    EXPECT_TRUE(d.Choose(1001, "Uncompressed"));
    // The exact search finds no entry, so nothing is selected and no notice reaches the log.
    EXPECT_FALSE(d.Choose(1001, "no such entry"));
    EXPECT_TRUE(d.Choose(1082, 1));
    EXPECT_TRUE(d.SelectTab(1000, 1));
    EXPECT_TRUE(d.MoveSlider(1119, 60));
    EXPECT_TRUE(d.Type(1054, "T12345T"));
    EXPECT_EQ(d.Text(1054), "T12345T");
    EXPECT_TRUE(d.SetCheck(1055, true));
    EXPECT_TRUE(d.SetCheck(1055, true)) << "already checked: no click";
    EXPECT_TRUE(d.SetCheck(1163, true));
    EXPECT_FALSE(d.SetCheck(1163, false)) << "a radio button cannot be clicked off";
    EXPECT_TRUE(d.EnterAddress(1086, 0x0A000001));
    EXPECT_TRUE(d.ShowTip(1069, &tip));
    // No control has this id.
    EXPECT_FALSE(d.MoveSlider(4242, 1));
    // Ends the modal loop on the worker, so it has to be the last step.
    EXPECT_TRUE(d.Click(IDOK));
  });
  HWND main_window = MakeMainWindow();
  std::atomic<INT_PTR> result{0};
  DWORD address = 0;
  std::thread worker([&] {
    HWND dialog = CreateWindowExA(WS_EX_DLGMODALFRAME, WC_DIALOG, "JPEG", WS_POPUP | WS_CAPTION, 0, 0, 300,
                                  200, main_window, nullptr, nullptr, nullptr);
    // Set before the controls are made, so that their first notices already arrive at the logging
    // procedure.
    SetWindowLongPtrA(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SettingsDialogProc));
    HWND combo = MakeControl(dialog, WC_COMBOBOXA, CBS_DROPDOWNLIST, 1001);
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("JPEG"));
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Uncompressed"));
    HWND list = MakeControl(dialog, WC_LISTBOXA, LBS_NOTIFY, 1082);
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("first"));
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("second"));
    HWND tab = MakeControl(dialog, WC_TABCONTROLA, 0, 1000);
    TCITEMA item{TCIF_TEXT, 0, 0, const_cast<char*>("B/W"), 0, 0, 0};
    SendMessageA(tab, TCM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    SendMessageA(tab, TCM_INSERTITEMA, 1, reinterpret_cast<LPARAM>(&item));
    MakeControl(dialog, TRACKBAR_CLASSA, 0, 1119);
    MakeControl(dialog, WC_EDITA, 0, 1054);
    MakeControl(dialog, WC_BUTTONA, BS_AUTOCHECKBOX, 1055);
    // WS_GROUP opens a radio group here that 1163 joins, and the same style on the address control
    // closes it.
    MakeControl(dialog, WC_BUTTONA, BS_AUTORADIOBUTTON | WS_GROUP, 1162);
    MakeControl(dialog, WC_BUTTONA, BS_AUTORADIOBUTTON, 1163);
    HWND ip = MakeControl(dialog, WC_IPADDRESSA, WS_GROUP, 1086);
    HWND next = MakeControl(dialog, WC_BUTTONA, BS_PUSHBUTTON, 1069);
    MakeControl(dialog, WC_BUTTONA, BS_DEFPUSHBUTTON, IDOK);
    HWND tips = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, dialog,
                                nullptr, nullptr, nullptr);
    TOOLINFOA tool{};
    tool.cbSize = sizeof tool;
    // TTF_IDISHWND makes uId the button's window handle, and TTF_SUBCLASS lets the tool tip watch
    // that button's mouse messages by itself.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = dialog;
    tool.uId = reinterpret_cast<UINT_PTR>(next);
    tool.lpszText = LPSTR_TEXTCALLBACKA;
    SendMessageA(tips, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    winplat::SetDialogIdentity(dialog, 158, "CJpgSettingDialog");
    result = winplat::RunModalLoop(dialog);
    // Has to come before DestroyWindow, which also destroys the address control. The plain
    // variable is read after the join.
    SendMessageA(ip, IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&address));
    DestroyWindow(dialog);
  });
  EXPECT_TRUE(op.RunUntil([&] { return result.load() != 0; }, 10000));
  worker.join();
  EXPECT_EQ(result.load(), IDOK);
  EXPECT_EQ(tip, "Next page");
  EXPECT_EQ(address, 0x0A000001u);
  // The edit field's notifications apart (one change per typed character).
  std::vector<std::string> heard;
  int edit_changes = 0;
  for (const std::string& h : dialog_heard) {
    // 768 is EN_CHANGE. "T12345T" has seven characters, so seven changes are expected.
    if (h == "command 1054 768") ++edit_changes;
    // Finding the prefix at position 0 means the entry starts with it, so every notice of the edit
    // field is dropped, whatever its code.
    if (h.rfind("command 1054 ", 0) != 0) heard.push_back(h);
  }
  EXPECT_EQ(edit_changes, 7);
  // The combo box opens (7), changes its selection (1), confirms it (9) and closes (8). 1055
  // appears once because the second SetCheck found it checked already, and 1086 appears four
  // times, once for each field of the address.
  EXPECT_EQ(heard,
            (std::vector<std::string>{
                "command 1001 7", "command 1001 1", "command 1001 9", "command 1001 8",  // the combo box
                "command 1082 1", "tab 1000", "slider 60", "command 1055 0", "command 1163 0",
                "command 1086 768", "command 1086 768", "command 1086 768", "command 1086 768"}));
  EXPECT_TRUE(op.Failures().empty());
  DestroyWindow(main_window);
}

}  // namespace
