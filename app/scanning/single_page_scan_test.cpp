// The single-page scan end to end, with the simulated scanner: the worker,
// the page and end messages, the temporary files, the page list and the
// parameters set back after an override scan.
#include "app/scanning/scan_test_support.h"

#include "app/document/test_doc.h"
#include "app/language/text_ids.h"
#include "app/res/command_ids.h"
#include "app/scanning/scan_page_thread.h"
#include "app/scanning/scanned_page.h"
#include "app/testing/fake_scanner.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include "testing/files.h"
#include "testing/small_file_system.h"

namespace {

namespace fs = std::filesystem;
using scan_testing::ScanningProgram;

constexpr char kCodeLine[] = "T021000021T 0012345678O 0099";
const std::string kDuplexSheet =
    std::string("duplex on\nsheet\n  micr \"") + kCodeLine + "\"\n  ocr \"PAYEE 3\"\n";

// libtiff's own reading of a file: "width x height, bits" or the failure.
std::string TiffInfo(const std::string& path) {
  const std::string command = "tiffinfo '" + path + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return "no tiffinfo";
  std::string output;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
  return pclose(pipe) == 0 ? output : "tiffinfo failed: " + output;
}

class SinglePageScan : public ScanningProgram {};

TEST_F(SinglePageScan, DuplexSheetFillsTwoWindowsTwoFilesAndParallelLists) {
  StartWith(kDuplexSheet, "2");
  ASSERT_TRUE(Scan(ID_SCAN_PAGE));
  const ScanSession& scan = app_->m_Scan;
  ASSERT_EQ(scan.FileArray.GetSize(), 2);
  ASSERT_EQ(scan.MicrList.GetSize(), 2);
  EXPECT_NE(scan.FileArray[0], scan.FileArray[1]) << "each image has its own temporary file";
  std::vector<std::string> files;
  for (int i = 0; i < 2; ++i) {
    files.emplace_back(scan.FileArray[i]);
    EXPECT_EQ(std::string(scan.MicrList[i]), kCodeLine);
    EXPECT_NE(fs::path(files[i]).filename().string().find("Wox"), std::string::npos) << files[i];
    ImageDesc shown{};
    app_->m_Windows.m_pPageDocs[i]->GetImageInfo(&shown);
    ASSERT_TRUE(shown.hasImage) << "window " << i;
    EXPECT_EQ(std::string(shown.label), kCodeLine) << "the window's label is the code line";
    const std::string info = TiffInfo(files[i]);
    EXPECT_NE(info.find("Image Width: " + std::to_string(shown.width) +
                        " Image Length: " + std::to_string(shown.height)),
              std::string::npos)
        << info;
    EXPECT_NE(info.find("Compression Scheme: None"), std::string::npos) << info;
  }
  EXPECT_EQ(scan.m_nPageCount, 2);
  EXPECT_EQ(scan.m_nCurrentPage, 1);
  EXPECT_EQ(app_->m_Output.m_OutputName.m_nWindowCounter, 2);

  char folder[MAX_PATH] = {};
  GetTempPathA(sizeof folder, folder);
  EXPECT_NE(test_support::ReadFileText(fs::path(folder) / "ocr.log").find(" PAYEE 3\r\n"), std::string::npos);

  End();
  for (const std::string& file : files)
    EXPECT_FALSE(fs::exists(file)) << "the program's end removes " << file;
}

// A sheet of four images needs a fourth temporary file beyond the three kept
// names; the next scan and the program's end remove every one.
TEST_F(SinglePageScan, FourImagesLeaveNoTemporaryFile) {
  StartWith("duplex on\nfront-images 2\nback-images 2\nsheet\nsheet\n", "4");
  ASSERT_TRUE(Scan(ID_SCAN_PAGE));
  ASSERT_EQ(app_->m_Scan.FileArray.GetSize(), 4);
  std::vector<std::string> files;
  for (int i = 0; i < 4; ++i) {
    files.emplace_back(app_->m_Scan.FileArray[i]);
    EXPECT_TRUE(fs::exists(files.back())) << files.back();
  }
  // The next scan deletes the files of the last one.
  ASSERT_TRUE(Scan(ID_SCAN_PAGE));
  for (const std::string& file : files) EXPECT_FALSE(fs::exists(file)) << file;
  End();
  char folder[MAX_PATH] = {};
  GetTempPathA(sizeof folder, folder);
  for (const auto& entry : fs::directory_iterator(folder)) {
    EXPECT_EQ(entry.path().filename().string().find("Wox"), std::string::npos) << entry.path();
  }
}

TEST_F(SinglePageScan, CommandsAndClosingAreRefusedUntilTheWorkerEnded) {
  StartWith(kDuplexSheet, "2");
  op_.AnswerMessageBox(GetLangString(kTextCloseWhileScanning), IDOK);
  bool checked = false;
  scan_app_->after_first_page = [&] {
    // The first image is handled; the worker still has the second to send.
    PostCommand(ID_SCAN_PAGE);
    PostCommand(ID_SCAN_PAGE_OVERRIDE);
    frame_->SendMessage(WM_CLOSE);
    EXPECT_TRUE(op_.RunUntilIdle());
    EXPECT_TRUE(IsWindow(frame_->m_hWnd)) << "the window stays while the scan runs";
    EXPECT_TRUE(app_->m_Scan.m_bScanning);
    checked = true;
  };
  ASSERT_TRUE(Scan(ID_SCAN_PAGE));
  EXPECT_TRUE(checked);
  EXPECT_EQ(TimesSet("172 1"), 1) << "one scan only";
  EXPECT_EQ(app_->m_Scan.FileArray.GetSize(), 2);
  EXPECT_EQ(TimesSet("436 1"), 0) << "the refused override set nothing";
  int close_boxes = 0;
  for (const auto& shown : op_.Shown()) close_boxes += shown.text == GetLangString(kTextCloseWhileScanning);
  EXPECT_EQ(close_boxes, 1);
}

TEST_F(SinglePageScan, StartFailureShowsOneBoxWithTheDriversText) {
  StartWith(kDuplexSheet);
  ASSERT_TRUE(hooks_->Disconnect());  // the scanner went away behind the program's back
  const std::string text = hooks_->Text(kdx::kErrNotConnected);
  op_.AnswerMessageBox(text, IDOK);
  ASSERT_TRUE(Scan(ID_SCAN_PAGE));
  ASSERT_EQ(op_.Shown().size(), 1u);
  EXPECT_EQ(op_.Shown()[0].text, text);
  EXPECT_EQ(app_->m_Scan.FileArray.GetSize(), 0);
}

TEST_F(SinglePageScan, EmptyFeederEndsWithTheDriversTextAndAFailedSheetToo) {
  StartWith("sheet\n  fail 8\nsheet\n");
  op_.AnswerMessageBox(hooks_->Text(kdx::kErrPaperJam), IDOK);
  ASSERT_TRUE(Scan(ID_SCAN_PAGE));
  EXPECT_EQ(app_->m_Scan.FileArray.GetSize(), 0);
  ASSERT_TRUE(Scan(ID_SCAN_PAGE));  // the next sheet goes through silently
  EXPECT_EQ(app_->m_Scan.FileArray.GetSize(), 2);
  EXPECT_EQ(op_.Shown().size(), 1u);
}

TEST_F(SinglePageScan, FailingMicrQueryEndsTheWorkerAndHandsThePageBack) {
  StartWith(kDuplexSheet);
  scan_testing::FailingScanner* scanner = WrapScanner();
  scanner->micr_query_result = kdx::kErrParameterAccess;
  op_.AnswerMessageBox(hooks_->Text(kdx::kErrParameterAccess), IDOK);
  ASSERT_TRUE(Scan(ID_SCAN_PAGE));
  EXPECT_EQ(app_->m_Scan.FileArray.GetSize(), 0);
  EXPECT_EQ(hooks_->OutstandingImages(), 0);
  EXPECT_EQ(op_.Shown().size(), 1u);
}

// A page the scan cannot keep goes back to the driver exactly once, the user
// is told, and nothing is listed; a page the window took (its save failed)
// stays with the window until the window drops it.
TEST_F(SinglePageScan, PagesThatCannotBeKeptGoBackOnce) {
  struct Case {
    const char* what;
    const char* kind;
    bool full_temp_folder, read_only_temp_folder;
    KdxResult ocr_query;  // nonzero: the page arrives with this status
    bool unusable;        // rows too short for the page: the window refuses it
    bool shown;
  };
  const Case cases[] = {
      {"nonzero status", "bilevel", false, false, kdx::kErrParameterAccess, false, false},
      {"save fails", "bilevel", true, false, 0, false, true},
      {"save of a 4-bit page fails", "gray4", true, false, 0, false, true},
      {"no temporary name", "bilevel", false, true, 0, false, false},
      {"window refuses", "bilevel", false, false, 0, true, false},
      {"window refuses a 4-bit page", "gray4", false, false, 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path temp_folder = env_.root() / "run" / "scandesk";
    std::unique_ptr<test_support::SmallFileSystem> disk;
    if (c.full_temp_folder || c.read_only_temp_folder) {
      disk = std::make_unique<test_support::SmallFileSystem>(temp_folder, 64 * 1024);
      if (!disk->Mounted()) GTEST_SKIP() << "mounting needs root";
      ASSERT_TRUE(c.full_temp_folder ? disk->Fill() : disk->SetReadOnly(true));
    }
    // The driver's settings the last case saved would choose its kind of page.
    fs::remove(env_.SettingsFolder() / "QX770k.ini");
    StartWith(std::string("duplex off\nimage-kind ") + c.kind + "\nsheet\n");
    scan_testing::FailingScanner* scanner = WrapScanner();
    scanner->ocr_length_result = c.ocr_query;
    scanner->unusable_pages = c.unusable;
    const std::string text = c.ocr_query ? hooks_->Text(c.ocr_query) : GetLangString(kTextSaveFailed);
    op_.AnswerMessageBox(text, IDOK);
    const std::size_t boxes_before = op_.Shown().size();
    ASSERT_TRUE(Scan(ID_SCAN_PAGE));
    ASSERT_EQ(op_.Shown().size(), boxes_before + 1);
    EXPECT_EQ(op_.Shown().back().text, text);
    EXPECT_EQ(app_->m_Scan.FileArray.GetSize(), 0);
    EXPECT_EQ(app_->m_Scan.MicrList.GetSize(), 0);
    EXPECT_EQ(app_->m_Windows.m_pPageDocs[0]->HasImage() != FALSE, c.shown);
    // A 4-bit page is always the handler's to give back: the window holds a
    // widened copy of its own.
    const bool window_holds_driver_page = c.shown && std::string(c.kind) != "gray4";
    EXPECT_EQ(hooks_->OutstandingImages(), window_holds_driver_page ? 1 : 0);
    End();
    EXPECT_EQ(hooks_->OutstandingImages(), 0);
    EXPECT_EQ(hooks_->ReleaseErrors(), 0);
    disk.reset();
    if (fs::exists(temp_folder)) {
      for (const auto& entry : fs::directory_iterator(temp_folder))
        EXPECT_EQ(entry.path().filename().string().find("Wox"), std::string::npos) << entry.path();
    }
  }
}

// Memory for a page's blocks that cannot be had ends the scan as a driver
// failure would: the page read so far goes back, the end is reported.
TEST_F(SinglePageScan, APageWhoseMemoryCannotBeHadEndsTheScan) {
  for (const scan_testing::AllocationFailure& c : scan_testing::kAllocationFailures) {
    SCOPED_TRACE(c.what);
    StartWith(kDuplexSheet, "2");
    const std::string text = hooks_->Text(kdx::kErrOutOfMemory);
    op_.AnswerMessageBox(text, IDOK);
    const std::size_t boxes_before = op_.Shown().size();
    FailPageAllocationAfter(c.blocks_before_failure);
    ASSERT_TRUE(Scan(ID_SCAN_PAGE));
    FailPageAllocationAfter(-1);
    ASSERT_EQ(op_.Shown().size(), boxes_before + 1);
    EXPECT_EQ(op_.Shown().back().text, text);
    EXPECT_EQ(app_->m_Scan.FileArray.GetSize(), c.kept);
    EXPECT_EQ(hooks_->OutstandingImages(), c.kept) << "the kept page stays with its window";
    End();
    EXPECT_EQ(hooks_->OutstandingImages(), 0);
    EXPECT_EQ(hooks_->ReleaseErrors(), 0);
  }
}

TEST_F(SinglePageScan, PagesWithoutCodeLineHaveNoLabelAndAnEmptyEntry) {
  StartWith("duplex off\nmicr-reading off\nsheet\n  micr \"1234\"\n", "1");
  ASSERT_TRUE(Scan(ID_SCAN_PAGE));
  ASSERT_EQ(app_->m_Scan.MicrList.GetSize(), 1);
  EXPECT_EQ(std::string(app_->m_Scan.MicrList[0]), "");
  EXPECT_EQ(Label(0), "");
}

// Grey pages of 4 bits go back to the driver once saved; 8-bit pages stay
// with their window until it takes another.
class ScannedPageKinds : public ScanningProgram,
                         public ::testing::WithParamInterface<std::pair<const char*, int>> {};

TEST_P(ScannedPageKinds, FourBitPagesGoBackAtOnceOthersStayWithTheirWindow) {
  const auto& [kind, outstanding] = GetParam();
  StartWith(std::string("duplex off\nimage-kind ") + kind + "\nsheet\n");
  ASSERT_TRUE(Scan(ID_SCAN_PAGE));
  EXPECT_EQ(app_->m_Scan.FileArray.GetSize(), 1);
  EXPECT_EQ(hooks_->OutstandingImages(), outstanding);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ScannedPageKinds,
                         ::testing::Values(std::pair<const char*, int>{"gray4", 0},
                                           std::pair<const char*, int>{"gray8", 1},
                                           std::pair<const char*, int>{"color", 1},
                                           std::pair<const char*, int>{"bilevel", 1}));

TEST_F(SinglePageScan, OverrideParametersAreSetBackWhenTheWorkerEnds) {
  StartWith(kDuplexSheet, "2");
  ASSERT_TRUE(Scan(ID_SCAN_PAGE_OVERRIDE));
  EXPECT_EQ(app_->m_Scan.FileArray.GetSize(), 2) << "the override scans both sides";
  const std::string log = hooks_->ParameterLog();
  const std::size_t set = log.find("436 1\n3 1\n");
  const std::size_t back = log.find("436 0\n3 1\n", set);
  EXPECT_NE(set, std::string::npos) << log;
  EXPECT_NE(back, std::string::npos) << "set back after the scan: " << log;
  EXPECT_TRUE(app_->m_Scan.RestoreQueue.empty());
}

// A cancelled override scan keeps its queue for the next single-page scan,
// which sets the pairs back in the order they were queued.
TEST_F(SinglePageScan, CancelledOverrideQueueWaitsForTheNextScan) {
  StartWith("duplex off\nsheet\n  pocket-full 0x20\nsheet\nsheet\n");
  ASSERT_TRUE(Scan(ID_SCAN_PAGE));  // the sheet fills pocket 2
  op_.OnDialog(150, [](automation::Dialog& dialog) { dialog.Click(IDCANCEL); });
  PostCommand(ID_SCAN_PAGE_OVERRIDE);
  ASSERT_TRUE(op_.RunUntilIdle());
  EXPECT_FALSE(app_->m_Scan.m_bScanning);
  PostCommand(ID_SCAN_PAGE_OVERRIDE);
  ASSERT_TRUE(op_.RunUntilIdle());
  using Pair = std::pair<std::int32_t, std::int32_t>;
  EXPECT_EQ(app_->m_Scan.RestoreQueue, (std::vector<Pair>{{436, 0}, {3, 0}, {436, 1}, {3, 1}}));
  ASSERT_EQ(hooks_->EmptyPocket(2), 0);
  ASSERT_TRUE(Scan(ID_SCAN_PAGE));
  EXPECT_TRUE(app_->m_Scan.RestoreQueue.empty());
  const std::string log = hooks_->ParameterLog();
  EXPECT_NE(log.rfind("436 0\n3 0\n436 1\n3 1\n"), std::string::npos) << log;
}

TEST_F(SinglePageScan, PageMessageForAWindowThatIsGoneIsHandedBack) {
  StartWith(kDuplexSheet);
  HWND gone = frame_->m_hWnd;
  End();
  // A worker of a program whose window went: nothing waits, nothing leaks.
  hooks_->LoadScenario(kDuplexSheet);
  ASSERT_TRUE(hooks_->Connect());
  app_ = std::make_unique<CTestApp>();  // no window; the scanner object of its own
  app_->m_pScanner = CreateScanner();
  ASSERT_EQ(app_->m_pScanner->Open(), 0);
  EXPECT_EQ(ScanPageThread(gone), 1u);
  EXPECT_EQ(hooks_->OutstandingImages(), 0);
  app_.reset();
}

// A driver whose read goes on for a while after it was told to stop, longer
// than any wait with a deadline would give it.
class SlowToStopScanner : public app_testing::FakeScanner {
 public:
  static constexpr DWORD kStopsAfterMs = 11000;

  SlowToStopScanner(bool* destroyed, std::atomic<bool>* reading, bool* destroyed_while_reading)
      : FakeScanner(destroyed), reading_(reading), destroyed_while_reading_(destroyed_while_reading) {}
  ~SlowToStopScanner() override {
    if (*reading_) *destroyed_while_reading_ = true;
  }
  KdxResult ReadPage(PageRecord*) override {
    *reading_ = true;
    while (!aborted_) Sleep(5);
    Sleep(kStopsAfterMs);
    const KdxResult result = stopped_code_;  // the object is still used here
    *reading_ = false;
    return result;
  }
  KdxResult AbortScan() override {
    aborted_ = true;
    return 0;
  }

 private:
  std::atomic<bool>* reading_;
  bool* destroyed_while_reading_;
  std::atomic<bool> aborted_{false};
  KdxResult stopped_code_ = kdx::kErrScanAborted;
};

// The program ends while its scan worker is still in the driver (its window
// is gone): the scanner object goes only after the worker is done with it.
TEST(ProgramEnd, TheScannerObjectOutlivesAWorkerSlowToEnd) {
  app_testing::AppTestEnvironment env;
  bool destroyed = false, destroyed_while_reading = false;
  std::atomic<bool> reading{false};
  {
    CTestApp app;
    app.m_pScanner = new SlowToStopScanner(&destroyed, &reading, &destroyed_while_reading);
    app.m_Scan.m_hScanPageThread = CreateThread(nullptr, 0, ScanPageThread, nullptr, 0, nullptr);
    ASSERT_NE(app.m_Scan.m_hScanPageThread, nullptr);
    for (DWORD waited = 0; !reading && waited < 10000; waited += 5) Sleep(5);
    ASSERT_TRUE(reading);
  }
  EXPECT_TRUE(destroyed);
  EXPECT_FALSE(destroyed_while_reading);
}

}  // namespace
