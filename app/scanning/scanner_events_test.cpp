// The scanner's events and their dialogs with the simulated scanner: pockets,
// double feeds, imprinter warnings and the panel buttons, on the threads the
// driver chooses.
#include "app/scanning/scan_test_support.h"

#include "app/language/language_table.h"
#include "app/language/text_ids.h"
#include "app/res/command_ids.h"
#include "app/res/dialog_ids.h"
#include "app/scanning/cont_dlg.h"
#include "app/scanning/dbl_feed_dlg.h"
#include "app/scanning/rm_check_dlg.h"
#include "app/scanning/scan_message_box.h"
#include "app/scanning/scanner_events.h"
#include "app/testing/dialog_picture.h"
#include "app/testing/icon_place.h"

#include <win/timers.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using automation::Dialog;
using scan_testing::ScanningProgram;

std::string Lang(int id) {
  return GetLangString(id);
}
// Joins the two texts with one empty line between them. The tests compare whole box texts, so the
// separator has to match the program's exactly.
std::string Warning(int headline, int advice) {
  return Lang(headline) + "\n\n" + Lang(advice);
}

class ScannerEvents : public ScanningProgram {
 protected:
  // The flag is a global and outlives the fixture, so a double feed aborted in one test would
  // leave the next one starting with its stop already set. Clearing it after the base teardown
  // also wipes a value set while the program was being taken down.
  void TearDown() override {
    ScanningProgram::TearDown();
    BatchStopFlag = 0;
  }
  // The texts of the boxes shown so far.
  std::vector<std::string> BoxTexts() const {
    // Keeps the order in which the boxes came up and leaves dialogs out. The list grows over the
    // whole test, so a caller that wants the latest boxes has to skip those it has already
    // counted.
    std::vector<std::string> texts;
    for (const auto& shown : op_.Shown()) {
      if (shown.is_message_box) texts.push_back(shown.text);
    }
    return texts;
  }
  // Gives the earliest dialog shown from the template, or null when there was none. The result is
  // a copy in one static object: the next successful call overwrites it, and it does not follow
  // the dialog's later state. To watch for a change such as ended, call this again instead of
  // keeping the pointer.
  const automation::ShownDialog* FindShown(int template_id) const {
    static automation::ShownDialog found;
    for (const auto& shown : op_.Shown()) {
      if (shown.template_id == template_id) {
        found = shown;
        return &found;
      }
    }
    return nullptr;
  }
};

// Read together, the cases give the rule for the bits. Bit 1 brings the ink box and silences bit
// 2, so 0x03 shows ink alone. Without bit 1, bit 2 brings a cartridge box, and bit 4 adds one of
// its own in either case: 0x06 shows the cartridge text twice and 0x05 shows ink, then cartridge.
TEST_F(ScannerEvents, ImprinterWarningBitsChooseTheBoxes) {
  struct Case {
    int bits;
    std::vector<std::string> boxes;
  };
  StartWith("sheet\n");
  op_.OnMessageBox("", [](Dialog& box) { box.Click(IDOK); });
  const std::string ink = Warning(kTextImprinterInkLow, kTextImprinterInkLowAdvice);
  const std::string cartridge = Warning(kTextImprinterCartridge, kTextImprinterCartridgeAdvice);
  const Case cases[] = {{0x03, {ink}},
                        {0x06, {cartridge, cartridge}},
                        {0x04, {cartridge}},
                        {0x05, {ink, cartridge}},
                        {0x00, {}}};
  // The program is not restarted between cases, so the recorded boxes pile up and a case compares
  // just the tail that begins at seen. After 0x03 seen is 1, and 0x06 must then bring the total to
  // 3.
  std::size_t seen = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    EXPECT_EQ(DecidePocket(kdx::kEventImprinterWarning, 0, c.bits), 0);
    const std::vector<std::string> texts = BoxTexts();
    ASSERT_EQ(texts.size(), seen + c.boxes.size());
    EXPECT_EQ(std::vector<std::string>(texts.begin() + static_cast<long>(seen), texts.end()), c.boxes);
    seen = texts.size();
  }
}

// Of 0x5F just the bits 0x50 are recorded and returned; the low four are dropped. Reason 7 returns
// 7 - 10 = -3, and the unchanged flags show that an ignored event neither adds to nor clears what
// an earlier one recorded, even with 0x10 in its parameter.
TEST_F(ScannerEvents, PocketEventRecordsTheFullBitsAndOthersAreIgnored) {
  StartWith("sheet\n");
  EXPECT_EQ(DecidePocket(kdx::kEventPocket, 0x5F, 0), 0x50);
  EXPECT_EQ(app_->m_Scan.m_nPocketFlags.load(), 0x50);
  EXPECT_EQ(DecidePocket(7, 0x10, 0), -3);
  EXPECT_EQ(app_->m_Scan.m_nPocketFlags.load(), 0x50);
}

// Joined pockets 1 and 2 count as full only together.
TEST_F(ScannerEvents, FullPocketsWithAndWithoutJoinedPockets) {
  // The bits 0x10, 0x20 and 0x40 stand for pockets 1, 2 and 3. With joining on, 0x10 alone gives
  // result 0 and also leaves nothing recorded, while 0x30 counts as full. Pocket 3 is outside the
  // join, so 0x40 counts with joining on as well.
  struct Case {
    const char* joined;
    int full;
    int result;
    int recorded;
  };
  for (const Case& c : {Case{"on", 0x10, 0, 0}, Case{"on", 0x30, 1, 0x30}, Case{"off", 0x10, 1, 0x10},
                        Case{"on", 0x40, 1, 0x40}}) {
    SCOPED_TRACE(std::string(c.joined) + " " + std::to_string(c.full));
    // The bits go into the scenario as a decimal number, 0x30 as 48, whereas the scenarios written
    // by hand below use the hexadecimal form.
    StartWith(std::string("duplex off\njoined-pockets ") + c.joined + "\nsheet\n  pocket-full " +
              std::to_string(c.full) + "\n");
    ASSERT_TRUE(Scan(ID_SCAN_PAGE));
    EXPECT_EQ(app_->CheckPocketsFull(), c.result);
    EXPECT_EQ(app_->m_Scan.m_nPocketFlags.load(), c.recorded);
    // A case has a scenario of its own, so the running program is ended before the next round
    // starts another.
    End();
  }
}

// The first scan leaves pockets 1 and 3 full (0x50), and the second one finds them so and brings
// the dialog before it feeds its sheet. The dialog looks at the pockets again at a timer tick: a
// pocket emptied between ticks stays listed until the clock is advanced by 1000 ms.
TEST_F(ScannerEvents, PocketsDialogCountsDownAsPocketsAreEmptied) {
  auto clock = std::make_shared<winplat::ManualTimerClock>();
  // The manual clock is in place before the program starts, so the dialog's timer moves when the
  // test advances it and the test does not depend on real time.
  winplat::SetTimerClock(clock);
  StartWith("duplex off\nsheet\n  pocket-full 0x50\nsheet\n");
  ASSERT_TRUE(Scan(ID_SCAN_PAGE));
  // The expected list is compared to the last space: three after the label and two after a pocket
  // number, including the final one.
  const std::string label = Lang(kTextPocketsFullList) + "   ";
  std::vector<std::string> lists;
  op_.OnDialog(IDD_POCKETS_FULL, [&](Dialog& dialog) {
    EXPECT_EQ(dialog.Text(IDC_POCKETS_MESSAGE), Lang(kTextPocketsMessage));
    EXPECT_EQ(dialog.Text(IDCANCEL), Lang(kTextButtonCancel));
    lists.push_back(dialog.Text(IDC_POCKETS_LIST));
    clock->Advance(1000);  // nothing emptied yet: the dialog stays
    // Lets the tick be handled before a pocket is emptied. Without this wait the tick could meet
    // pocket 3 already empty, and the step where nothing has changed would not be tested.
    EXPECT_TRUE(op_.RunUntilIdle());
    hooks_->EmptyPocket(3);
    clock->Advance(1000);
    EXPECT_TRUE(op_.RunUntil([&] { return dialog.Text(IDC_POCKETS_LIST) == label + "1  "; }));
    lists.push_back(dialog.Text(IDC_POCKETS_LIST));
    hooks_->EmptyPocket(1);
    clock->Advance(1000);  // the next tick ends the dialog
  });
  // The responder clicks no button. The scan can go on just because the dialog closes itself once
  // the last pocket is empty, which is also where the IDOK checked below comes from.
  ASSERT_TRUE(Scan(ID_SCAN_PAGE));
  EXPECT_EQ(lists, (std::vector<std::string>{label + "1  3  ", label + "1  "}));
  const automation::ShownDialog* pockets = FindShown(IDD_POCKETS_FULL);
  ASSERT_NE(pockets, nullptr);
  EXPECT_EQ(pockets->result, IDOK);
  EXPECT_EQ(app_->m_Scan.FileArray.GetSize(), 1) << "the scan went on with the next sheet";
  End();
  // The clock is taken out after End, so the program's timers do not change clocks while it is
  // still running.
  winplat::SetTimerClock(nullptr);
}

TEST_F(ScannerEvents, PanelStopCancelsThePocketsDialog) {
  StartWith("duplex off\nsheet\n  pocket-full 0x20\nsheet\n");
  ASSERT_TRUE(Scan(ID_SCAN_PAGE));
  op_.OnDialog(IDD_POCKETS_FULL,
               [&](Dialog&) { hooks_->PressPanelButton(kdx::kPanelStop, kdx::kPanelPressed); });
  // The command is posted and the test waits for the dialog's end instead of a scan's end, because
  // the cancelled dialog keeps this second scan from starting. The count of 1 below therefore
  // belongs to the first scan.
  PostCommand(ID_SCAN_PAGE);
  ASSERT_TRUE(
      op_.RunUntil([&] { return FindShown(IDD_POCKETS_FULL) && FindShown(IDD_POCKETS_FULL)->ended; }));
  EXPECT_EQ(FindShown(IDD_POCKETS_FULL)->result, IDCANCEL);
  EXPECT_FALSE(app_->m_Scan.m_bScanning);
  EXPECT_EQ(TimesSet("172 1"), 1) << "no scan was started";
}

constexpr char kDoubleFeed[] = "double-feed-detection on\nduplex off\nsheet\n  double-feed\n";

// The double-fed sheet is shown by the driver in the dialog, on the thread
// that read it; the panel's start button continues, Abort stops the scan.
class DoubleFeed : public ScannerEvents, public ::testing::WithParamInterface<bool> {};

// Runs the same double feed with both answers. Continuing keeps the sheet, so one page is stored
// and the stop flag stays 0. Aborting stores no page, sets the flag to 1 and brings one more box
// with the driver's text for an aborted scan. The expectations on the dialog itself hold for both.
TEST_P(DoubleFeed, ContinueByPanelOrAbortByButton) {
  const bool go_on = GetParam();
  {
    StartWith(kDoubleFeed);
    // Filled in by the responder and compared after the scan. A value different from the test's
    // own thread shows that the dialog ran where the driver raised the event.
    DWORD dialog_thread = 0;
    op_.OnDialog(IDD_DOUBLE_FEED, [&](Dialog& dialog) {
      dialog_thread = dialog.info().thread_id;
      EXPECT_EQ(dialog.info().caption, Lang(kTextDoubleFeedCaption));
      EXPECT_EQ(dialog.Text(IDC_DOUBLE_FEED_MESSAGE), Lang(kTextDoubleFeedMessage));
      EXPECT_EQ(dialog.Text(IDOK), Lang(kTextDoubleFeedContinue));
      EXPECT_EQ(dialog.Text(IDCANCEL), Lang(kTextDoubleFeedAbort));
      EXPECT_EQ(dialog.info().owner, frame_->m_hWnd);
      if (go_on) {
        hooks_->PressPanelButton(kdx::kPanelStart, kdx::kPanelHeld);
      } else {
        dialog.Click(IDCANCEL);
      }
    });
    // The box is announced for the abort alone, so one that appeared after continuing would count
    // as unexpected.
    if (!go_on) op_.AnswerMessageBox(hooks_->Text(kdx::kErrScanAborted), IDOK);
    ASSERT_TRUE(Scan(ID_SCAN_PAGE));
    ASSERT_NE(FindShown(IDD_DOUBLE_FEED), nullptr);
    EXPECT_NE(dialog_thread, GetCurrentThreadId()) << "shown on the driver's side";
    const std::string log = hooks_->ParameterLog();
    EXPECT_EQ(TimesSet("229 address"), 1) << log;
    EXPECT_EQ(TimesSet("231 address"), 1) << "the driver previews the sheet it gave";
    EXPECT_EQ(TimesSet("230 0"), 1);
    // This setting is what lets the driver go on after a double feed, so it has to be absent after
    // an abort. The three counts above it are the same for both answers.
    EXPECT_EQ(TimesSet("366 0"), go_on ? 1 : 0);
    EXPECT_EQ(BatchStopFlag.load(), go_on ? 0 : 1);
    EXPECT_EQ(app_->m_Scan.FileArray.GetSize(), go_on ? 1 : 0);
  }
}

// Bool() supplies false and true, so the body runs once as abort and once as continue.
INSTANTIATE_TEST_SUITE_P(Answers, DoubleFeed, ::testing::Bool());

// A sheet that cannot be read for the preview must not cost the user the question. The dialog
// still comes up, without a picture, and OK continues as usual: the driver is told to go on and
// the page is stored.
TEST_F(ScannerEvents, FailedReadOfTheDoubleFedSheetShowsTheDialogWithoutPicture) {
  StartWith(kDoubleFeed);
  // The wrapper goes around the running program's scanner, so it can be put in place only after
  // StartWith. The result set on it makes the read for the dialog fail, while the page's own
  // transfer still succeeds.
  scan_testing::FailingScanner* scanner = WrapScanner();
  scanner->nested_read_result = kdx::kErrOutOfMemory;
  op_.OnDialog(IDD_DOUBLE_FEED, [](Dialog& dialog) { dialog.Click(IDOK); });
  ASSERT_TRUE(Scan(ID_SCAN_PAGE));
  ASSERT_NE(FindShown(IDD_DOUBLE_FEED), nullptr);
  EXPECT_EQ(TimesSet("231 address"), 0) << "no sheet, no picture";
  EXPECT_EQ(TimesSet("366 0"), 1);
  EXPECT_EQ(app_->m_Scan.FileArray.GetSize(), 1);
}

// Holding the button arms a mode that lasts for one double feed. The mode goes to 1 and the driver
// gets 389 2; the next double feed then passes without a dialog, the page is kept, and the mode
// falls back to 0.
TEST_F(ScannerEvents, HeldDoubleFeedButtonLetsTheNextDoubleFeedThrough) {
  StartWith(kDoubleFeed);
  ASSERT_EQ(hooks_->PressPanelButton(kdx::kPanelDoubleFeed, kdx::kPanelHeld), 0);
  // The press is handled later, through the message loop. Starting the scan before the mode is 1
  // would bring the dialog this test forbids.
  ASSERT_TRUE(op_.RunUntil([&] { return app_->m_Scan.m_bDoubleFeedMode.load() == 1; }));
  EXPECT_EQ(TimesSet("389 2"), 1);
  ASSERT_TRUE(Scan(ID_SCAN_PAGE));  // strict: no dialog may show
  EXPECT_EQ(app_->m_Scan.FileArray.GetSize(), 1);
  EXPECT_EQ(app_->m_Scan.m_bDoubleFeedMode.load(), 0);
  const std::string log = hooks_->ParameterLog();
  EXPECT_NE(log.find("389 2\n"), std::string::npos);
  // The search starts at the 389 2 of the button press, so settings sent when the scanner was
  // opened cannot satisfy it. The three lines must follow one another directly, which pins their
  // order: detection is restored first, and the driver is released last.
  EXPECT_NE(log.find("174 1\n389 1\n366 0\n", log.find("389 2\n")), std::string::npos)
      << "detection back to plain, then the driver goes on: " << log;
}

// A short press switches plain detection, here from off to 1 and back to 0, unlike the held press
// above, which sets 2. The log is cumulative, so the expected counts include what was sent at the
// open.
TEST_F(ScannerEvents, PressedDoubleFeedButtonTurnsDetectionOver) {
  StartWith("double-feed-detection off\nsheet\n");
  ASSERT_EQ(hooks_->PressPanelButton(kdx::kPanelDoubleFeed, kdx::kPanelPressed), 0);
  ASSERT_TRUE(op_.RunUntil([&] { return TimesSet("389 1") == 1; }));
  ASSERT_EQ(hooks_->PressPanelButton(kdx::kPanelDoubleFeed, kdx::kPanelPressed), 0);
  ASSERT_TRUE(op_.RunUntil([&] { return TimesSet("389 0") == 2; }));  // once at the open, once now
}

// A box on a driver thread and one on the user-interface thread are up at
// once; each thread's hook lets the panel answer its own box.
TEST_F(ScannerEvents, PanelAnswersHookedBoxesOnTwoThreads) {
  StartWith("callbacks driver\nduplex off\nsheet\n  imprinter-warning 1\n");
  const std::string warning = Warning(kTextImprinterInkLow, kTextImprinterInkLowAdvice);
  // The empty responder leaves the box open, and with it the driver thread that is waiting for the
  // answer. The test's own thread stays free to open the second box.
  op_.OnMessageBox(warning, [](Dialog&) {});  // left for the panel
  // Posted instead of run to its end, because this scan cannot finish while the driver's box is
  // up.
  PostCommand(ID_SCAN_PAGE);
  ASSERT_TRUE(op_.RunUntil([&] { return !BoxTexts().empty(); }));
  ASSERT_EQ(BoxTexts()[0], warning);
  EXPECT_NE(op_.Shown()[0].thread_id, GetCurrentThreadId());

  op_.OnMessageBox("Ready to go on",
                   [&](Dialog&) { hooks_->PressPanelButton(kdx::kPanelStart, kdx::kPanelPressed); });
  // This call blocks until its box is answered, so the panel button is pressed from that box's
  // responder. Start closes this newer box with IDOK and leaves the older one on the other thread
  // waiting.
  EXPECT_EQ(ShowScanMessageBox(frame_->m_hWnd, "Ready to go on", "Pagedesk", MB_OKCANCEL), IDOK);
  EXPECT_FALSE(op_.Shown()[0].ended) << "the driver's box is still up";

  // With the second box gone, the same panel now reaches the driver's box, and stop ends it with
  // IDCANCEL. That answer closes a mere warning: the scan still runs to its end and stores its
  // page.
  ASSERT_EQ(hooks_->PressPanelButton(kdx::kPanelStop, kdx::kPanelPressed), 0);
  ASSERT_TRUE(RunScan());
  EXPECT_TRUE(op_.Shown()[0].ended);
  EXPECT_EQ(op_.Shown()[0].result, IDCANCEL);
  EXPECT_EQ(app_->m_Scan.FileArray.GetSize(), 1);
}

// The action travels in wParam and the button in lParam. SendMessage returns after the box has
// handled the event, so its effect can be checked on the next line without waiting.
TEST_F(ScannerEvents, HeldStartButtonInABoxGivesTheScannerItsCommand) {
  StartWith("sheet\n");
  op_.OnMessageBox("Held", [&](Dialog& box) {
    SendMessageA(box.hwnd(), WM_APP_PANELEVENT, kdx::kPanelHeld, kdx::kPanelStart);
    EXPECT_EQ(TimesSet("176 3"), 1);
    SendMessageA(box.hwnd(), WM_APP_PANELEVENT, kdx::kPanelHeld, kdx::kPanelStop);  // held: nothing
    SendMessageA(box.hwnd(), WM_APP_PANELEVENT, kdx::kPanelPressed, kdx::kPanelDoubleFeed);
  });
  // No button is clicked and the box offers only OK, so the IDCANCEL has to come from a panel
  // event.
  EXPECT_EQ(ShowScanMessageBox(frame_->m_hWnd, "Held", "Pagedesk", MB_OK), IDCANCEL);
}

// The same button has three effects: pressed while idle it starts a scan, pressed during a scan it
// does nothing, and held while idle it sends the scanner its command.
TEST_F(ScannerEvents, PanelStartScansWhileIdleAndDoesNothingWhileScanning) {
  StartWith("duplex on\nsheet\nsheet\n", "2");
  ASSERT_EQ(hooks_->PressPanelButton(kdx::kPanelStart, kdx::kPanelPressed), 0);
  // The press starts the scan through the message loop, so the test waits until the scan is under
  // way before it runs it to the end.
  ASSERT_TRUE(op_.RunUntil([&] { return app_->m_Scan.m_bScanning != 0; }));
  ASSERT_TRUE(RunScan());
  EXPECT_EQ(app_->m_Scan.FileArray.GetSize(), 2);
  EXPECT_EQ(TimesSet("172 1"), 1);

  // Waiting for the second panel start proves that the press reached the program while the scan
  // was running; the first one was the press above. Going idle afterwards gives a wrongly started
  // scan the chance to show itself, which would lift the count below from 2 to 3.
  scan_app_->after_first_page = [&] {
    hooks_->PressPanelButton(kdx::kPanelStart, kdx::kPanelPressed);
    EXPECT_TRUE(op_.RunUntil([&] { return scan_app_->panel_starts.load() == 2; }));
    EXPECT_TRUE(op_.RunUntilIdle());
  };
  ASSERT_TRUE(Scan(ID_SCAN_PAGE));
  EXPECT_EQ(TimesSet("172 1"), 2) << "the press during the scan started nothing";

  ASSERT_EQ(hooks_->PressPanelButton(kdx::kPanelStart, kdx::kPanelHeld), 0);
  ASSERT_TRUE(op_.RunUntil([&] { return TimesSet("176 3") == 1; }));
}

// Covers both ways to answer the dialog, its own buttons and the scanner's panel. Held stop
// cancels here, although it does nothing in a scan message box. A cancel or an untouched list
// leaves m_bFeederFirst as it was set before DoModal.
TEST_F(ScannerEvents, ContinueDialogTextsFeederChoiceAndPanel) {
  StartWith("sheet\n");
  struct Case {
    BOOL start;
    BOOL feeder_first;
    std::function<void(Dialog&)> act;
    INT_PTR result;
    BOOL feeder_after;
  };
  // Action and button are captured by value because the returned function runs later, inside the
  // dialog, when the parameters are gone.
  const auto panel = [](WPARAM action, LPARAM button) {
    return [action, button](Dialog& d) { SendMessageA(d.hwnd(), WM_APP_PANELEVENT, action, button); };
  };
  const Case cases[] = {
      {TRUE, FALSE,
       [](Dialog& d) {
         d.Choose(IDC_CONTINUE_FEEDER, 0);
         d.Click(IDOK);
       },
       IDOK, TRUE},
      {FALSE, TRUE, [](Dialog& d) { d.Click(IDOK); }, IDOK, TRUE},
      {FALSE, TRUE, panel(kdx::kPanelPressed, kdx::kPanelStart), IDOK, TRUE},
      {FALSE, FALSE, panel(kdx::kPanelHeld, kdx::kPanelStop), IDCANCEL, FALSE},
  };
  for (const Case& c : cases) {
    op_.OnDialog(IDD_CONTINUE, [&](Dialog& d) {
      EXPECT_EQ(d.info().caption, Lang(kTextContinueCaption));
      EXPECT_EQ(d.Text(IDOK), Lang(c.start ? kTextContinueStart : kTextContinueContinue));
      EXPECT_EQ(d.Text(IDCANCEL), Lang(kTextContinueStop));
      EXPECT_EQ(d.Text(IDC_CONTINUE_FEEDER_LABEL), Lang(kTextContinueFeederLabel));
      // Entry 0 of the list means feeder first and entry 1 the other choice. The first case starts
      // at 1, chooses 0 and so ends with m_bFeederFirst TRUE.
      EXPECT_EQ(d.Send(IDC_CONTINUE_FEEDER, CB_GETCURSEL, 0, 0), c.feeder_first ? 0 : 1);
      c.act(d);
    });
    CContDlg dialog;
    dialog.m_bStart = c.start;
    dialog.m_bFeederFirst = c.feeder_first;
    EXPECT_EQ(dialog.DoModal(), c.result);
    EXPECT_EQ(dialog.m_bFeederFirst, c.feeder_after);
  }
  // Held start gives the scanner its command, held double feed arms the
  // one-shot mode; the dialog stays for both.
  op_.OnDialog(IDD_CONTINUE, [&](Dialog& d) {
    SendMessageA(d.hwnd(), WM_APP_PANELEVENT, kdx::kPanelHeld, kdx::kPanelStart);
    SendMessageA(d.hwnd(), WM_APP_PANELEVENT, kdx::kPanelHeld, kdx::kPanelDoubleFeed);
    EXPECT_EQ(TimesSet("176 3"), 1);
    EXPECT_EQ(app_->m_Scan.m_bDoubleFeedMode.load(), 1);
    d.Click(IDCANCEL);
  });
  CContDlg dialog;
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

// Every shipped language's texts fit the scan dialogs: the continue dialog at
// the start and at the end of a run, the pockets dialog with all three
// pockets full (with its warning icon), and the double-feed dialog. The
// pictures are written as <dialog>-<language>.png.
TEST_F(ScannerEvents, EveryLanguagesTextsFitTheScanDialogs) {
  StartWith("sheet\n");
  // Set by hand, so the pockets dialog lists all three pockets, its longest text, without a scan
  // that fills them.
  app_->m_Scan.m_nPocketFlags = kdx::kPocketFullBits[0] | kdx::kPocketFullBits[1] | kdx::kPocketFullBits[2];
  // texts names the controls whose text must not be cut, and show builds a new dialog and runs it.
  // The second continue case checks just IDOK, the one text that changes with m_bStart.
  struct Case {
    const char* picture;
    int template_id;
    std::vector<int> texts;
    std::function<INT_PTR()> show;
  };
  const Case cases[] = {
      {"continue-start",
       IDD_CONTINUE,
       {IDC_CONTINUE_FEEDER_LABEL, IDOK, IDCANCEL},
       [] {
         CContDlg dialog;
         dialog.m_bStart = TRUE;
         return dialog.DoModal();
       }},
      {"continue",
       IDD_CONTINUE,
       {IDOK},
       [] {
         CContDlg dialog;
         dialog.m_bStart = FALSE;
         return dialog.DoModal();
       }},
      {"pockets-full",
       IDD_POCKETS_FULL,
       {IDC_POCKETS_MESSAGE, IDC_POCKETS_LIST, IDCANCEL},
       [] { return CRmCheckdlg().DoModal(); }},
      {"double-feed",
       IDD_DOUBLE_FEED,
       {IDC_DOUBLE_FEED_MESSAGE, IDOK, IDCANCEL},
       [] { return CDblFeedDlg().DoModal(); }},
  };
  app_testing::InEveryShippedLanguage([&](const std::string& language) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.picture);
      // Both results are taken in the responder, while the dialog's windows still exist, and are
      // checked after it has closed. warning_missing stays 0 for the dialogs without the icon, so
      // the same expectation holds for them.
      std::vector<int> cut;
      int warning_missing = 0;
      op_.OnDialog(c.template_id, [&](Dialog& d) {
        app_testing::DialogPicture(d.hwnd(), std::string(c.picture) + "-" + language + ".png");
        cut = app_testing::CutTexts(d.hwnd(), c.texts);
        if (c.template_id == IDD_POCKETS_FULL) {
          warning_missing =
              app_testing::PixelsNotShowing(app_testing::IconPlacePicture(d.hwnd()), IDI_WARNING);
        }
        // Cancel ends all these dialogs alike, so one expected result serves the whole table.
        d.Click(IDCANCEL);
      });
      EXPECT_EQ(c.show(), IDCANCEL);
      EXPECT_EQ(cut, std::vector<int>{});
      EXPECT_EQ(warning_missing, 0) << "the warning icon is shown whole";
    }
  });
}

}  // namespace
