// The driver's settings dialog (KdxDrvSetDialog), through the driver loaded as
// the program loads it, answered by the operator on the dialog's own thread.
#include <afx/dialog.h>
#include <afx/win_app.h>
#include <operator/operator.h>
#include <win/golden_picture.h>
#include <windows.h>

#include <atomic>
#include <fstream>
#include <future>
#include <optional>

#include "driver_library.h"
#include "settings_dialog.h"
#include "testing/files.h"
#include "testing/temp_folder.h"

namespace kdx::test {
namespace {

// What the dialog shows, or what the operator makes it show.
struct Shown {
  // Stays -1 until read() finds a checked button, which is how read() notices a second one.
  // choose() uses it as an array index, so a Shown passed there needs a value from 0 to 3.
  int kind = -1;  // index of the checked image-kind button
  std::string resolution;
  bool duplex = false, micr = false, doubleFeed = false;
};

// Runs inside the operator's handler, while the dialog is up, and asks each control for its state
// by message. The order of the kinds array gives Shown::kind its meaning: 0 bilevel, 1 gray4, 2
// gray8, 3 color. choose(), the case tables and kindNames rely on the same order.
Shown read(automation::Dialog& dialog) {
  Shown s;
  const int kinds[] = {kSettingsKindBilevel, kSettingsKindGray4, kSettingsKindGray8, kSettingsKindColor};
  for (int i = 0; i < 4; ++i) {
    if (dialog.Send(kinds[i], BM_GETCHECK, 0, 0) == BST_CHECKED) {
      EXPECT_EQ(s.kind, -1) << "one kind at a time";
      s.kind = i;
    }
  }
  s.resolution = dialog.Text(kSettingsResolution);
  s.duplex = dialog.Send(kSettingsDuplex, BM_GETCHECK, 0, 0) == BST_CHECKED;
  s.micr = dialog.Send(kSettingsMicr, BM_GETCHECK, 0, 0) == BST_CHECKED;
  s.doubleFeed = dialog.Send(kSettingsDoubleFeed, BM_GETCHECK, 0, 0) == BST_CHECKED;
  return s;
}

// Sets every control whatever it showed before, and leaves the dialog open: the handler that calls
// this still has to press a button. The resolution is picked by its text as listed, such as "300
// dpi", so a value the list does not offer fails the expectation.
void choose(automation::Dialog& dialog, const Shown& s) {
  const int kinds[] = {kSettingsKindBilevel, kSettingsKindGray4, kSettingsKindGray8, kSettingsKindColor};
  EXPECT_TRUE(dialog.SetCheck(kinds[s.kind], true));
  EXPECT_TRUE(dialog.Choose(kSettingsResolution, s.resolution));
  EXPECT_TRUE(dialog.SetCheck(kSettingsDuplex, s.duplex));
  EXPECT_TRUE(dialog.SetCheck(kSettingsMicr, s.micr));
  EXPECT_TRUE(dialog.SetCheck(kSettingsDoubleFeed, s.doubleFeed));
}

// Serves both the top-level window and its child, which need no behaviour beyond the system's
// default.
LRESULT CALLBACK PlainProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcA(hwnd, message, wparam, lparam);
}

// The program's main window, with a child window inside it.
struct OwnerWindow {
  HWND top = nullptr;
  HWND child = nullptr;
  // Each test builds its own OwnerWindow, so the class name is registered again each time. The
  // result is not looked at: a name registered earlier in the process serves the two windows just
  // as well, and SetUp checks that they were created.
  OwnerWindow() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = "SettingsDialogOwner";
    RegisterClassA(&wc);
    top = CreateWindowExA(0, wc.lpszClassName, "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480,
                          nullptr, nullptr, nullptr, nullptr);
    child = CreateWindowExA(0, wc.lpszClassName, "", WS_CHILD | WS_VISIBLE, 10, 10, 100, 100, top, nullptr,
                            nullptr, nullptr);
  }
  // Destroying the top-level window destroys its child too.
  ~OwnerWindow() { DestroyWindow(top); }
};

class SettingsDialogTest : public DriverTest {
 protected:
  automation::Operator op;
  OwnerWindow owner;
  test_support::TempFolder folder;
  // Built from folder, so it has to stay declared after it. Nothing creates the file here; a test
  // writes it, or lets the driver do so.
  std::string settingsFile = folder / "QX770k.ini";

  void SetUp() override {
    DriverTest::SetUp();
    op.SetStrict(true);
    // The child is created with top as its parent, and a WS_CHILD window cannot be created without
    // one, so this one check covers both windows.
    ASSERT_NE(owner.child, nullptr);
  }
  void TearDown() override {
    // Every image a test was handed has to be released by now. The count is asked for before the
    // base class tears down.
    EXPECT_EQ(d.OutstandingImages(), 0);
    DriverTest::TearDown();
  }

  // Names the settings file as the program does after an open.
  void loadSettings() {
    // The path travels as an integer holding the pointer. A failed ASSERT here ends only this
    // helper; the test that called it goes on.
    ASSERT_EQ(d.ParSet(KDX_PAR_LOAD_SETTINGS, reinterpret_cast<std::intptr_t>(settingsFile.c_str())), kOk);
  }

  // One number that tells the four kinds apart: the tests expect 1 for bilevel, 4 for gray4, 8 for
  // gray8 and 24 for color.
  int kind() { return getInt(KDX_PAR_20) * getInt(KDX_PAR_169); }

  // The resolution of the next page scanned.
  int scannedResolution() {
    // Scans one page with the current settings and returns the resolution recorded in it,
    // unchanged, so a setting of 0 comes back as 0. The scenario has to supply at least one sheet.
    EXPECT_EQ(d.StartScan(0, 0, 0), kOk);
    PageRecord page = emptyRecord();
    EXPECT_EQ(d.ReadPage(&page), kOk);
    // The scan is ended here and its abort result collected by one more read. DrvSetDialog answers
    // kErrBusy while a scan runs, and some tests open the dialog or scan again after this helper.
    EXPECT_EQ(d.AbortScan(), kOk);
    PageRecord none = emptyRecord();
    EXPECT_EQ(d.ReadPage(&none), kErrScanAborted);
    // Copied out before the record is given back to the driver.
    const int dpi = page.xResolution;
    EXPECT_EQ(d.ReleaseImage(&page), kOk);
    return dpi;
  }
};

// Each case loads a scenario, lets the operator note what the dialog shows and cancel it, and
// compares the notes once DrvSetDialog has returned. Settings a scenario leaves out are expected
// at their defaults, which are duplex on, MICR on and double-feed detection off.
TEST_F(SettingsDialogTest, OpensOwnedByTheCallersWindowShowingTheCurrentSettings) {
  struct Case {
    const char* scenario;
    Shown expected;
  } cases[] = {
      {"image-kind bilevel\nresolution 0\nduplex on\nmicr-reading on\ndouble-feed-detection off\n",
       {0, "200 dpi", true, true, false}},
      {"image-kind gray4\nresolution 300\nduplex off\nmicr-reading off\ndouble-feed-detection on\n",
       {1, "300 dpi", false, false, true}},
      {"image-kind gray8\nresolution 600\n", {2, "600 dpi", true, true, false}},
      // A resolution the scanner's list lacks is offered too, in its place.
      {"image-kind color\nresolution 75\n", {3, "75 dpi", true, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    // Without the reset a setting could carry over from the case before. The third case names only
    // kind and resolution and expects duplex and MICR on, although the second case switched both
    // off.
    d.Reset();
    useScenario(c.scenario);
    // Stays empty if the dialog never opens, so that case fails at has_value() and does not
    // compare made-up values.
    std::optional<Shown> shown;
    std::vector<std::string> offered;
    DWORD dialogThread = 0;
    bool ownerDisabled = false;
    // The handler runs within DrvSetDialog, so the locals it captures by reference are still
    // alive. It only gathers; most checks follow the call.
    op.OnDialogClass(kSettingsDialogClass, [&](automation::Dialog& dialog) {
      shown = read(dialog);
      dialogThread = GetCurrentThreadId();
      ownerDisabled = !IsWindowEnabled(owner.top);
      const int count = static_cast<int>(dialog.Send(kSettingsResolution, CB_GETCOUNT, 0, 0));
      for (int i = 0; i < count; ++i) {
        char text[32] = "";
        dialog.Send(kSettingsResolution, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        offered.push_back(text);
      }
      dialog.Click(IDCANCEL);
    });
    // The child is passed on purpose: the window that gets disabled and owns the dialog has to be
    // the top-level one above it.
    EXPECT_EQ(d.DrvSetDialog(0, owner.child), kErrCancelled);
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->kind, c.expected.kind);
    EXPECT_EQ(shown->resolution, c.expected.resolution);
    EXPECT_EQ(shown->duplex, c.expected.duplex);
    EXPECT_EQ(shown->micr, c.expected.micr);
    EXPECT_EQ(shown->doubleFeed, c.expected.doubleFeed);
    EXPECT_EQ(dialogThread, GetCurrentThreadId()) << "modal on the calling thread";
    EXPECT_TRUE(ownerDisabled) << "modal to its owner";
    EXPECT_TRUE(IsWindowEnabled(owner.top)) << "the owner works again afterwards";
    // Offered in ascending order, each once.
    std::vector<int> dpis;
    // std::stoi stops at the blank, so "75 dpi" becomes 75 and the order is checked by number. As
    // text, "100 dpi" would sort before "75 dpi".
    for (const std::string& text : offered) dpis.push_back(std::stoi(text));
    EXPECT_TRUE(std::is_sorted(dpis.begin(), dpis.end()));
    // In a sorted list equal values stand next to each other, so finding no equal neighbours
    // proves that there are no duplicates.
    EXPECT_EQ(std::adjacent_find(dpis.begin(), dpis.end()), dpis.end());
    EXPECT_NE(std::find(offered.begin(), offered.end(), c.expected.resolution), offered.end());
  }
  // The operator's list has grown over the whole loop, one dialog for each case.
  const auto dialogs = op.Shown();
  ASSERT_EQ(dialogs.size(), std::size(cases));
  EXPECT_EQ(dialogs[0].owner, owner.top) << "owned by the top-level window of the owner given";
  EXPECT_EQ(dialogs[0].caption, "QX-770k Scanner Settings");
  EXPECT_TRUE(op.Failures().empty());
}

TEST_F(SettingsDialogTest, LooksAsDesigned) {
  useScenario("image-kind gray8\nresolution 300\nduplex on\nmicr-reading off\ndouble-feed-detection on\n");
  // Replaced only when the comparison runs. A dialog that never opens, or cannot be composed,
  // therefore fails the final check, which wants an empty string.
  std::string mismatch = "not shown";
  op.OnDialogClass(kSettingsDialogClass, [&](automation::Dialog& dialog) {
    winplat::PaintWindowTree(dialog.hwnd());
    winplat::RgbImage picture;
    ASSERT_TRUE(winplat::ComposeWindow(dialog.hwnd(), &picture));
    mismatch = winplat::CompareWithGolden(
        picture, SCANDESK_SOURCE_DIR "/standins/scanner/tests/golden/settings_dialog.png");
    dialog.Click(IDCANCEL);
  });
  EXPECT_EQ(d.DrvSetDialog(0, owner.top), kErrCancelled);
  EXPECT_EQ(mismatch, "");
}

// Follows each choice through three places: the parameters and a scanned page right after OK, the
// exact text of the settings file, and a reset driver that loads this file.
TEST_F(SettingsDialogTest, OkAppliesEveryChoiceKeepsItInTheSettingsFileAndALoadBringsItBack) {
  struct Case {
    Shown choice;
    int kind;  // KDX_PAR_20 x KDX_PAR_169
    int dpi;
    const char* file;
  } cases[] = {
      {{2, "300 dpi", false, false, true},
       8,
       300,
       "image-kind=gray8\nresolution=300\nduplex=off\nmicr=off\ndouble-feed-detection=on\n"},
      {{3, "600 dpi", true, false, false},
       24,
       600,
       "image-kind=color\nresolution=600\nduplex=on\nmicr=off\ndouble-feed-detection=off\n"},
      {{1, "100 dpi", false, true, true},
       4,
       100,
       "image-kind=gray4\nresolution=100\nduplex=off\nmicr=on\ndouble-feed-detection=on\n"},
      {{0, "240 dpi", true, true, false},
       1,
       240,
       "image-kind=bilevel\nresolution=240\nduplex=on\nmicr=on\ndouble-feed-detection=off\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    d.Reset();
    // Clears away what the previous case saved. loadSettings() then names a file that does not
    // exist yet, which the driver has to accept with kOk.
    std::remove(settingsFile.c_str());
    // Every setting starts other than the choice.
    const char* kindNames[] = {"bilevel", "gray4", "gray8", "color"};
    const auto onOff = [](bool on) { return on ? "on" : "off"; };
    // Adding 2 modulo 4 always lands on another kind: a choice of 3 starts from gray4, a choice of
    // 1 from color. The three switches are inverted, and 150 dpi is in none of the choices, so a
    // setting that OK failed to apply would show.
    useScenario(std::string("image-kind ") + kindNames[(c.choice.kind + 2) % 4] +
                "\nresolution 150\nduplex " + onOff(!c.choice.duplex) + "\nmicr-reading " +
                onOff(!c.choice.micr) + "\ndouble-feed-detection " + onOff(!c.choice.doubleFeed) +
                "\nsynthetic-sheets 2\n");
    loadSettings();
    op.OnDialogClass(kSettingsDialogClass, [&](automation::Dialog& dialog) {
      choose(dialog, c.choice);
      dialog.Click(IDOK);
    });
    ASSERT_EQ(d.DrvSetDialog(0, owner.top), kOk);

    // The program sees the new settings at once ...
    EXPECT_EQ(kind(), c.kind);
    EXPECT_EQ(getInt(KDX_PAR_FEEDER), c.choice.duplex ? 1 : 0);
    EXPECT_EQ(getInt(KDX_PAR_MICR), c.choice.micr ? 1 : 0);
    EXPECT_EQ(getInt(KDX_PAR_DBLFEED), c.choice.doubleFeed ? 1 : 0);
    EXPECT_EQ(scannedResolution(), c.dpi);
    // ... the settings file holds them ...
    EXPECT_EQ(test_support::ReadFileText(settingsFile), std::string("# QX-770k driver settings\n") + c.file);
    // ... and a driver started afresh gets them back from it.
    d.Reset();
    // This scenario names none of the five settings, so the chosen values can only come from the
    // file.
    useScenario("synthetic-sheets 1\n");
    loadSettings();
    EXPECT_EQ(kind(), c.kind);
    EXPECT_EQ(getInt(KDX_PAR_FEEDER), c.choice.duplex ? 1 : 0);
    EXPECT_EQ(getInt(KDX_PAR_MICR), c.choice.micr ? 1 : 0);
    EXPECT_EQ(getInt(KDX_PAR_DBLFEED), c.choice.doubleFeed ? 1 : 0);
    EXPECT_EQ(scannedResolution(), c.dpi);
  }
  EXPECT_TRUE(op.Failures().empty());
}

TEST_F(SettingsDialogTest, OkWithoutChangesChangesNothing) {
  // 0 stands for 200 and is shown so; confirming it keeps the 0.
  useScenario("image-kind gray8\nresolution 0\nduplex off\nsynthetic-sheets 1\n");
  loadSettings();
  op.OnDialogClass(kSettingsDialogClass, [](automation::Dialog& dialog) { dialog.Click(IDOK); });
  ASSERT_EQ(d.DrvSetDialog(0, owner.top), kOk);
  // The file keeps resolution=0 although the dialog showed 200 dpi. The last two entries are
  // defaults that the scenario never named; they are saved all the same.
  EXPECT_EQ(test_support::ReadFileText(settingsFile),
            "# QX-770k driver settings\nimage-kind=gray8\nresolution=0\nduplex=off\nmicr=on\n"
            "double-feed-detection=off\n");
  EXPECT_EQ(scannedResolution(), 0);
}

TEST_F(SettingsDialogTest, CancelChangesNothing) {
  // The scenario leaves the image kind and resolution to the saved file.
  useScenario("duplex on\nmicr-reading on\ndouble-feed-detection off\nsynthetic-sheets 1\n");
  const std::string saved = "# saved by hand\nimage-kind=gray8\nresolution=240\n";
  // The temporary stream closes at the end of this statement, so the text is on disk before
  // loadSettings() reads it.
  std::ofstream(settingsFile) << saved;
  loadSettings();
  // Cancel, or the dialog closed from its title bar.
  for (const bool closed : {false, true}) {
    op.OnDialogClass(kSettingsDialogClass, [closed](automation::Dialog& dialog) {
      // Differs from the current state in all five settings, so any choice that slipped through
      // would be caught below.
      choose(dialog, {3, "600 dpi", false, false, true});
      if (closed) {
        SendMessageA(dialog.hwnd(), WM_CLOSE, 0, 0);
      } else {
        dialog.Click(IDCANCEL);
      }
    });
    EXPECT_EQ(d.DrvSetDialog(0, owner.top), kErrCancelled);
    EXPECT_EQ(kind(), 8);
    EXPECT_EQ(getInt(KDX_PAR_FEEDER), 1);
    EXPECT_EQ(getInt(KDX_PAR_MICR), 1);
    EXPECT_EQ(getInt(KDX_PAR_DBLFEED), 0);
    EXPECT_EQ(scannedResolution(), 240);
    // The comparison is exact, down to the "# saved by hand" line. A driver that rewrote the file,
    // even with equal values, would put its own heading there.
    EXPECT_EQ(test_support::ReadFileText(settingsFile), saved);
  }
  char text[kFormatStringSize];
  // Tells the driver how large the buffer is.
  std::int32_t size = kFormatStringSize;
  EXPECT_EQ(d.FormatString(kErrCancelled, text, &size), kOk);
  EXPECT_STREQ(text, "The settings dialog was cancelled. The settings were not changed.");
}

TEST_F(SettingsDialogTest, ChoicesAreAppliedWhenTheFileCannotBeWritten) {
  // Without a file named the program saves them when it closes the scanner.
  useScenario("image-kind bilevel\n");
  op.OnDialogClass(kSettingsDialogClass, [](automation::Dialog& dialog) {
    EXPECT_TRUE(dialog.SetCheck(kSettingsKindColor, true));
    dialog.Click(IDOK);
  });
  EXPECT_EQ(d.DrvSetDialog(0, owner.top), kOk);
  EXPECT_EQ(kind(), 24);

  // A file in a folder that is gone: the choice holds, the failure is told.
  const std::string lost = folder / "gone/QX770k.ini";
  // The call fails, yet the driver keeps the name: the next OK tries to write there and returns
  // kErrFile, whereas the OK above, with no file named, returned kOk.
  ASSERT_EQ(d.ParSet(KDX_PAR_SAVE_SETTINGS, reinterpret_cast<std::intptr_t>(lost.c_str())), kErrFile);
  op.OnDialogClass(kSettingsDialogClass, [](automation::Dialog& dialog) {
    EXPECT_TRUE(dialog.SetCheck(kSettingsKindGray8, true));
    dialog.Click(IDOK);
  });
  EXPECT_EQ(d.DrvSetDialog(0, owner.top), kErrFile);
  // The result was kErrFile, but the new kind is in force. A caller must not take that error to
  // mean that the settings are unchanged.
  EXPECT_EQ(kind(), 8);
}

TEST_F(SettingsDialogTest, BadCallsAreRefusedWithoutADialog) {
  // Created and destroyed at once to get a handle that was real but no longer names a window. The
  // class was registered by the fixture's OwnerWindow.
  HWND gone = CreateWindowExA(0, "SettingsDialogOwner", "", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr,
                              nullptr, nullptr, nullptr);
  DestroyWindow(gone);
  // Has to come before useScenario(), since it checks the answer of a driver that is not
  // connected.
  EXPECT_EQ(d.DrvSetDialog(0, owner.top), kErrNotConnected);
  useScenario("synthetic-sheets 2\n");
  const struct {
    std::int32_t first;
    void* owner;
    KdxResult expected;
  } cases[] = {
      {1, owner.top, kErrInvalidParameter},
      {-1, owner.top, kErrInvalidParameter},
      {0, nullptr, kErrInvalidParameter},
      {0, gone, kErrInvalidParameter},
      {0, reinterpret_cast<void*>(0x1234), kErrInvalidParameter},
  };
  for (const auto& c : cases)
    EXPECT_EQ(d.DrvSetDialog(c.first, c.owner), c.expected) << c.first << " " << c.owner;
  // Not while a scan runs: the pages of one batch keep one kind.
  ASSERT_EQ(d.StartScan(0, 0, 0), kOk);
  // The arguments are the valid ones used elsewhere, so the running scan is the only cause for
  // refusal.
  EXPECT_EQ(d.DrvSetDialog(0, owner.top), kErrBusy);
  ASSERT_EQ(d.AbortScan(), kOk);
  PageRecord page = emptyRecord();
  EXPECT_EQ(d.ReadPage(&page), kErrScanAborted);
  // Covers the whole test: none of the refused calls above may have put up a dialog, not even
  // briefly.
  EXPECT_TRUE(op.Shown().empty());
}

// In the program: the framework's application object is the program's, and
// the driver's dialog lives in the same framework (one copy of its state).
TEST_F(SettingsDialogTest, RunsInsideAProgramWithItsOwnApplicationObject) {
  // Constructing a CWinApp makes it the application object that AfxGetApp() returns, which is what
  // the checks below compare against.
  CWinApp app("Program");
  CWnd main;
  ASSERT_TRUE(
      main.CreateEx(0, nullptr, "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr));
  app.m_pMainWnd = &main;
  useScenario("");
  bool frameworkDialog = false;
  op.OnDialogClass(kSettingsDialogClass, [&](automation::Dialog& dialog) {
    // The permanent map holds only windows with a CWnd object of their own in this copy of the
    // framework. A dialog made by a second copy would give null here, and the && then keeps
    // IsKindOf from being called on it.
    frameworkDialog = CWnd::FromHandlePermanent(dialog.hwnd()) &&
                      CWnd::FromHandlePermanent(dialog.hwnd())->IsKindOf(RUNTIME_CLASS(CDialog));
    EXPECT_EQ(AfxGetApp(), &app);
    dialog.Click(IDOK);
  });
  EXPECT_EQ(d.DrvSetDialog(0, main.m_hWnd), kOk);
  EXPECT_TRUE(frameworkDialog);
  EXPECT_EQ(AfxGetApp(), &app);
  EXPECT_EQ(AfxGetMainWnd(), &main);
  ASSERT_EQ(op.Shown().size(), 1u);
  EXPECT_EQ(op.Shown()[0].owner, main.m_hWnd);
  // main is destroyed before app, because it was declared later. Clearing the pointer keeps app
  // from holding the address of a window object that is gone.
  app.m_pMainWnd = nullptr;
}

// The driver holds no lock while its dialog is up: other threads (a scan
// worker, the panel thread) get through at once and see the old settings until
// OK.
TEST_F(SettingsDialogTest, OtherThreadsUseTheDriverWhileTheDialogIsUp) {
  useScenario("image-kind bilevel\nduplex on\n");
  std::future<std::int32_t> before;
  op.OnDialogClass(kSettingsDialogClass, [&](automation::Dialog& dialog) {
    EXPECT_TRUE(dialog.SetCheck(kSettingsKindGray8, true));
    EXPECT_TRUE(dialog.SetCheck(kSettingsDuplex, false));
    // Packs two settings into one number. The dialog already shows gray8 without duplex, but until
    // OK the worker has to see bilevel with duplex: 1 * 10 + 1 = 11.
    before = std::async(std::launch::async, [this] { return kind() * 10 + getInt(KDX_PAR_FEEDER); });
    // Waits before pressing OK. If the driver held a lock while its dialog was up, the worker
    // could not finish, and the time limit turns that into a failure instead of a hang.
    EXPECT_EQ(before.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    dialog.Click(IDOK);
  });
  ASSERT_EQ(d.DrvSetDialog(0, owner.top), kOk);
  // The future is valid only if the handler ran, and get() needs a valid one.
  ASSERT_TRUE(before.valid());
  EXPECT_EQ(before.get(), 11);
  // Asked from another thread again, now after OK: gray8 without duplex gives 8 * 10 + 0 = 80.
  std::int32_t after =
      std::async(std::launch::async, [this] { return kind() * 10 + getInt(KDX_PAR_FEEDER); }).get();
  EXPECT_EQ(after, 80);
}

}  // namespace
}  // namespace kdx::test
