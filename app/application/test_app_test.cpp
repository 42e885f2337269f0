/*
 * Builds real CTestApp objects in a test environment and checks the settings read at construction,
 * the teardown, the kept printer selection, driver error texts and log lines. A FakeScanner put
 * into m_pScanner plays the driver; the application deletes it, so no test does.
 * GetDriverErrorText and LogPrintf take no scanner argument, so their results depend on whether an
 * application and a scanner exist at the time of the call, and the tests add these one at a time.
 */
#include "app/application/test_app.h"
#include "app/log/program_log.h"
#include "app/scanner/driver_error_text.h"
#include "app/testing/app_test_environment.h"
#include "app/testing/fake_scanner.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include "testing/files.h"

namespace {

using app_testing::AppTestEnvironment;
using app_testing::FakeScanner;
namespace fs = std::filesystem;

struct SettingCase {
  const char* text;
  int value;
};

// Counts other than 1, 2 and 4 fall back to 1, and a leading number is enough, so "2 windows"
// gives 2.
TEST(StartValues, ViewNumber) {
  for (const SettingCase& c :
       {SettingCase{"1", 1}, SettingCase{"2", 2}, SettingCase{"4", 4}, SettingCase{"3", 1},
        SettingCase{"5", 1}, SettingCase{"0", 1}, SettingCase{"-4", 1}, SettingCase{"abc", 1},
        SettingCase{"", 1}, SettingCase{"2 windows", 2}})
    EXPECT_EQ(ViewCountFromSetting(c.text), c.value) << "\"" << c.text << "\"";
}

// The word "FALSE" counts only in capitals: "false" is a text without a number and gives 0, which
// lies inside 0..100 and stays. The twenty-digit number must still end as out of range, giving 75.
TEST(StartValues, JpegQuality) {
  for (const SettingCase& c :
       {SettingCase{"FALSE", 75}, SettingCase{"101", 75}, SettingCase{"-1", 75}, SettingCase{"0", 0},
        SettingCase{"abc", 0}, SettingCase{"100", 100}, SettingCase{"50", 50}, SettingCase{"false", 0},
        SettingCase{"99999999999999999999", 75}})
    EXPECT_EQ(JpegQualityFromSetting(c.text), c.value) << "\"" << c.text << "\"";
}

// The log flag outlives a single test, so TearDown clears it; LogFlag expects to find it at 0.
class TestApp : public ::testing::Test {
 protected:
  void TearDown() override { SetLogEnabled(0); }
  AppTestEnvironment env_;
};

TEST_F(TestApp, ConstructionReadsTheWindowCountAndJpegQuality) {
  {
    CTestApp app;  // no config.ini yet
    EXPECT_EQ(app.m_Windows.m_nViewCount, 1);
    EXPECT_EQ(app.m_Output.m_nJpegQuality, 75);
    EXPECT_EQ(app.m_Print.m_nPrintMode, 32791);
    EXPECT_EQ(app.m_Scan.m_nImagesA, 1);
    EXPECT_EQ(app.m_Scan.m_nImagesB, 1);
    EXPECT_EQ(app.m_pScanner, nullptr);
    EXPECT_EQ(GetTestApp(), &app);
  }
  // The first application is gone by now: the two values are read during construction, so it takes
  // a second object to see them.
  ASSERT_NE(CTestApp::WriteSetting("General Settings", "View_Number", "4"), 0);
  ASSERT_NE(CTestApp::WriteSetting("General Settings", "JPEG_Value", "0"), 0);
  {
    CTestApp app;
    EXPECT_EQ(app.m_Windows.m_nViewCount, 4);
    // 0 is a valid quality and must not be mistaken for a missing value, which would give 75.
    EXPECT_EQ(app.m_Output.m_nJpegQuality, 0);
    char value[16] = {};
    CTestApp::ReadSetting("General Settings", "View_Number", "1", value, sizeof value);
    EXPECT_STREQ(value, "4");
  }
}

TEST_F(TestApp, ConstructionWithoutSettingsFolderUsesDefaults) {
  // Both stored values differ from the defaults, so the 1 and 75 below prove that they were not
  // read.
  ASSERT_NE(CTestApp::WriteSetting("General Settings", "View_Number", "2"), 0);
  ASSERT_NE(CTestApp::WriteSetting("General Settings", "JPEG_Value", "10"), 0);
  winplat::SetShellLibraryAbsent(true);
  CTestApp app;
  EXPECT_EQ(app.m_Windows.m_nViewCount, 1);
  EXPECT_EQ(app.m_Output.m_nJpegQuality, 75);
  EXPECT_EQ(CTestApp::WriteSetting("General Settings", "View_Number", "4"), 0);
  // The checks since the switch was set are EXPECTs, which do not leave the function, so this line
  // runs even after a failure and later tests get their settings folder back.
  winplat::SetShellLibraryAbsent(false);
}

TEST_F(TestApp, DestructionClosesDeletesTempFilesAndTheScanner) {
  bool destroyed = false;
  auto* scanner = new FakeScanner(&destroyed);
  const std::string temp_file = (env_.root() / "Wox0001.tmp").string();
  test_support::WriteFileText(temp_file, "page");
  {
    CTestApp app;
    app.m_pScanner = scanner;
    scanner->open = 1;
    app.m_Scan.m_bScannerOpen = 1;
    std::snprintf(app.m_Scan.m_pTempNames[1], MAX_PATH, "%s", temp_file.c_str());
    std::snprintf(app.m_Scan.m_pTempNames[2], MAX_PATH, "%s",
                  (env_.root() / "gone.tmp").c_str());  // already gone
  }
  // The flag is a local outside the inner scope, so it can still be read after the application has
  // deleted the scanner.
  EXPECT_TRUE(destroyed);
  EXPECT_FALSE(fs::exists(temp_file));
}

TEST_F(TestApp, PrinterSelectionIsCopiedOrDropped) {
  CTestApp app;
  HGLOBAL mode = GlobalAlloc(GMEM_MOVEABLE, 16);
  HGLOBAL names = GlobalAlloc(GMEM_MOVEABLE, 8);
  std::memset(GlobalLock(mode), 0x5A, 16);
  GlobalUnlock(mode);
  app.SavePrinterSelection(mode, names);
  ASSERT_NE(app.m_hDevMode, nullptr);
  ASSERT_NE(app.m_hDevNames, nullptr);
  EXPECT_NE(app.m_hDevMode, mode);
  EXPECT_EQ(GlobalSize(app.m_hDevMode), 16u);
  // The last of the 16 bytes shows that the block was copied to its end.
  EXPECT_EQ(static_cast<unsigned char*>(GlobalLock(app.m_hDevMode))[15], 0x5A);
  GlobalUnlock(app.m_hDevMode);
  // One missing handle drops both kept blocks, although a valid mode is passed.
  app.SavePrinterSelection(mode, nullptr);
  EXPECT_EQ(app.m_hDevMode, nullptr);
  EXPECT_EQ(app.m_hDevNames, nullptr);
  // The application kept copies, so the original blocks are still the test's to free.
  GlobalFree(mode);
  GlobalFree(names);
}

TEST_F(TestApp, DriverErrorTextHasATextOfItsOwnWithoutTheDriver) {
  env_.LoadTestLanguage("032,\"The scanner cannot be used.\"\n");
  EXPECT_STREQ(GetDriverErrorText(8), "The scanner cannot be used.");  // no application at all
  CTestApp app;
  EXPECT_STREQ(GetDriverErrorText(8), "The scanner cannot be used.");  // no scanner object
  auto* scanner = new FakeScanner;
  app.m_pScanner = scanner;
  scanner->format_text = "Paper jam";
  EXPECT_STREQ(GetDriverErrorText(8), "Paper jam");
  // A driver that answers without a text yields the bare number, while a driver that is not loaded
  // yields the language file's sentence.
  scanner->format_result = kdx::kErrInvalidParameter;  // the driver has no text for it
  EXPECT_STREQ(GetDriverErrorText(8), "error 8");
  scanner->format_result = kdx::kErrDriverNotFound;  // not loaded
  EXPECT_STREQ(GetDriverErrorText(8), "The scanner cannot be used.");
  scanner->format_result = 0;
  scanner->format_text = std::string(400, 'x');  // cut to the buffer, never beyond
  EXPECT_EQ(std::string(GetDriverErrorText(8)), std::string(259, 'x'));
}

TEST_F(TestApp, LogLinesGoToAnOpenDriverOnly) {
  EXPECT_EQ(LogPrintf("no application %d", 1), 0);
  CTestApp app;
  auto* scanner = new FakeScanner;
  app.m_pScanner = scanner;
  // The scanner object exists but its open flag is not set, so the line is dropped and the result
  // is still 0.
  EXPECT_EQ(LogPrintf("closed %d", 2), 0);
  EXPECT_TRUE(scanner->sets.empty());

  scanner->open = 1;
  EXPECT_EQ(LogPrintf("page %d of %s", 3, "batch"), 0);
  const std::string long_text(1500, 'L');
  EXPECT_EQ(LogPrintf("%s", long_text.c_str()), 0);
  ASSERT_EQ(scanner->sets.size(), 2u);
  EXPECT_EQ(scanner->sets[0].number, KDX_PAR_LOG_LINE);
  EXPECT_EQ(scanner->sets[0].text, "page 3 of batch");
  // The 1500 characters arrive cut to 1024.
  EXPECT_EQ(scanner->sets[1].text, std::string(1024, 'L'));
}

TEST_F(TestApp, LogFlag) {
  EXPECT_EQ(IsLogEnabled(), 0);
  // Any nonzero value should read back as 1, not as the number given.
  SetLogEnabled(7);
  EXPECT_EQ(IsLogEnabled(), 1);
  SetLogEnabled(0);
  EXPECT_EQ(IsLogEnabled(), 0);
}

}  // namespace
