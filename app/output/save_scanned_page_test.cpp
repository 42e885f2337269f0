// Batch pages named and saved as the batch's settings say: the TIFF options
// pick each page's compression, the MICR settings the names and the
// description tag, a JPEG batch turns bi-level pages grey, a multi-page
// batch grows one file and lists its pages with their markers.
#include "app/application/app_messages.h"
#include "app/application/test_app.h"
#include "app/testing/app_test_environment.h"
#include "app/testing/output_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace output_testing;

// Each test starts with a TIFF batch in an empty "out" folder, prefix "chq" and counter 1. env_
// must stay declared before out_, since out_ is built from its root.
class SaveScannedPageTest : public ::testing::Test {
 protected:
  SaveScannedPageTest() : out_(env_.root() / "out") {
    fs::create_directories(out_);
    // The fixture keeps its own pointer to the scanner so that tests can read how many images it
    // created and released.
    scanner_ = new AllocatingScanner;
    app_.m_pScanner = scanner_;
    OutputNameParts& parts = app_.m_Output.m_OutputName;
    parts.m_strFolder = out_.string().c_str();
    parts.m_strPrefix = "chq";
    parts.m_strExtension = "tif";
    app_.m_Output.m_nFileCounter = 1;
    app_.m_Scan.m_nImagesCounted = 1;
    app_.m_Scan.m_nImagesA = 1;
    app_.m_Scan.m_nImagesB = 0;
  }
  static void Setting(const char* key, const char* value) {
    CTestApp::WriteSetting("General Settings", key, value);
  }
  // Names and saves one page as the batch page handler does; the path, or
  // "failed".
  std::string Save(TestPage& page, const char* code_line = nullptr) {
    MicrText micr{};
    if (code_line) std::strcpy(micr.text, code_line);
    // Without a code line the message carries a null micr, the same as a page on which none was
    // read.
    PageMessage message{&page.record, code_line ? &micr : nullptr};
    char path[MAX_PATH];
    if (app_.MakeOutputFileName(path, sizeof path, code_line) != 0) return "failed to name";
    const int saved = app_.SaveScannedPage(&message, path, sizeof path);
    // The counters move on even when saving fails, so the names expected later in a test depend on
    // how many times Save was called before.
    ++app_.m_Output.m_nFileCounter;
    ++app_.m_Scan.m_nImagesCounted;
    // Both failure texts begin with "failed", so a test can check for that prefix alone.
    return saved == 0 ? std::string(path) : "failed: " + std::string(path);
  }
  std::string Info(const std::string& path) { return ToolOutput("tiffinfo " + ShellQuote(path), out_); }

  app_testing::AppTestEnvironment env_;
  CTestApp app_;
  AllocatingScanner* scanner_;
  fs::path out_;
};

// Follows each layout from its stored option to the code, then checks with tiffinfo what was
// really written to the file.
TEST_F(SaveScannedPageTest, TheTiffOptionsPickEachPagesCompression) {
  struct Case {
    int bits, samples;
    const char* option;
    const char* value;
    const char* scheme;
    const char* file_bits;
    int code;
  };
  // The 4-bit rows show that any single-sample page deeper than 1 bit counts as grey: with JPEG
  // its file has 8 bits per sample, while uncompressed it keeps 4.
  const std::vector<Case> cases = {
      {1, 1, nullptr, nullptr, "CCITT Group 4", "1", 4},   {1, 1, "TIFFCOMP_B", "1", "None", "1", 1},
      {4, 1, nullptr, nullptr, "Old-style JPEG", "8", 6},  {4, 1, "TIFFCOMP_G", "1", "None", "4", 1},
      {8, 1, "TIFFCOMP_G", "0", "Old-style JPEG", "8", 6}, {8, 1, "TIFFCOMP_G", "1", "None", "8", 1},
      {8, 3, "TIFFCOMP_C", "0", "Old-style JPEG", "8", 6}, {8, 3, "TIFFCOMP_C", "1", "None", "8", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bits * c.samples) +
                 (c.value ? std::string(" option ") + c.value : " no option"));
    // Settings last from one case to the next, so all three keys go back to 0 before the case sets
    // its own.
    for (const char* key : {"TIFFCOMP_B", "TIFFCOMP_G", "TIFFCOMP_C"}) Setting(key, "0");
    if (c.option) Setting(c.option, c.value);
    TestPage page(48, 24, c.bits, c.samples, 300);
    page.FillPattern();
    const std::string path = Save(page);
    // Only the start of the path is compared, because the counter in the name rises with every
    // case.
    ASSERT_EQ(path.rfind(out_.string() + "/chq", 0), 0u) << path;
    EXPECT_EQ(app_.m_Output.m_nTiffCompression, c.code);
    const std::string info = Info(path);
    EXPECT_EQ(InfoLine(info, "Compression Scheme: "), c.scheme);
    EXPECT_EQ(InfoLine(info, "Bits/Sample: "), c.file_bits);
    EXPECT_EQ(InfoLine(info, "Resolution: "), "300, 300 pixels/inch");
  }
}

// The same code line takes two forms: in the file name ':' and '/' become '_', while the
// description tag and m_szMicrA keep it as read.
TEST_F(SaveScannedPageTest, MicrSettingsNameTheFilesAndFillTheDescription) {
  Setting("MICR2FILENAME", "TRUE");
  Setting("MICRWPREFIX", "TRUE");
  Setting("MICR2TAG", "TRUE");
  // Without this switch the MICR2FILENAME setting would have no effect on the name.
  app_.m_Scan.m_bMicrRead = 1;
  TestPage page(16, 8, 1, 1);
  const std::string path = Save(page, "T12:34/5T");
  EXPECT_EQ(path, (out_ / "chq$T12_34_5T$.tif").string());
  EXPECT_EQ(InfoLine(Info(path), "ImageDescription: "), "T12:34/5T");
  EXPECT_STREQ(app_.m_Output.m_szMicrA, "T12:34/5T");

  Setting("MICR2TAG", "FALSE");
  Setting("MICRWPREFIX", "FALSE");
  const std::string plain = Save(page, "99");
  EXPECT_EQ(plain, (out_ / "$99$.tif").string());
  // The code line "99" was still passed to Save, so the missing tag is due to the setting alone.
  EXPECT_EQ(InfoLine(Info(plain), "ImageDescription: "), "(no ImageDescription: )");
}

// The squares are 8 pixels wide and high, matching the 8 by 8 blocks of JPEG, so each block has a
// single value. With quality 100 the decoded page can then be expected to hold exactly 0 and 255,
// with no grey at the edges.
TEST_F(SaveScannedPageTest, ABilevelPageInAJpegBatchIsBlackAndWhiteGrey) {
  app_.m_Output.m_OutputName.m_strExtension = "jpg";
  TestPage page(64, 16, 1, 1);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 64; ++x) page.Set(x, y, (x / 8 + y / 8) % 2);
  app_.m_Output.m_nJpegQuality = 100;
  const std::string path = Save(page);
  EXPECT_EQ(path, (out_ / "chq0001.jpg").string());
  const Pnm decoded = ParsePnm(ToolOutput("djpeg -pnm chq0001.jpg", out_));
  ASSERT_TRUE(decoded.ok());
  EXPECT_EQ(decoded.channels(), 1);
  const std::set<int> values(decoded.samples.begin(), decoded.samples.end());
  EXPECT_EQ(values, (std::set<int>{0, 255}));
  EXPECT_EQ(decoded.At(0, 0), 255) << "white";
  // At x = 8, y = 0 the pattern gives (1 + 0) % 2 = 1, a set bit, which comes out black; the clear
  // bit at the origin comes out white.
  EXPECT_EQ(decoded.At(8, 0), 0) << "black";
  EXPECT_EQ(scanner_->created, 1);
  EXPECT_EQ(scanner_->released, 1) << "the grey page goes back to the driver";

  // BMP batches write BMP files; other extensions nothing.
  app_.m_Output.m_OutputName.m_strExtension = "bmp";
  // The JPEG page used number 1, so this one is 0002.
  EXPECT_EQ(Save(page), (out_ / "chq0002.bmp").string());
  EXPECT_EQ(ReadFileText(out_ / "chq0002.bmp").substr(0, 2), "BM");
  app_.m_Output.m_OutputName.m_strExtension = "png";
  // Naming does not object to the extension; it is the save that returns -1.
  EXPECT_EQ(Save(page).rfind("failed", 0), 0u);
}

// Page 1 replaces the file already there instead of adding to it: had the old content been kept or
// refused, the count of three directories below would not hold.
TEST_F(SaveScannedPageTest, AMultiPageBatchGrowsOneFile) {
  app_.m_Output.m_bMultiPage = 1;
  WriteFileText(out_ / "chq.tif", "an earlier file");
  std::vector<std::string> entries;
  // The middle page is 8-bit grey and the others bi-level, and the widths differ, so one file has
  // to hold pages of different layouts and compressions.
  for (int n = 0; n < 3; ++n) {
    TestPage page(30 + n, 20, n == 1 ? 8 : 1, 1);
    page.FillPattern();
    entries.push_back(Save(page, "7"));
  }
  const std::string file = (out_ / "chq.tif").string();
  EXPECT_EQ(entries, (std::vector<std::string>{file + "(1)", file + "(2)", file + "(3)"}));
  EXPECT_EQ(ToolOutput("tiffinfo chq.tif 2>/dev/null | grep -c 'TIFF Directory'", out_), "3\n");
  // The folder listing also shows that no one-page or scratch file stays behind.
  EXPECT_EQ(FolderNames(out_), std::vector<std::string>{"chq.tif"});

  // A JPEG batch with the multi-page switch on still writes a file a page.
  app_.m_Output.m_OutputName.m_strExtension = "jpg";
  TestPage grey(8, 8, 8, 1);
  // Three pages moved the counter from 1 to 4, and the JPEG name uses it again.
  EXPECT_EQ(Save(grey), (out_ / "chq0004.jpg").string());
}

}  // namespace
