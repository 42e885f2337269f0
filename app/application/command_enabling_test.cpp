// The application's commands, enabled and checked by its state: idle with
// pages, while a scan runs, while the MICR review is open, and without pages.
#include "app/document/test_doc.h"
#include "app/res/command_ids.h"
#include "app/testing/running_program.h"

#include <gtest/gtest.h>

#include <array>

namespace {

enum State { kIdle, kScanning, kReviewOpen, kNoPages, kStateCount };
constexpr const char* kStateNames[] = {"idle", "scanning", "review open", "no pages"};

constexpr bool T = true;
constexpr bool F = false;

struct Rule {
  UINT id;
  std::array<bool, kStateCount> enabled;
  std::array<int, kStateCount> checked;  // -1: the handler sets no mark
};

constexpr std::array<int, kStateCount> kNoMark{-1, -1, -1, -1};
constexpr std::array<int, kStateCount> kMarked{1, 1, 1, 1};
constexpr std::array<int, kStateCount> kUnmarked{0, 0, 0, 0};
constexpr std::array<bool, kStateCount> kWhenIdle{T, F, F, T};
constexpr std::array<bool, kStateCount> kWhenIdleWithPages{T, F, F, F};
constexpr std::array<bool, kStateCount> kWhenNotScanning{T, F, T, T};

// The state below: three pages, one window showing page 2 of them (so both
// Next and Prev have somewhere to go), actual-size printing, the MICR log on.
const Rule kRules[] = {
    {ID_APP_ABOUT, kWhenIdle, kNoMark},
    {ID_SCANNER_SETTING, kWhenIdle, kNoMark},
    {ID_VIEW_ONE, kWhenIdle, kMarked},  // the mark stays while the command waits
    {ID_VIEW_TWO, kWhenIdle, kUnmarked},
    {ID_VIEW_FOUR, kWhenIdle, kUnmarked},
    {ID_FILE_OPEN, kWhenIdle, kNoMark},
    {ID_SAVE_AS, kWhenIdleWithPages, kNoMark},
    {ID_FILE_PRINT_SETUP, kWhenIdle, kNoMark},
    {ID_SCAN_PAGE, kWhenIdle, kNoMark},
    {ID_SCAN_PAGE_OVERRIDE, kWhenIdle, kNoMark},
    {ID_SCAN_BATCH_FILE, kWhenIdle, kNoMark},
    {ID_SCAN_BATCH_PRINT, kWhenIdle, kNoMark},
    {ID_CANCEL_SCAN, {F, T, F, F}, kNoMark},
    {ID_NEXT_PAGE, kWhenIdleWithPages, kNoMark},
    {ID_PREV_PAGE, kWhenIdleWithPages, kNoMark},
    {ID_PRINT_ACTUAL_SIZE, kWhenIdle, kMarked},
    {ID_PRINT_FIT_PAPER, kWhenIdle, kUnmarked},
    {ID_PRINT_PIXEL, kWhenIdle, kUnmarked},
    {ID_FILE_PRINT, kWhenIdleWithPages, kNoMark},
    {ID_TIFF_SETTING, kWhenIdle, kNoMark},
    {ID_JPEG_SETTING, kWhenIdle, kNoMark},
    // Never while a scan runs; open, it is marked.
    {ID_MICR_CONFIRM, {T, F, T, F}, {0, 0, 1, 0}},
    {ID_MICR_SETTING, kWhenIdle, kNoMark},
    {ID_IMAGE_INFO, kWhenNotScanning, kNoMark},
    {ID_SHOW_HELP, {T, T, T, T}, kNoMark},
    {ID_SCANNER_COMMAND, kWhenNotScanning, kNoMark},
};

struct Update {
  bool enabled;
  int checked;
};

class CommandEnabling : public app_testing::RunningProgram {
 protected:
  void SetUp() override {
    RunningProgram::SetUp();
    Start("1");
    CTestApp::WriteSetting("General Settings", "MICRLOG", "TRUE");
  }
  void TearDown() override {
    app_->m_Review.m_pMicrConf = nullptr;
    app_->m_Scan.m_bScanning = 0;
    RunningProgram::TearDown();
  }

  void Enter(State state) {
    app_->m_Scan.m_bScanning = state == kScanning;
    // Only compared with null by the rules; never called.
    app_->m_Review.m_pMicrConf =
        state == kReviewOpen ? reinterpret_cast<CMicrConf*>(&review_stand_in_) : nullptr;
    CTestDoc* document = app_->ActivePageDocument();
    ASSERT_NE(document, nullptr);
    app_->m_Scan.FileArray.RemoveAll();
    app_->m_Scan.m_nPageCount = 0;
    app_->m_Scan.m_nCurrentPage = 0;
    document->ClearImage();
    if (state == kNoPages) return;
    for (const char* path : {"/pages/a.tif", "/pages/b.tif", "/pages/c.tif"})
      app_->m_Scan.FileArray.Add(path);
    app_->m_Scan.m_nPageCount = 3;
    app_->m_Scan.m_nCurrentPage = 1;
    ImageDesc image{};
    image.width = 16;
    image.height = 8;
    image.samplesPerPixel = 1;
    image.bitsPerSample = 8;
    image.bytesPerRow = 16;
    image.xResolution = image.yResolution = 200;
    image.pixels = AllocImageBuffer(16 * 8);
    ASSERT_EQ(document->SetImageInfo("b.tif", &image), 0);
  }

  // What the framework's update of a menu item of the main window finds.
  Update Ask(UINT id) {
    CCmdUI ui;
    ui.m_nID = id;
    ui.m_nCheck = -1;
    ui.DoUpdate(frame_, TRUE);
    return {ui.m_bEnabled != FALSE, ui.m_nCheck};
  }

  int review_stand_in_ = 0;
};

TEST_F(CommandEnabling, EveryCommandFollowsTheApplicationsState) {
  for (int state = 0; state < kStateCount; ++state) {
    SCOPED_TRACE(kStateNames[state]);
    Enter(static_cast<State>(state));
    for (const Rule& rule : kRules) {
      const Update update = Ask(rule.id);
      EXPECT_EQ(update.enabled, rule.enabled[state]) << rule.id;
      EXPECT_EQ(update.checked, rule.checked[state]) << rule.id;
    }
  }
}

TEST_F(CommandEnabling, TheMicrReviewNeedsAUseOfTheCodeLine) {
  Enter(kIdle);
  for (const char* key : {"MICR2FILENAME", "MICRLOG", "MICR2TAG"})
    CTestApp::WriteSetting("General Settings", key, "FALSE");
  EXPECT_FALSE(Ask(ID_MICR_CONFIRM).enabled);
  for (const char* key : {"MICR2FILENAME", "MICRLOG", "MICR2TAG"}) {
    SCOPED_TRACE(key);
    CTestApp::WriteSetting("General Settings", key, "TRUE");
    EXPECT_TRUE(Ask(ID_MICR_CONFIRM).enabled);
    CTestApp::WriteSetting("General Settings", key, "FALSE");
  }
  // An open review stays marked while a scan runs, but waits for it.
  Enter(kReviewOpen);
  app_->m_Scan.m_bScanning = 1;
  const Update update = Ask(ID_MICR_CONFIRM);
  EXPECT_FALSE(update.enabled);
  EXPECT_EQ(update.checked, 1);
}

TEST_F(CommandEnabling, SaveAsWaitsForAnImageInTheActiveWindow) {
  Enter(kIdle);
  app_->ActivePageDocument()->ClearImage();
  EXPECT_FALSE(Ask(ID_SAVE_AS).enabled);
  EXPECT_TRUE(Ask(ID_FILE_PRINT).enabled);
}

}  // namespace
