// Opening the scanner through the application object, with the simulated
// driver and the operator answering the boxes.
#include "app/application/test_app.h"
#include "app/language/text_ids.h"
#include "app/log/program_log.h"
#include "app/testing/app_test_environment.h"

#include <operator/operator.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include "testing/files.h"

namespace {

using app_testing::AppTestEnvironment;
using app_testing::DriverHooks;
namespace fs = std::filesystem;

constexpr char kUnavailable[] = "The scanner cannot be used.";
constexpr char kScenario[] =
    "device usb \"Usb Scanner\" SER-USB\n"
    "device network \"Net Scanner\" SER-NET address 192.168.1.5\n";

class OpenScanner : public ::testing::Test {
 protected:
  void SetUp() override {
    // Gives text 32, the one for a scanner that was not found, a known wording that the boxes can
    // be compared with.
    env_.LoadTestLanguage(std::string("032,\"") + kUnavailable + "\"\n");
    operator_.SetStrict(true);
  }
  void TearDown() override { SetLogEnabled(0); }

  // The application as start-up leaves it before opening the scanner.
  std::unique_ptr<CTestApp> MakeApp() {
    // No main window is made, so MainWindowHandle gives null and the boxes have no owner. The
    // profile is chosen here so that settings a test writes before OpenScanner land where the
    // application reads them.
    auto app = std::make_unique<CTestApp>();
    app->UseProductProfile();
    app->m_pScanner = CreateScanner();
    return app;
  }
  // The hooks are built from the installed driver's path, so the driver has to be in place first.
  // Without an argument the complete driver is used.
  void Install(const char* variant = app_testing::kDriver) {
    env_.InstallDriver(variant);
    hooks_ = std::make_unique<DriverHooks>(env_.InstalledDriverPath());
    ASSERT_TRUE(hooks_->loaded());
    hooks_->LoadScenario(kScenario);
  }
  // The boxes shown so far, by their texts.
  std::vector<std::string> Boxes() const {
    std::vector<std::string> texts;
    for (const auto& shown : operator_.Shown()) texts.push_back(shown.text);
    return texts;
  }
  std::string SettingsFile() const { return (env_.SettingsFolder() / "QX770k.ini").string(); }

  AppTestEnvironment env_;
  automation::Operator operator_;
  // Declared last and so destroyed first, before the environment whose installed driver it was
  // built on. An application local to a test goes earlier still, while the hooks can record its
  // close.
  std::unique_ptr<DriverHooks> hooks_;
};

TEST_F(OpenScanner, OpenHandsTheDriverItsSettingsCallbackAndDoubleFeedMode) {
  Install();
  auto app = MakeApp();
  EXPECT_EQ(app->OpenScanner(), 1);
  EXPECT_EQ(app->m_Scan.m_bScannerOpen, 1);
  // The whole log is compared, so order counts: 186 loads the settings file, 324 registers the
  // callback, and 174 and 389 are the double-feed value and its mode.
  EXPECT_EQ(hooks_->ParameterLog(), "186 \"" + SettingsFile() + "\"\n324 address\n174 0\n389 0\n");
  EXPECT_EQ(hooks_->ConnectedScanner(), "Usb Scanner");

  EXPECT_EQ(app->OpenScanner(), 1);  // a second open calls nothing
  EXPECT_EQ(hooks_->ParameterLog(), "186 \"" + SettingsFile() + "\"\n324 address\n174 0\n389 0\n");

  app.reset();  // exit: the driver saves its settings and is terminated
  // Closing adds one entry, 187 with the same file; the earlier entries stay in the log.
  EXPECT_EQ(hooks_->ParameterLog(),
            "186 \"" + SettingsFile() + "\"\n324 address\n174 0\n389 0\n187 \"" + SettingsFile() + "\"\n");
  EXPECT_TRUE(fs::exists(SettingsFile()));
  EXPECT_EQ(hooks_->ConnectedScanner(), "");
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(OpenScanner, SettingsSavedAtCloseAreLoadedAtTheNextOpen) {
  Install();
  hooks_->LoadScenario(std::string(kScenario) + "double-feed-detection on\n");
  {
    // The inner scope ends this application, and its close saves the settings with detection on.
    auto app = MakeApp();
    ASSERT_EQ(app->OpenScanner(), 1);
    EXPECT_NE(hooks_->ParameterLog().find("174 1\n389 1\n"), std::string::npos);
  }
  hooks_->LoadScenario(kScenario);  // the driver starts with detection off again
  auto app = MakeApp();
  ASSERT_EQ(app->OpenScanner(), 1);
  // The scenario now starts with detection off, so a 1 here can only come from the saved file. It
  // would be 0 if the double-feed value were read before the settings were loaded.
  EXPECT_NE(hooks_->ParameterLog().find("174 1\n389 1\n"), std::string::npos) << hooks_->ParameterLog();
}

TEST_F(OpenScanner, CancelPanelReadRegistersNoPanelCallback) {
  Install();
  auto app = MakeApp();
  // The setting is read at each registration, so writing it after the application was made is
  // early enough.
  app->WriteProfileInt("", "CancelPanelRead", 1);
  ASSERT_EQ(app->OpenScanner(), 1);
  EXPECT_EQ(hooks_->ParameterLog().find("324"), std::string::npos);
  // The settings dialog registers the callback a second time, so that path must respect the
  // setting too.
  app->OnScannerSetting();
  EXPECT_EQ(hooks_->ParameterLog().find("324"), std::string::npos);
}

TEST_F(OpenScanner, FailuresAreReportedOnce) {
  struct Case {
    const char* name;
    const char* variant;  // null: no driver installed
    int method;
    const char* probe;  // scenario line making the probe fail, or ""
    bool driver_text;   // the box shows the driver's text for `code` (else text 32)
    KdxResult code;
  };
  // Cases with false expect text 32 whatever their code field holds; the last two expect the
  // driver's own text for the code. The first case runs without a driver, so its hooks stay null.
  for (const Case& c :
       {Case{"no driver", nullptr, 1, "", false, 0},
        Case{"required function missing", app_testing::kDriverWithoutRequired, 1, "", false, 0},
        Case{"method 3", app_testing::kDriver, 3, "", false, 0},
        Case{"no scanner found", app_testing::kDriver, 4, "", false, 0},
        Case{"probe fails", app_testing::kDriver, 1, "probe 18\n", true, 18},
        Case{"address without KdxProbe2", app_testing::kDriverWithoutOptional, 2, "", true,
             kdx::kErrNotSupported}}) {
    SCOPED_TRACE(c.name);
    // The operator's list grows over all the cases, so one box per case shows as one more than
    // this count.
    const std::size_t before = operator_.Shown().size();
    std::string expected = kUnavailable;
    if (c.variant) {
      Install(c.variant);
      if (*c.probe) hooks_->LoadScenario(std::string(kScenario) + c.probe);
      if (c.driver_text) expected = hooks_->Text(c.code);
    }
    // The answer is prepared beforehand because the box appears inside OpenScanner, which does not
    // return until it is closed.
    operator_.AnswerMessageBox(expected, IDOK);
    auto app = MakeApp();
    // Written for every case, since the value of the case before would otherwise still apply. The
    // serial number matches neither device of the scenario.
    app->WriteProfileInt("Connection", "Method", c.method);
    app->WriteProfileString("Connection", "Serial", "SER-NONE");
    EXPECT_EQ(app->OpenScanner(), 0);
    EXPECT_EQ(app->m_Scan.m_bScannerOpen, 0);
    const auto shown = operator_.Shown();
    ASSERT_EQ(shown.size(), before + 1);
    EXPECT_EQ(shown.back().text, expected);
    EXPECT_EQ(shown.back().caption, "Pagedesk for QX-335k/770k");
    // The low four bits hold the button set; icon and other style bits are left out of the
    // comparison.
    EXPECT_EQ(shown.back().message_box_style & 0xF, static_cast<UINT>(MB_OK));
    if (hooks_) {
      // Settings, callback and double-feed mode are sent only after a successful open, so a failed
      // one leaves no entry.
      EXPECT_EQ(hooks_->ParameterLog(), "");
    }
    // Ended while the hooks still exist, so that a settings save by the destructor would show up
    // in the log.
    app.reset();
    if (hooks_) {
      EXPECT_EQ(hooks_->ParameterLog(), "");  // never opened: no settings saved
    }
    // The hooks go before the program folder is removed, so the next case installs its driver
    // variant into an empty place.
    hooks_.reset();
    fs::remove_all(env_.ProgramFiles() / "Tarsk Electronics");
  }
}

TEST_F(OpenScanner, AClosedScannerIsOpenedAgainAndAFailedReopenIsReported) {
  Install();
  auto app = MakeApp();
  ASSERT_EQ(app->OpenScanner(), 1);
  // This closes the scanner object directly and leaves the application's flag at 1, so only the
  // IsOpen check in OpenScanner can notice it.
  app->m_pScanner->Close();  // as choosing another scanner does
  ASSERT_EQ(app->OpenScanner(), 1);
  EXPECT_EQ(hooks_->ConnectedScanner(), "Usb Scanner");

  app->m_pScanner->Close();
  hooks_->LoadScenario("no-devices\n");
  operator_.AnswerMessageBox(kUnavailable, IDOK);
  EXPECT_EQ(app->OpenScanner(), 0);
  EXPECT_EQ(app->m_Scan.m_bScannerOpen, 0);
  // One box in all: the successful reopen showed none, the failed one showed its own.
  EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(OpenScanner, ScannerCommand) {
  Install();
  auto app = MakeApp();
  app->m_Scan.m_bScanning = 1;
  app->OnScannerCommand();  // nothing while scanning, not even an open
  EXPECT_EQ(app->m_Scan.m_bScannerOpen, 0);
  app->m_Scan.m_bScanning = 0;
  app->OnScannerCommand();
  EXPECT_EQ(app->m_Scan.m_bScannerOpen, 1);
  const std::string log = hooks_->ParameterLog();
  // Cuts out the last line: the search starts before the final newline and finds the one ahead of
  // it. For "389 0\n176 3\n", 12 characters, it starts at 10, finds 5 and keeps the text from 6,
  // "176 3\n".
  EXPECT_EQ(log.substr(log.rfind('\n', log.size() - 2) + 1), "176 3\n");
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(OpenScanner, DriverSettingsDialogRegistersTheCallbackAgain) {
  Install();
  auto app = MakeApp();
  app->OnScannerSetting();
  // The first four entries come from the open, the last three from the steps after the dialog. The
  // settings file is loaded only once, as 186 belongs to opening.
  EXPECT_EQ(hooks_->ParameterLog(),
            "186 \"" + SettingsFile() + "\"\n324 address\n174 0\n389 0\n324 address\n174 0\n389 0\n");
}

// Start-up's part after the page windows: scanner object, first open, logs.
class StartUpLog : public OpenScanner {
 protected:
  // Closes the main window as the user would at the end, and drops the quit
  // that its end posts, which no message loop is here to take.
  static void EndStartedApp(CTestApp& app) {
    if (app.m_pMainWnd) app.m_pMainWnd->DestroyWindow();
    MSG msg;
    // Takes only quit messages and leaves others queued. A quit left behind would end the next
    // message loop run on this thread.
    while (PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }
  std::string DriverLog() const {
    return test_support::ReadFileText(env_.root() / "run" / "scandesk" / "Scandesk.log");
  }
};

TEST_F(StartUpLog, WriteLogSwitchesTheDriverLogOnWithTheBanner) {
  Install();
  CTestApp app;
  // InitInstance chooses the profile itself, but WriteLog has to be written to the product's
  // profile before that, so it is chosen here as well.
  app.UseProductProfile();
  app.WriteProfileInt("", "WriteLog", 1);
  ASSERT_TRUE(app.InitInstance());
  EXPECT_EQ(IsLogEnabled(), 1);
  const std::string log = hooks_->ParameterLog();
  // The log is switched on with 227 before 228 names its file.
  EXPECT_NE(log.find("227 1\n228 \""), std::string::npos) << log;
  // The banner follows the file name directly, as entry 390, so it already goes to the named file.
  EXPECT_NE(log.find("Scandesk.log\"\n390 \"------------Kedrova start------------\"\n"), std::string::npos)
      << log;
  EXPECT_EQ(DriverLog(), "------------Kedrova start------------\n");
  EndStartedApp(app);
}

TEST_F(StartUpLog, WithoutWriteLogTheDriverLogIsSwitchedOff) {
  Install();
  CTestApp app;
  ASSERT_TRUE(app.InitInstance());
  EXPECT_EQ(IsLogEnabled(), 0);
  const std::string log = hooks_->ParameterLog();
  EXPECT_NE(log.find("227 0\n"), std::string::npos) << log;
  // Switched off, the driver is given no file name either, and no banner is written.
  EXPECT_EQ(log.find("228"), std::string::npos) << log;
  EXPECT_EQ(log.find("390"), std::string::npos) << log;
  EndStartedApp(app);
}

TEST_F(StartUpLog, AScannerThatCannotOpenLeavesTheLogsOff) {
  Install();
  hooks_->LoadScenario("no-devices\n");
  CTestApp app;
  app.UseProductProfile();
  app.WriteProfileInt("", "WriteLog", 1);
  operator_.AnswerMessageBox("", IDOK);  // the main frame loads the program's own texts
  ASSERT_TRUE(app.InitInstance());       // runs on without a scanner
  ASSERT_NE(app.m_pScanner, nullptr);
  // WriteLog is 1, yet it is only looked at after a successful open, so the program's own log
  // stays off too.
  EXPECT_EQ(IsLogEnabled(), 0);
  EXPECT_EQ(hooks_->ParameterLog(), "");
  // The text is fetched after InitInstance, when the program's own language texts have replaced
  // the fixture's wording.
  EXPECT_EQ(Boxes(), std::vector<std::string>{GetLangString(kTextScannerNotFound)});
  EXPECT_FALSE(fs::exists(env_.root() / "run" / "scandesk" / "Scandesk.log"));
  EndStartedApp(app);
}

}  // namespace
