// The five MICR settings as the program reads them, and the dialog that sets
// them, driven by the operator.
#include "app/micr/micr_setting.h"

#include "app/application/test_app.h"
#include "app/language/language_table.h"
#include "app/res/dialog_templates.h"
#include "app/testing/app_test_environment.h"
#include "app/testing/dialog_picture.h"
#include "app/testing/general_settings.h"

#include <afx/file_dialog.h>
#include <operator/operator.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/files.h"

namespace {

using app_testing::AppTestEnvironment;
using app_testing::StoredSetting;
using app_testing::StoreSetting;
namespace fs = std::filesystem;

// Stores MICR values in the config.ini of a test environment, then checks them from two sides:
// what a freshly built CMicrSetting reads, and what the settings dialog shows and writes back. A
// dialog test first registers a handler with the operator and then calls CTestApp::OnMicrSetting,
// which opens the dialog and runs the handler while it is up. The dialog template and the texts
// have to be in place before that, so SetUp supplies both.
class MicrSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    winres::RegisterDialogTemplate(MicrSettingDialogTemplate());
    env_.LoadTestLanguage(
        "082,\"Abbrechen\"\n337,\"Tag\"\n338,\"Name\"\n339,\"Prefix\"\n340,\"Log\"\n341,\"Browse\"\n"
        "351,\"MICR caption\"\n353,\"Log file:\"\n370,\"MICR logs \"\n");
    operator_.SetStrict(true);
  }
  std::string Config() const { return test_support::ReadFileText(env_.SettingsFolder() / "config.ini"); }
  static bool Checked(automation::Dialog& d, int id) { return d.Send(id, BM_GETCHECK, 0, 0) == BST_CHECKED; }

  AppTestEnvironment env_;
  automation::Operator operator_;
};

// The same value goes under four keys, and a new object per round reads them afresh.
// "TRUEANDMUCHLONGER" starts with the right word, so comparing just the first four characters
// would wrongly switch it on.
TEST_F(MicrSettings, ASwitchIsOnOnlyWhenItReadsExactlyTRUE) {
  struct Case {
    const char* stored;
    BOOL on;
  };
  // (config.ini drops blanks around a value, as profile files do.)
  for (const Case& c : {Case{"TRUE", TRUE}, Case{"true", FALSE}, Case{"True", FALSE}, Case{"1", FALSE},
                        Case{"FALSE", FALSE}, Case{"TRUE!", FALSE}, Case{"TRUEANDMUCHLONGER", FALSE}}) {
    StoreSetting("MICR2FILENAME", c.stored);
    StoreSetting("MICRLOG", c.stored);
    StoreSetting("MICR2TAG", c.stored);
    StoreSetting("MICRWPREFIX", c.stored);
    const CMicrSetting settings;
    EXPECT_EQ(settings.m_bMicr2FileName, c.on) << c.stored;
    EXPECT_EQ(settings.m_bMicrLog, c.on) << c.stored;
    EXPECT_EQ(settings.m_bMicr2Tag, c.on) << c.stored;
    EXPECT_EQ(settings.m_bMicrWPrefix, c.on) << c.stored;
  }
}

TEST_F(MicrSettings, TheLogFileIsEmptyUntilOneIsNamed) {
  {
    const CMicrSetting settings;  // nothing stored
    EXPECT_FALSE(settings.m_bMicr2FileName || settings.m_bMicrLog || settings.m_bMicr2Tag ||
                 settings.m_bMicrWPrefix);
    EXPECT_STREQ(settings.m_strMicrLogFile, "");
  }
  // The word FALSE stands for no log file here; it does not come back as a file of that name.
  StoreSetting("MICRLOGFILE", "FALSE");
  EXPECT_STREQ(CMicrSetting().m_strMicrLogFile, "");
  const std::string path = "/data/logs/" + std::string(200, 'x') + ".csv";
  StoreSetting("MICRLOGFILE", path.c_str());
  EXPECT_STREQ(CMicrSetting().m_strMicrLogFile, path.c_str());
  char buffer[260] = "old";
  EXPECT_EQ(GetMicrLogFileName(buffer, sizeof buffer), 0);
  EXPECT_EQ(buffer, path);
}

TEST_F(MicrSettings, WithoutASettingsFolderEverythingIsOff) {
  StoreSetting("MICRLOG", "TRUE");
  StoreSetting("MICRLOGFILE", "/data/log.csv");
  // Both values are stored beforehand, so the empty result comes from the folder that cannot be
  // found and not from missing keys. The shell library is put back before the checks, so its
  // absence covers this one read.
  winplat::SetShellLibraryAbsent(true);
  const CMicrSetting settings;
  winplat::SetShellLibraryAbsent(false);
  EXPECT_FALSE(settings.m_bMicrLog);
  EXPECT_STREQ(settings.m_strMicrLogFile, "");
}

TEST_F(MicrSettings, TheDialogShowsTheSwitchesAndEnablesWhatTheyGovern) {
  StoreSetting("MICR2FILENAME", "TRUE");
  StoreSetting("MICRWPREFIX", "TRUE");
  StoreSetting("MICR2TAG", "FALSE");
  StoreSetting("MICRLOG", "FALSE");
  StoreSetting("MICRLOGFILE", "/data/log.csv");
  const std::string before = Config();
  // The handler does not run here but inside OnMicrSetting below; its captures by reference hold
  // because that call returns before the test does.
  operator_.OnDialog(IDD_MICR_SETTING, [&](automation::Dialog& d) {
    EXPECT_EQ(d.info().caption, "MICR caption");
    EXPECT_EQ(d.Text(IDC_MICR_TO_FILE_NAME), "Name");
    EXPECT_EQ(d.Text(IDC_MICR_WITH_PREFIX), "Prefix");
    EXPECT_EQ(d.Text(IDC_MICR_TO_TAG), "Tag");
    EXPECT_EQ(d.Text(IDC_MICR_LOG), "Log");
    EXPECT_EQ(d.Text(IDC_MICR_LOG_FILE_LABEL), "Log file:");
    EXPECT_EQ(d.Text(IDC_MICR_LOG_BROWSE), "Browse");
    EXPECT_EQ(d.Text(IDCANCEL), "Abbrechen");
    EXPECT_EQ(d.Text(IDOK), "OK");
    EXPECT_TRUE(Checked(d, IDC_MICR_TO_FILE_NAME));
    EXPECT_TRUE(Checked(d, IDC_MICR_WITH_PREFIX));
    EXPECT_FALSE(Checked(d, IDC_MICR_TO_TAG));
    EXPECT_FALSE(Checked(d, IDC_MICR_LOG));
    EXPECT_EQ(d.Text(IDC_MICR_LOG_FILE), "/data/log.csv");
    // The file name switch governs the prefix, and the log switch governs the log file and its
    // browse button; the stored FALSE for MICRLOG leaves those two disabled although a path is
    // present.
    EXPECT_TRUE(d.IsEnabled(IDC_MICR_WITH_PREFIX));
    EXPECT_FALSE(d.IsEnabled(IDC_MICR_LOG_FILE));
    EXPECT_FALSE(d.IsEnabled(IDC_MICR_LOG_BROWSE));

    EXPECT_TRUE(d.SetCheck(IDC_MICR_LOG, true));
    EXPECT_TRUE(d.IsEnabled(IDC_MICR_LOG_FILE));
    EXPECT_TRUE(d.IsEnabled(IDC_MICR_LOG_BROWSE));
    EXPECT_TRUE(d.SetCheck(IDC_MICR_TO_FILE_NAME, false));
    EXPECT_FALSE(d.IsEnabled(IDC_MICR_WITH_PREFIX));
    EXPECT_TRUE(Checked(d, IDC_MICR_WITH_PREFIX)) << "disabled, but its state stays";
    EXPECT_TRUE(d.Type(IDC_MICR_LOG_FILE, "/elsewhere.csv"));
    d.Click(IDCANCEL);
  });
  CTestApp app;
  app.OnMicrSetting();
  // Without this check a dialog that did not open would pass unnoticed, since the expectations
  // above sit in its handler.
  EXPECT_EQ(operator_.Shown().size(), 1u);
  EXPECT_EQ(Config(), before) << "Cancel writes nothing";
}

TEST_F(MicrSettings, BrowseNamesTheLogAndOkWritesTheFiveKeys) {
  const fs::path chosen = env_.root() / "logs" / "cheques.csv";
  fs::create_directories(chosen.parent_path());
  // This handler runs nested in the other one, during the click on Browse, so it has to be
  // registered before the settings dialog opens.
  operator_.OnDialog(AFX_IDD_FILESAVE, [&](automation::Dialog& d) {
    EXPECT_EQ(d.Send(AFX_IDC_FILE_TYPE, CB_GETCOUNT, 0, 0), 1);
    char type[128] = {};
    d.Send(AFX_IDC_FILE_TYPE, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(type));
    EXPECT_STREQ(type, "MICR logs (*.csv)");
    EXPECT_EQ(d.Text(AFX_IDC_FILE_NAME), "");
    d.SetText(AFX_IDC_FILE_NAME, chosen.string());
    d.Click(IDOK);
  });
  operator_.OnDialog(IDD_MICR_SETTING, [&](automation::Dialog& d) {
    EXPECT_TRUE(d.SetCheck(IDC_MICR_LOG, true));
    EXPECT_TRUE(d.SetCheck(IDC_MICR_TO_TAG, true));
    // The prefix is enabled while the file name switch is on, so that goes on, the prefix is set,
    // and the file name goes off again. The prefix is then disabled yet still checked, and OK
    // stores MICR2FILENAME=FALSE beside MICRWPREFIX=TRUE.
    EXPECT_TRUE(d.SetCheck(IDC_MICR_TO_FILE_NAME, true));
    EXPECT_TRUE(d.SetCheck(IDC_MICR_WITH_PREFIX, true));
    EXPECT_TRUE(d.SetCheck(IDC_MICR_TO_FILE_NAME, false));
    EXPECT_TRUE(d.Click(IDC_MICR_LOG_BROWSE));
    EXPECT_EQ(d.Text(IDC_MICR_LOG_FILE), chosen.string());
    d.Click(IDOK);
  });
  CTestApp app;
  app.OnMicrSetting();
  EXPECT_FALSE(fs::exists(chosen)) << "the log file is neither made nor checked";
  // Comparing the whole file also fixes the section, the order of the keys and that nothing else
  // is written.
  EXPECT_EQ(Config(),
            "[General Settings]\nMICR2FILENAME=FALSE\nMICRLOG=TRUE\nMICR2TAG=TRUE\nMICRWPREFIX=TRUE\n"
            "MICRLOGFILE=" +
                chosen.string() + "\n");
  const CMicrSetting settings;
  EXPECT_TRUE(settings.m_bMicrLog && settings.m_bMicr2Tag && settings.m_bMicrWPrefix);
  EXPECT_FALSE(settings.m_bMicr2FileName);
  EXPECT_STREQ(settings.m_strMicrLogFile, chosen.c_str());
}

// OK accepts a log that is switched on without a file name: the emptied field replaces the stored
// path, and MICRLOG is stored as TRUE all the same.
TEST_F(MicrSettings, OkWithAnEmptyLogFileStoresItEmpty) {
  StoreSetting("MICRLOGFILE", "/data/log.csv");
  operator_.OnDialog(IDD_MICR_SETTING, [&](automation::Dialog& d) {
    EXPECT_TRUE(d.SetCheck(IDC_MICR_LOG, true));
    EXPECT_TRUE(d.Type(IDC_MICR_LOG_FILE, ""));
    d.Click(IDOK);
  });
  CTestApp app;
  app.OnMicrSetting();
  EXPECT_EQ(StoredSetting("MICRLOGFILE"), "");
  EXPECT_TRUE(CMicrSetting().m_bMicrLog);
}

// Every shipped language's texts fit their boxes; the pictures are written
// as micr-settings-<language>.png.
TEST_F(MicrSettings, EveryLanguagesTextsFitTheirPlaces) {
  app_testing::InEveryShippedLanguage([&](const std::string& language) {
    // Filled inside the handler, where the window exists, and compared after the dialog has
    // closed; being local to the round, it carries nothing over from the language before.
    std::vector<int> cut;
    operator_.OnDialog(IDD_MICR_SETTING, [&](automation::Dialog& d) {
      app_testing::DialogPicture(d.hwnd(), std::string("micr-settings-") + language + ".png");
      cut = app_testing::CutTexts(d.hwnd(), {IDC_MICR_TO_FILE_NAME, IDC_MICR_WITH_PREFIX, IDC_MICR_TO_TAG,
                                             IDC_MICR_LOG, IDC_MICR_LOG_FILE_LABEL, IDC_MICR_LOG_BROWSE});
      d.Click(IDCANCEL);
    });
    CTestApp app;
    app.OnMicrSetting();
    EXPECT_EQ(cut, std::vector<int>{});
  });
}

}  // namespace
