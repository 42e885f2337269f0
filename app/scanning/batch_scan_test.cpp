// Batch scans with the simulated scanner, end to end: the file batch's names,
// files (read back with libtiff's tools), page windows and MICR log lines; the
// ends of a run and what follows them; the application's stop when a page
// cannot be kept; the print batch.
#include "app/scanning/scan_test_support.h"

#include "app/language/text_ids.h"
#include "app/res/command_ids.h"
#include "app/res/dialog_ids.h"
#include "app/scanner/driver_error_text.h"
#include "app/scanning/batch_output.h"
#include "app/scanning/scanned_page.h"
#include "app/scanning/scanner_events.h"
#include "app/testing/output_test_support.h"
#include "testing/files.h"
#include "testing/small_file_system.h"

#include <afx/file_dialog.h>
#include <win/printers.h>
#include <win/timers.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using automation::Dialog;
using namespace output_testing;
using scan_testing::ScanningProgram;

std::string Lang(int id) {
  return GetLangString(id);
}

// The code line the simulated scanner gives synthetic cheque n.
std::string ChequeCodeLine(int n) {
  char text[64];
  std::snprintf(text, sizeof text, "T021000021T %010dO %04d", 4455000 + n * 17, n);
  return text;
}

TEST(BatchOutput, TypedNamesSettingsAndImageKinds) {
  struct NameCase {
    const char* file_name;
    const char* typed_extension;
    int filter;
    const char* prefix;
    const char* extension;
  };
  for (const NameCase& c :
       {NameCase{"Check.TIF", "TIF", 1, "Check", "tif"}, NameCase{"Check.jpg", "jpg", 1, "Check.jpg", "tif"},
        NameCase{"Check", "", 1, "Check", "tif"}, NameCase{"scan.JPG", "JPG", 2, "scan", "jpg"},
        NameCase{"a.b.bmp", "bmp", 3, "a.b", "bmp"}}) {
    CString prefix, extension;
    BatchNameParts(c.file_name, c.typed_extension, c.filter, &prefix, &extension);
    EXPECT_EQ(std::string(prefix), c.prefix) << c.file_name;
    EXPECT_EQ(std::string(extension), c.extension) << c.file_name;
  }
  const std::pair<const char*, int> filters[] = {{"0", 1},  {"4", 1}, {"abc", 1},
                                                 {"-2", 1}, {"2", 2}, {"3", 3}};
  for (const auto& [text, value] : filters) EXPECT_EQ(BatchFilterFromSetting(text), value) << text;
  const std::pair<const char*, int> multi_pages[] = {{"5", 1}, {"-1", 0}, {"0", 0}, {"1", 1}, {"x", 0}};
  for (const auto& [text, value] : multi_pages) EXPECT_EQ(BatchMultiPageFromSetting(text), value) << text;
  EXPECT_STREQ(BatchKindPrefix(BatchKindOf(1, 1)), "B_");
  EXPECT_STREQ(BatchKindPrefix(BatchKindOf(3, 8)), "C_");
  EXPECT_STREQ(BatchKindPrefix(BatchKindOf(1, 8)), "G_");
  EXPECT_STREQ(BatchKindPrefix(BatchKindOf(1, 4)), "G_");
  EXPECT_STREQ(BatchKindPrefix(BatchKindOf(8, 1)), "G_");
}

class BatchScan : public ScanningProgram {
 protected:
  void SetUp() override {
    ScanningProgram::SetUp();
    out_ = env_.root() / "out";
    fs::create_directories(out_);
  }
  void TearDown() override {
    ScanningProgram::TearDown();
    BatchStopFlag = 0;
    winplat::InjectPrinterFailures({});
    winplat::SetPrinters({});
    winplat::SetSpoolFolder("");
    winplat::ClearPrintedJobs();
  }
  void Start(const std::string& scenario, const char* views = "1") {
    StartWith(scenario, views);
    LoadLanguageTableFrom(SCANDESK_BINARY_DIR "/share/scandesk", "English", 16);
  }
  static void Option(const char* key, const std::string& value) {
    CTestApp::WriteSetting("General Settings", key, value.c_str());
  }
  // The file-settings dialog answered: `name` typed in the out folder with
  // filter type `type` (0-based) and the multi-page box as given.
  void AnswerFileSettings(const std::string& name, int type = 0, bool multi_page = false) {
    op_.OnDialog(AFX_IDD_FILESAVE, [this, name, type, multi_page](Dialog& d) {
      d.SetText(AFX_IDC_FILE_FOLDER, out_.string());
      d.Select(AFX_IDC_FILE_TYPE, type);
      d.SetCheck(IDC_FILE_MULTIPAGE, multi_page);
      d.SetText(AFX_IDC_FILE_NAME, name);
      d.Click(IDOK);
    });
  }
  // The continue dialog: at the start of the batch the feeder entry is
  // chosen; at the end of each run the answers go on (true) or stop.
  void AnswerContinue(int feeder_entry, std::vector<bool> after_runs = {}) {
    auto shown = std::make_shared<int>(0);
    op_.OnDialog(IDD_CONTINUE, [this, shown, feeder_entry, after_runs](Dialog& d) {
      const int n = (*shown)++;
      if (n == 0) {
        EXPECT_EQ(d.Text(IDOK), Lang(kTextContinueStart));
        d.Choose(IDC_CONTINUE_FEEDER, feeder_entry);
        d.Click(IDOK);
        return;
      }
      EXPECT_EQ(d.Text(IDOK), Lang(kTextContinueContinue));
      continue_answers_.push_back(n);
      const bool go_on = static_cast<std::size_t>(n - 1) < after_runs.size() && after_runs[n - 1];
      d.Click(go_on ? IDOK : IDCANCEL);
    });
  }
  int ContinueShownAtEnd() const { return static_cast<int>(continue_answers_.size()); }
  std::vector<std::string> Boxes() const {
    std::vector<std::string> texts;
    for (const auto& shown : op_.Shown()) {
      if (shown.is_message_box) texts.push_back(shown.text);
    }
    return texts;
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> files;
    for (int i = 0; i < app_->m_Scan.FileArray.GetSize(); ++i) files.emplace_back(app_->m_Scan.FileArray[i]);
    return files;
  }
  std::string Out(const std::string& name) const { return (out_ / name).string(); }
  bool HasImage(int window) const { return app_->m_Windows.m_pPageDocs[window]->HasImage() != FALSE; }

  fs::path out_;
  std::vector<int> continue_answers_;
};

// The shown page's pixels as the document holds them (1 = black).
struct Shown {
  int width = 0, height = 0;
  std::vector<int> bits;
};

Shown Capture(CTestDoc* document) {
  ImageDesc image{};
  document->GetImageInfo(&image);
  Shown shown{image.width, image.height, {}};
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      shown.bits.push_back(
          (image.pixels[static_cast<std::size_t>(y) * image.bytesPerRow + x / 8] >> (7 - x % 8)) & 1);
  return shown;
}

TEST_F(BatchScan, DefaultChequesGoToTwoWindowsInTurnAsNamedFilesWithALogLineEach) {
  Start("", "2");
  const std::string log = (env_.root() / "micr.csv").string();
  Option("MICRLOG", "TRUE");
  Option("MICRLOGFILE", log);
  AnswerFileSettings("Check.TIF");
  AnswerContinue(1);  // both sides
  std::vector<int> windows;
  std::vector<Shown> last_two(2);
  scan_app_->after_batch_page = [&] {
    const int window = frame_->GetActiveChildIndex();
    windows.push_back(window);
    last_two[windows.size() % 2] = Capture(app_->m_Windows.m_pPageDocs[window]);
  };
  ASSERT_TRUE(Scan(ID_SCAN_BATCH_FILE, 180000));  // 24 pages drawn: slow in the sanitizer trees

  std::vector<std::string> names, expected_files, expected_windows;
  for (int sheet = 1; sheet <= 12; ++sheet) {
    for (const char* side : {"_A", "_B"}) {
      char name[32];
      std::snprintf(name, sizeof name, "Check%04d%s.tif", sheet, side);
      names.push_back(name);
      expected_files.push_back(Out(name));
    }
  }
  EXPECT_EQ(Files(), expected_files);
  EXPECT_EQ(FolderNames(out_), names) << "one file per image and nothing else";
  ASSERT_EQ(windows.size(), 24u);
  for (std::size_t i = 0; i < windows.size(); ++i) EXPECT_EQ(windows[i], static_cast<int>(i % 2)) << i;
  ASSERT_EQ(app_->m_Scan.MicrList.GetSize(), 24);
  EXPECT_EQ(std::string(app_->m_Scan.MicrList[0]), ChequeCodeLine(1));
  EXPECT_EQ(ContinueShownAtEnd(), 1);
  EXPECT_TRUE(Boxes().empty()) << "code 6 after pages is the normal end";

  // Each log line names its file and the code line of its sheet.
  std::ifstream in(log);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 24u);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_NE(lines[i].find("\"" + expected_files[i] + "\""), std::string::npos) << lines[i];
    EXPECT_NE(lines[i].find("\"" + ChequeCodeLine(static_cast<int>(i / 2) + 1) + "\""), std::string::npos)
        << lines[i];
  }

  // The last front and back read back by libtiff as the windows showed them.
  const std::string info = ToolOutput("tiffinfo Check0001_A.tif", out_);
  EXPECT_EQ(InfoLine(info, "Compression Scheme: "), "CCITT Group 4");
  for (int side = 0; side < 2; ++side) {
    const Shown& page = last_two[side];
    const Pnm back = ParsePnm(
        ToolOutput(std::string("tifftopnm ") + (side == 1 ? "Check0012_A.tif" : "Check0012_B.tif"), out_));
    ASSERT_TRUE(back.ok());
    ASSERT_EQ(back.width, page.width);
    ASSERT_EQ(back.height, page.height);
    int differing = 0;
    for (int y = 0; y < page.height; ++y)
      for (int x = 0; x < page.width; ++x)
        differing += back.At(x, y) != page.bits[static_cast<std::size_t>(y) * page.width + x];
    EXPECT_EQ(differing, 0) << "side " << side;
  }
}

// Three pages in two windows: 1, 2, 1; the second window is emptied at the
// end of the run, and the stop shows the group of the last page.
TEST_F(BatchScan, WindowsTheRunDidNotRefillAreEmptiedAtItsEnd) {
  Start("duplex off\nsynthetic-sheets 3\n", "2");
  AnswerFileSettings("Check");
  std::vector<bool> at_end;
  auto shown = std::make_shared<int>(0);
  op_.OnDialog(IDD_CONTINUE, [&, shown](Dialog& d) {
    if ((*shown)++ == 0) {
      d.Click(IDOK);
      return;
    }
    at_end = {HasImage(0), HasImage(1)};
    d.Click(IDCANCEL);
  });
  ASSERT_TRUE(Scan(ID_SCAN_BATCH_FILE));
  EXPECT_EQ(at_end, (std::vector<bool>{true, false}));
  EXPECT_EQ(Files(),
            (std::vector<std::string>{Out("Check0001.tif"), Out("Check0002.tif"), Out("Check0003.tif")}));
  EXPECT_EQ(app_->m_Scan.m_nCurrentPage, 2);
  EXPECT_TRUE(HasImage(0));
  EXPECT_FALSE(HasImage(1));
  EXPECT_EQ(app_->m_Scan.m_nImagesB, 0) << "the first feeder entry reads no back side";
  EXPECT_EQ(app_->m_Scan.m_bDuplex, 0);
}

TEST_F(BatchScan, MultiPageFileAsksOnceAndListsItsPages) {
  Start("duplex off\nsynthetic-sheets 3\n");
  std::ofstream(out_ / "Stack.tif") << "old";
  AnswerFileSettings("Stack", 0, true);
  AnswerContinue(0);
  int asked = 0;
  op_.OnDialog(IDD_OVERWRITE, [&](Dialog& d) {
    ++asked;
    d.Click(IDOK);
  });
  ASSERT_TRUE(Scan(ID_SCAN_BATCH_FILE));
  EXPECT_EQ(asked, 1);
  const std::string file = Out("Stack.tif");
  EXPECT_EQ(Files(), (std::vector<std::string>{file + "(1)", file + "(2)", file + "(3)"}));
  EXPECT_EQ(FolderNames(out_), (std::vector<std::string>{"Stack.tif"}));
  const std::string info = ToolOutput("tiffinfo Stack.tif", out_);
  int directories = 0;
  for (std::size_t at = info.find("TIFF Directory"); at != std::string::npos;
       at = info.find("TIFF Directory", at + 1))
    ++directories;
  EXPECT_EQ(directories, 3);
}

// The output options are read when a batch starts: changed on disk while it
// runs, they change none of its pages; the next batch takes them.
TEST_F(BatchScan, ABatchKeepsTheOptionsItStartedWith) {
  Start("duplex off\nsynthetic-sheets 3\n");
  const std::string log = (env_.root() / "micr.csv").string();
  AnswerFileSettings("Check");
  AnswerContinue(0);
  scan_app_->after_batch_page = [&] {
    Option("TIFFCOMP_B", "1");
    Option("MICR2FILENAME", "TRUE");
    Option("MICR2TAG", "TRUE");
    Option("MICRLOG", "TRUE");
    Option("MICRLOGFILE", log);
  };
  ASSERT_TRUE(Scan(ID_SCAN_BATCH_FILE));
  EXPECT_EQ(Files(),
            (std::vector<std::string>{Out("Check0001.tif"), Out("Check0002.tif"), Out("Check0003.tif")}));
  for (const std::string& file : Files()) {
    const std::string info = ToolOutput("tiffinfo " + ShellQuote(file), out_);
    EXPECT_EQ(InfoLine(info, "Compression Scheme: "), "CCITT Group 4") << file;
    EXPECT_EQ(InfoLine(info, "ImageDescription: "), "(no ImageDescription: )") << file;
  }
  EXPECT_FALSE(fs::exists(log));

  scan_app_->after_batch_page = nullptr;
  hooks_->LoadScenario("duplex off\nsynthetic-sheets 1\n");
  AnswerFileSettings("Next");
  AnswerContinue(0);
  ASSERT_TRUE(Scan(ID_SCAN_BATCH_FILE));
  ASSERT_EQ(app_->m_Scan.MicrList.GetSize(), 1);
  const std::string code_line(app_->m_Scan.MicrList[0]);
  EXPECT_EQ(Files(), std::vector<std::string>{Out("$" + code_line + "$.tif")});
  const std::string info = ToolOutput("tiffinfo " + ShellQuote("$" + code_line + "$.tif"), out_);
  EXPECT_EQ(InfoLine(info, "Compression Scheme: "), "None");
  EXPECT_EQ(InfoLine(info, "ImageDescription: "), code_line);
  EXPECT_NE(test_support::ReadFileText(log).find(code_line), std::string::npos);
}

// One batch of three runs, each feeding another kind of page into two
// windows: 8-bit grey, 4-bit grey, colour. A 4-bit page goes back to the
// driver as soon as it is saved (its window shows a widened copy of its
// own); the others stay with their window until it takes another page. The
// colour page's file holds red, green, blue as the driver gave them, while
// its window holds blue, green, red.
TEST_F(BatchScan, FourBitPagesGoBackAtOnceOtherPagesStayWithTheirWindows) {
  Start("duplex off\nimage-kind gray8\nsheet\n", "2");
  Option("TIFFCOMP_G", "1");  // uncompressed: the file's pixels are the page's
  Option("TIFFCOMP_C", "1");
  AnswerFileSettings("Kinds");
  const std::vector<std::string> later_kinds = {"gray4", "color"};
  auto runs = std::make_shared<int>(0);
  op_.OnDialog(IDD_CONTINUE, [&, runs](Dialog& d) {
    const int n = (*runs)++;
    if (n > 0 && n <= static_cast<int>(later_kinds.size()))
      hooks_->LoadScenario("duplex off\nimage-kind " + later_kinds[n - 1] + "\nsheet\n");
    if (n == 0) d.Choose(IDC_CONTINUE_FEEDER, 0);
    d.Click(n <= static_cast<int>(later_kinds.size()) ? IDOK : IDCANCEL);
  });
  std::vector<int> outstanding;
  ImageDesc colour{};
  std::vector<std::uint8_t> colour_pixels;
  scan_app_->after_batch_page = [&] {
    outstanding.push_back(hooks_->OutstandingImages());
    app_->m_Windows.m_pPageDocs[frame_->GetActiveChildIndex()]->GetImageInfo(&colour);
    colour_pixels.assign(colour.pixels,
                         colour.pixels + static_cast<std::size_t>(colour.bytesPerRow) * colour.height);
  };
  ASSERT_TRUE(Scan(ID_SCAN_BATCH_FILE));
  EXPECT_EQ(outstanding, (std::vector<int>{1, 1, 1}))
      << "8-bit kept by window 1; 4-bit back at once; colour kept, 8-bit back as window 1 took it";
  EXPECT_EQ(*runs, 4);
  EXPECT_EQ(Files(),
            (std::vector<std::string>{Out("Kinds0001.tif"), Out("Kinds0002.tif"), Out("Kinds0003.tif")}));
  EXPECT_FALSE(HasImage(1)) << "the window the last run did not refill";
  // The stop shows the last page again, from its file.
  EXPECT_TRUE(HasImage(0));
  EXPECT_EQ(hooks_->OutstandingImages(), 0);

  const char* bits[] = {"8", "4", "8"};
  for (int i = 0; i < 3; ++i) {
    const std::string info = ToolOutput("tiffinfo Kinds000" + std::to_string(i + 1) + ".tif", out_);
    EXPECT_EQ(InfoLine(info, "Bits/Sample: "), bits[i]) << info;
  }
  ASSERT_EQ(colour.samplesPerPixel, 3);
  const Pnm file = ParsePnm(ToolOutput("tifftopnm Kinds0003.tif", out_));
  ASSERT_TRUE(file.ok());
  ASSERT_EQ(file.channels(), 3);
  ASSERT_EQ(file.width, colour.width);
  ASSERT_EQ(file.height, colour.height);
  int differing = 0, not_grey = 0;
  for (int y = 0; y < file.height; ++y) {
    for (int x = 0; x < file.width; ++x) {
      const std::uint8_t* bgr = &colour_pixels[static_cast<std::size_t>(y) * colour.bytesPerRow + 3 * x];
      for (int channel = 0; channel < 3; ++channel) differing += file.At(x, y, channel) != bgr[2 - channel];
      not_grey += bgr[0] != bgr[2];
    }
  }
  EXPECT_GT(not_grey, 0) << "the page has colours whose order shows";
  EXPECT_EQ(differing, 0);
}

// A page that cannot be kept stops the batch: the flag, its message, the
// scan aborted, the page handed back, no further page handled. The output
// goes deep enough for a code line to overflow a name built from it.
TEST_F(BatchScan, PagesThatCannotBeKeptStopTheBatch) {
  struct Case {
    const char* what;
    std::string scenario;
    std::function<void()> arrange;
    int text;  // 0: no message
    std::vector<std::string> files_left;
  };
  const std::string name(50, 'n');
  const std::string first = name + "0001.tif";
  const Case cases[] = {
      {"output name too long",
       "duplex off\nsheet\n  micr \"" + std::string(120, '7') + "\"\nsheet\n",
       [] {
         Option("MICR2FILENAME", "TRUE");
         Option("MICRWPREFIX", "TRUE");
       },
       kTextMicrLogFailed,
       {}},
      {"overwrite refused",
       "duplex off\nsynthetic-sheets 3\n",
       [&] {
         std::ofstream(out_ / first) << "old";
         op_.OnDialog(IDD_OVERWRITE, [](Dialog& d) { d.End(IDCANCEL); });
       },
       0,
       {first}},
      {"MICR log cannot be opened",
       "duplex off\nsynthetic-sheets 3\n",
       [&] {
         Option("MICRLOG", "TRUE");
         Option("MICRLOGFILE", (env_.root() / "missing" / "micr.csv").string());
       },
       kTextMicrLogFailed,
       {}},
      {"save fails",
       "duplex off\nsynthetic-sheets 3\n",
       [&] {
         fs::create_directories(out_ / first);
         op_.OnDialog(IDD_OVERWRITE, [](Dialog& d) { d.Click(IDOK); });
       },
       kTextSaveFailed,
       {first}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    out_ = env_.root() / "out" / std::string(90, 'd');
    fs::remove_all(env_.root() / "out");
    fs::create_directories(out_);
    continue_answers_.clear();
    Start(c.scenario);
    Option("MICRLOG", "FALSE");
    Option("MICR2FILENAME", "FALSE");
    Option("MICRWPREFIX", "FALSE");
    c.arrange();
    AnswerFileSettings(name);
    AnswerContinue(0);
    if (c.text) op_.AnswerMessageBox(Lang(c.text), IDOK);
    const std::size_t boxes_before = Boxes().size();
    int pages = 0;
    scan_app_->after_batch_page = [&] { ++pages; };
    ASSERT_TRUE(Scan(ID_SCAN_BATCH_FILE));
    EXPECT_EQ(pages, 1) << "the worker's next read ends the scan";
    EXPECT_EQ(BatchStopFlag.load(), 1);
    const std::vector<std::string> boxes = Boxes();
    EXPECT_EQ(std::vector<std::string>(boxes.begin() + static_cast<long>(boxes_before), boxes.end()),
              c.text ? std::vector<std::string>{Lang(c.text)} : std::vector<std::string>{});
    EXPECT_EQ(ContinueShownAtEnd(), 0) << "the application's stop asks nothing";
    EXPECT_EQ(app_->m_Scan.FileArray.GetSize(), 0);
    EXPECT_FALSE(HasImage(0));
    EXPECT_EQ(FolderNames(out_), c.files_left);
    End();
    EXPECT_EQ(hooks_->OutstandingImages(), 0);
    BatchStopFlag = 0;
  }
}

// Memory for a page's blocks that cannot be had ends the run as a failure of
// the driver would: the page read so far goes back, the end is reported, and
// the user may go on or stop.
TEST_F(BatchScan, APageWhoseMemoryCannotBeHadEndsTheRun) {
  for (const scan_testing::AllocationFailure& c : scan_testing::kAllocationFailures) {
    SCOPED_TRACE(c.what);
    continue_answers_.clear();
    Start("duplex off\nsynthetic-sheets 3\n");
    AnswerFileSettings(std::string("Memory") + std::to_string(c.blocks_before_failure) + "_");
    AnswerContinue(0);
    const std::string text = hooks_->Text(kdx::kErrOutOfMemory);
    op_.AnswerMessageBox(text, IDOK);
    const std::size_t boxes_before = Boxes().size();
    FailPageAllocationAfter(c.blocks_before_failure);
    ASSERT_TRUE(Scan(ID_SCAN_BATCH_FILE));
    FailPageAllocationAfter(-1);
    const std::vector<std::string> boxes = Boxes();
    EXPECT_EQ(std::vector<std::string>(boxes.begin() + static_cast<long>(boxes_before), boxes.end()),
              std::vector<std::string>{text});
    EXPECT_EQ(ContinueShownAtEnd(), 1);
    EXPECT_EQ(app_->m_Scan.FileArray.GetSize(), c.kept);
    EXPECT_EQ(HasImage(0), c.kept != 0) << "the stop shows a kept page from its file";
    End();
    EXPECT_EQ(hooks_->OutstandingImages(), 0);
    EXPECT_EQ(hooks_->ReleaseErrors(), 0);
  }
}

// The MICR review waits until the batch is over: it empties the code lines
// the batch is still adding to and changes the windows it fills.
TEST_F(BatchScan, TheMicrReviewIsRefusedWhileTheBatchRuns) {
  Start("duplex off\nsynthetic-sheets 3\n");
  Option("MICRLOG", "TRUE");
  Option("MICRLOGFILE", (env_.root() / "micr.csv").string());
  AnswerFileSettings("Check");
  AnswerContinue(0);
  int refused = 0;
  scan_app_->after_batch_page = [&] {
    frame_->SendMessage(WM_COMMAND, ID_MICR_CONFIRM, 0);
    refused += app_->m_Review.m_pMicrConf == nullptr;
  };
  ASSERT_TRUE(Scan(ID_SCAN_BATCH_FILE));
  EXPECT_EQ(refused, 3);
  ASSERT_EQ(app_->m_Scan.MicrList.GetSize(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(std::string(app_->m_Scan.MicrList[i]), ChequeCodeLine(i + 1));

  // Once the batch is over the review opens.
  frame_->SendMessage(WM_COMMAND, ID_MICR_CONFIRM, 0);
  EXPECT_NE(app_->m_Review.m_pMicrConf, nullptr);
}

// Replacing an existing page file on a full disk: the user agrees to
// replace it, the new page cannot be written, and the old file stays whole
// (nothing is deleted after a failed save). The overwrite box took the
// cursor; the page's wait cursor is back once the question is answered.
TEST_F(BatchScan, AFailedReplaceOnAFullDiskKeepsTheOldFile) {
  test_support::SmallFileSystem disk(env_.root() / "disk", 64 * 1024);
  if (!disk.Mounted()) GTEST_SKIP() << "no right to mount a small file system";
  out_ = disk.path() / "out";
  fs::create_directories(out_);
  const std::string old_scan = "an earlier scan, to be kept";
  std::ofstream(out_ / "Check0001.tif") << old_scan;
  ASSERT_TRUE(disk.Fill());

  Start("duplex off\nsynthetic-sheets 3\n");
  Option("MICRLOG", "FALSE");
  AnswerFileSettings("Check");
  AnswerContinue(0);
  const HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
  const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  int asked = 0;
  op_.OnDialog(IDD_OVERWRITE, [&](Dialog& d) {
    ++asked;
    SetCursor(arrow);  // the pointer over the box
    d.Click(IDOK);
  });
  std::vector<HCURSOR> cursor_at_failure;
  op_.OnMessageBox(Lang(kTextSaveFailed), [&](Dialog& d) {
    cursor_at_failure.push_back(GetCursor());
    d.Click(IDOK);
  });
  ASSERT_TRUE(Scan(ID_SCAN_BATCH_FILE));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(cursor_at_failure, std::vector<HCURSOR>{wait});
  EXPECT_EQ(BatchStopFlag.load(), 1);
  EXPECT_EQ(FolderNames(out_), std::vector<std::string>{"Check0001.tif"}) << "no scratch file is left";
  EXPECT_EQ(test_support::ReadFileText(out_ / "Check0001.tif"), old_scan);
  EXPECT_FALSE(HasImage(0));
  End();
  EXPECT_EQ(hooks_->OutstandingImages(), 0);
  BatchStopFlag = 0;
}

TEST_F(BatchScan, FailedStartGivesOneEndAndTheDriversText) {
  Start("duplex off\nsynthetic-sheets 2\n");
  scan_testing::FailingScanner* scanner = WrapScanner();
  scanner->start_result = kdx::kErrBusy;  // 5
  AnswerFileSettings("Check");
  AnswerContinue(0);
  const std::string text = GetDriverErrorText(kdx::kErrBusy);
  op_.AnswerMessageBox(text, IDOK);
  int ends = 0, pages = 0;
  scan_app_->after_batch_page = [&] { ++pages; };
  scan_app_->on_batch_end = [&] { ++ends; };
  ASSERT_TRUE(Scan(ID_SCAN_BATCH_FILE));
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(pages, 0);
  EXPECT_EQ(Boxes(), std::vector<std::string>{text});
}

// A run's end codes: 6 without a page shows the driver's text; 34 with a full
// pocket shows the pockets dialog and restarts without asking, counting on.
TEST_F(BatchScan, EndCodesDecideWhatFollowsTheRun) {
  Start("duplex off\nend-code 6\n");
  AnswerFileSettings("Empty");
  AnswerContinue(0);
  const std::string no_paper = GetDriverErrorText(kdx::kEndNoPaper);
  op_.AnswerMessageBox(no_paper, IDOK);
  ASSERT_TRUE(Scan(ID_SCAN_BATCH_FILE));
  EXPECT_EQ(Boxes(), std::vector<std::string>{no_paper});
  EXPECT_EQ(ContinueShownAtEnd(), 1);
  End();

  auto clock = std::make_shared<winplat::ManualTimerClock>();
  winplat::SetTimerClock(clock);
  continue_answers_.clear();
  Start("duplex off\nend-code 34\nsheet\nsheet\n  pocket-full 0x10\nsheet\nsheet\n");
  const std::size_t boxes_before = Boxes().size();
  AnswerFileSettings("Check");
  AnswerContinue(0);
  const int feeder_set = TimesSet("3 0");
  int pockets_shown = 0;
  op_.OnDialog(IDD_POCKETS_FULL, [&](Dialog&) {
    ++pockets_shown;
    hooks_->EmptyPocket(1);
    clock->Advance(1000);
  });
  ASSERT_TRUE(Scan(ID_SCAN_BATCH_FILE));
  EXPECT_EQ(pockets_shown, 1);
  EXPECT_EQ(ContinueShownAtEnd(), 1) << "asked only after the second run";
  EXPECT_EQ(Files(), (std::vector<std::string>{Out("Check0001.tif"), Out("Check0002.tif"),
                                               Out("Check0003.tif"), Out("Check0004.tif")}));
  EXPECT_EQ(TimesSet("3 0") - feeder_set, 2) << "the command and the restart set the feeder";
  EXPECT_EQ(Boxes().size(), boxes_before) << "34 after pages is the normal end";
  End();

  // Cancelling the pockets dialog leads to the continue dialog.
  continue_answers_.clear();
  Start("duplex off\nend-code 34\nsheet\n  pocket-full 0x10\nsheet\n");
  AnswerFileSettings("Again");
  AnswerContinue(0);
  op_.OnDialog(IDD_POCKETS_FULL, [](Dialog& d) { d.Click(IDCANCEL); });
  ASSERT_TRUE(Scan(ID_SCAN_BATCH_FILE));
  EXPECT_EQ(ContinueShownAtEnd(), 1);
  EXPECT_EQ(app_->m_Scan.FileArray.GetSize(), 1);
  winplat::SetTimerClock(nullptr);
}

TEST_F(BatchScan, CancelScanStopsTheDriverAndIsEnabledOnlyWhileScanning) {
  Start("duplex off\nfeed-delay 50\nsynthetic-sheets 40\n");
  AnswerFileSettings("Check");
  AnswerContinue(0);
  const std::string stopped = GetDriverErrorText(kdx::kErrScanStopped);
  op_.AnswerMessageBox(stopped, IDOK);
  struct Probe : CCmdUI {
    BOOL on = FALSE;
    void Enable(BOOL value) override { on = value; }
  };
  const auto enabled = [&] {
    Probe probe;
    probe.m_nID = ID_CANCEL_SCAN;
    app_->OnUpdateCancelScan(&probe);
    return probe.on != FALSE;
  };
  EXPECT_FALSE(enabled());
  scan_app_->after_batch_page = [&] {
    if (app_->m_Scan.FileArray.GetSize() == 2) {
      EXPECT_TRUE(enabled());
      PostCommand(ID_CANCEL_SCAN);
    }
  };
  ASSERT_TRUE(Scan(ID_SCAN_BATCH_FILE));
  EXPECT_FALSE(enabled());
  EXPECT_LT(app_->m_Scan.FileArray.GetSize(), 40);
  EXPECT_EQ(Boxes(), std::vector<std::string>{stopped});
}

// "DebugScanSpeed" shows the run's figures once it had more than one page.
TEST_F(BatchScan, ScanSpeedBoxAfterARunOfSeveralPages) {
  for (const int sheets : {1, 3}) {
    SCOPED_TRACE(sheets);
    continue_answers_.clear();
    Start("duplex off\nsynthetic-sheets " + std::to_string(sheets) + "\n");
    app_->WriteProfileInt("", "DebugScanSpeed", 1);
    AnswerFileSettings("Speed" + std::to_string(sheets));
    AnswerContinue(0);
    op_.OnMessageBox("ScanSpeed", [](Dialog& box) { box.Click(IDOK); });
    const std::size_t before = op_.Shown().size();
    ASSERT_TRUE(Scan(ID_SCAN_BATCH_FILE));
    std::vector<automation::ShownDialog> boxes;
    const std::vector<automation::ShownDialog> shown = op_.Shown();
    for (std::size_t i = before; i < shown.size(); ++i) {
      if (shown[i].is_message_box) boxes.push_back(shown[i]);
    }
    if (sheets == 1) {
      EXPECT_TRUE(boxes.empty()) << "one page gives no figures";
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].caption, "DebugScanSpeed");
      EXPECT_EQ(boxes[0].text.rfind("ScanSpeed\nTotal->3images\nTime->", 0), 0u) << boxes[0].text;
      EXPECT_NE(boxes[0].text.find("\nIPM->"), std::string::npos) << boxes[0].text;
      EXPECT_EQ(boxes[0].text.find("->-"), std::string::npos) << "no negative figure: " << boxes[0].text;
    }
    End();
  }
}

// A print batch prints each page as it is shown; a page the printer refuses
// stops the batch with a message.
TEST_F(BatchScan, PrintBatchPrintsEveryPageAndARefusedPageStopsIt) {
  winplat::PrinterConfig printer;
  printer.name = "Batch Printer";
  printer.dpi_x = printer.dpi_y = 100;
  printer.is_default = true;
  winplat::SetSpoolFolder((env_.root() / "spool").string());
  winplat::SetPrinters({});
  winplat::ClearPrintedJobs();
  const auto select_printer = [&] {
    DEVMODEA mode{};
    winplat::FillDevMode(printer, &mode);
    HGLOBAL dev_mode = GlobalAlloc(GMEM_MOVEABLE, sizeof mode);
    std::memcpy(GlobalLock(dev_mode), &mode, sizeof mode);
    GlobalUnlock(dev_mode);
    const std::size_t size = winplat::DevNamesSize(printer);
    HGLOBAL dev_names = GlobalAlloc(GMEM_MOVEABLE, size);
    winplat::FillDevNames(printer, GlobalLock(dev_names), size);
    GlobalUnlock(dev_names);
    app_->SavePrinterSelection(dev_mode, dev_names);
    GlobalFree(dev_mode);
    GlobalFree(dev_names);
  };

  // No printer chosen yet: text 70, nothing starts.
  Start("duplex off\nsynthetic-sheets 3\n");
  AnswerContinue(0);
  op_.AnswerMessageBox(Lang(kTextNoPrinter), IDOK);
  PostCommand(ID_SCAN_BATCH_PRINT);
  ASSERT_TRUE(op_.RunUntil([&] { return !Boxes().empty(); }));
  EXPECT_FALSE(app_->m_Scan.m_bScanning);
  EXPECT_TRUE(winplat::PrintedJobs().empty());
  End();
  winplat::SetPrinters({printer});

  Start("duplex off\nsynthetic-sheets 3\n", "2");
  select_printer();
  AnswerContinue(0);
  ASSERT_TRUE(Scan(ID_SCAN_BATCH_PRINT));
  std::vector<winplat::PrintedJob> jobs = winplat::PrintedJobs();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].document, "ScanBatchPrint");
  EXPECT_EQ(jobs[0].files.size(), 3u);
  EXPECT_EQ(jobs[0].state, winplat::PrintedJob::State::Ended);
  EXPECT_EQ(app_->m_Scan.m_bBatchToPrint, 0);
  EXPECT_EQ(app_->m_Scan.FileArray.GetSize(), 0) << "printing lists nothing";
  End();

  winplat::ClearPrintedJobs();
  continue_answers_.clear();
  Start("duplex off\nsynthetic-sheets 3\n");
  select_printer();
  winplat::PrinterFailures failures;
  failures.start_page = 2;
  winplat::InjectPrinterFailures(failures);
  AnswerContinue(0);
  op_.AnswerMessageBox("ERROR", IDOK);
  const std::size_t boxes_before = Boxes().size();
  int pages = 0;
  scan_app_->after_batch_page = [&] { ++pages; };
  ASSERT_TRUE(Scan(ID_SCAN_BATCH_PRINT));
  EXPECT_EQ(pages, 2);
  EXPECT_EQ(BatchStopFlag.load(), 1);
  EXPECT_EQ(Boxes().size(), boxes_before + 1);
  EXPECT_EQ(Boxes().back(), "ERROR");
  for (const auto& shown : op_.Shown())
    if (shown.is_message_box && shown.text == "ERROR") {
      EXPECT_EQ(shown.caption, "Printer error");
    }
  jobs = winplat::PrintedJobs();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].files.size(), 1u);
  EXPECT_NE(jobs[0].state, winplat::PrintedJob::State::Printing) << "the job is closed";
}

}  // namespace
