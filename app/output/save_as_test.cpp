// Save As on the running program: the active page window's image saved in
// the format and compression the user and the TIFF options choose, read back
// by libtiff's and netpbm's tools; the questions and refusals on the way.
#include "app/application/test_app.h"
#include "app/document/test_doc.h"
#include "app/frames/main_frame.h"
#include "app/language/language_table.h"
#include "app/language/text_ids.h"
#include "app/res/command_ids.h"
#include "app/testing/output_test_support.h"
#include "app/testing/running_program.h"

#include <afx/file_dialog.h>
#include <operator/operator.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace output_testing;

class SaveAs : public app_testing::RunningProgram {
 protected:
  void SetUp() override {
    RunningProgram::SetUp();
    out_ = env_.root() / "out";
    fs::create_directories(out_);
    Start();
    doc_ = app_->m_Windows.m_pPageDocs[frame_->GetActiveChildIndex()];
    ASSERT_NE(doc_, nullptr);
  }

  // Gives the active page window an image as a file reader would (4-bit grey
  // two pixels a byte); the test page keeps a copy of the pixels.
  void Show(const TestPage& page) {
    ImageDesc image{};
    image.width = page.record.width;
    image.height = page.record.height;
    image.samplesPerPixel = page.record.samplesPerPixel;
    image.bitsPerSample = page.record.bitsPerSample;
    image.bytesPerRow = page.record.bytesPerRow;
    image.xResolution = page.record.xResolution;
    image.yResolution = page.record.yResolution;
    image.pixels = AllocImageBuffer(static_cast<std::int64_t>(page.pixels.size()));
    ASSERT_NE(image.pixels, nullptr);
    std::memcpy(image.pixels, page.pixels.data(), page.pixels.size());
    ASSERT_EQ(doc_->SetImageInfo(nullptr, &image), 0);
    // As the page list has it once a page is shown.
    app_->m_Scan.m_nPageCount = 1;
    ASSERT_TRUE(op_.RunUntilIdle());
  }
  // Save As through the menu command, the user typing `name` in the out
  // folder with the filter type `type` (0-based) chosen.
  void SaveAsCommand(const std::string& name, int type = 0) {
    op_.OnDialog(AFX_IDD_FILESAVE, [this, name, type](automation::Dialog& d) {
      d.SetText(AFX_IDC_FILE_FOLDER, out_.string());
      d.Select(AFX_IDC_FILE_TYPE, type);
      d.SetText(AFX_IDC_FILE_NAME, name);
      d.Click(IDOK);
    });
    frame_->SendMessage(WM_COMMAND, ID_SAVE_AS, 0);
    ASSERT_TRUE(op_.RunUntilIdle());
  }
  bool SaveAsEnabled() {
    HMENU file_menu = ::GetSubMenu(::GetMenu(frame_->m_hWnd), 0);
    frame_->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file_menu), 0);
    return (::GetMenuState(file_menu, ID_SAVE_AS, MF_BYCOMMAND) & MF_GRAYED) == 0;
  }
  std::string Info(const std::string& name) { return ToolOutput("tiffinfo " + ShellQuote(name), out_); }
  void Option(const char* key, const char* value) { CTestApp::WriteSetting("General Settings", key, value); }

  CTestDoc* doc_ = nullptr;
  fs::path out_;
};

TEST_F(SaveAs, TheTiffOptionsChooseTheCompression) {
  TestPage bilevel(70, 40, 1, 1, 300);
  bilevel.FillPattern();
  Show(bilevel);
  SaveAsCommand("absent");  // no option stored: Group 4
  Option("TIFFCOMP_B", "0");
  SaveAsCommand("zero");
  Option("TIFFCOMP_B", "2");
  SaveAsCommand("two");  // unlike a batch, only 1 leaves the page uncompressed
  Option("TIFFCOMP_B", "1");
  SaveAsCommand("one");
  EXPECT_EQ(InfoLine(Info("absent.tif"), "Compression Scheme: "), "CCITT Group 4");
  EXPECT_EQ(InfoLine(Info("two.tif"), "Compression Scheme: "), "CCITT Group 4");
  EXPECT_EQ(InfoLine(Info("zero.tif"), "Compression Scheme: "), "CCITT Group 4");
  EXPECT_EQ(InfoLine(Info("one.tif"), "Compression Scheme: "), "None");
  EXPECT_EQ(InfoLine(Info("one.tif"), "Resolution: "), "300, 300 pixels/inch");
  const Pnm back = ParsePnm(ToolOutput("tifftopnm zero.tif", out_));
  ASSERT_TRUE(back.ok());
  bool same = true;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 70; ++x) same = same && back.At(x, y) == bilevel.Get(x, y);
  EXPECT_TRUE(same);
  char folder[512] = {};
  CTestApp::ReadSetting("General Settings", "SaveDirectory", "FALSE", folder, sizeof folder);
  EXPECT_EQ(std::string(folder), out_.string());

  // Four-bit grey: uncompressed keeps 4 bits, JPEG compression writes 8.
  TestPage grey4(33, 20, 4, 1);
  grey4.FillPattern();
  Show(grey4);
  Option("TIFFCOMP_G", "1");
  SaveAsCommand("grey4-none");
  Option("TIFFCOMP_G", "0");
  SaveAsCommand("grey4-jpeg");
  SaveAsCommand("grey4.bmp", 2);
  const std::string none = Info("grey4-none.tif");
  EXPECT_EQ(InfoLine(none, "Bits/Sample: "), "4");
  EXPECT_EQ(InfoLine(none, "Compression Scheme: "), "None");
  const Pnm four = ParsePnm(ToolOutput("tifftopnm grey4-none.tif", out_));
  ASSERT_TRUE(four.ok());
  EXPECT_EQ(four.maxval, 15);
  same = true;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 33; ++x) same = same && four.At(x, y) == grey4.Get(x, y);
  EXPECT_TRUE(same) << "the 4-bit values come back";
  const std::string jpeg = Info("grey4-jpeg.tif");
  EXPECT_EQ(InfoLine(jpeg, "Bits/Sample: "), "8");
  EXPECT_EQ(InfoLine(jpeg, "Compression Scheme: "), "Old-style JPEG");
  const Pnm bmp = ParsePnm(ToolOutput("bmptopnm grey4.bmp", out_));
  ASSERT_TRUE(bmp.ok());
  EXPECT_EQ(bmp.At(5, 7), grey4.Get(5, 7) * 17);

  // Eight-bit grey with the option absent: JPEG inside TIFF.
  TestPage grey8(40, 30, 8, 1);
  grey8.FillPattern();
  Show(grey8);
  SaveAsCommand("grey8");
  EXPECT_EQ(InfoLine(Info("grey8.tif"), "Compression Scheme: "), "Old-style JPEG");
  SaveAsCommand("grey8", 1);
  EXPECT_EQ(ToolOutput("djpeg -pnm grey8.jpg | head -c 2", out_), "P5");

  // Colour, uncompressed: red, green, blue in libtiff's reading.
  TestPage colour(20, 10, 8, 3);
  colour.FillPattern();
  Show(colour);
  Option("TIFFCOMP_C", "1");
  SaveAsCommand("colour");
  const Pnm rgb = ParsePnm(ToolOutput("tifftopnm colour.tif", out_));
  ASSERT_TRUE(rgb.ok());
  EXPECT_EQ(rgb.At(19, 9, 0), colour.Get(19, 9, 0));
  EXPECT_EQ(rgb.At(19, 9, 2), colour.Get(19, 9, 2));
  EXPECT_TRUE(op_.Failures().empty());
}

TEST_F(SaveAs, ExtensionsAndTheQuestionBeforeReplacing) {
  TestPage bilevel(16, 16, 1, 1);
  bilevel.FillPattern();
  Show(bilevel);

  // A bi-level page offers no JPEG: a ".jpg" name under the TIFF type gets
  // the TIFF extension behind it; a matching extension in capitals stays.
  SaveAsCommand("page.jpg");
  EXPECT_EQ(InfoLine(Info("page.jpg.tif"), "Compression Scheme: "), "CCITT Group 4");
  EXPECT_FALSE(fs::exists(out_ / "page.jpg"));
  SaveAsCommand("Upper.TIF");
  EXPECT_TRUE(fs::exists(out_ / "Upper.TIF"));
  SaveAsCommand("page", 1);
  EXPECT_EQ(ReadFileText(out_ / "page.bmp").substr(0, 2), "BM");

  // "page" with page.tif there: the dialog saw no such file, Save As asks.
  WriteFileText(out_ / "page.tif", "the user's earlier page");
  const std::string question = (out_ / "page.tif").string() + "\n" + GetLangString(kTextOverwriteQuestion);
  int asked = 0;
  op_.OnMessageBox(question, [&](automation::Dialog& box) {
    ++asked;
    box.Click(IDNO);
  });
  SaveAsCommand("page");
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(ReadFileText(out_ / "page.tif"), "the user's earlier page") << "No keeps the file";
  op_.OnMessageBox(question, [&](automation::Dialog& box) {
    ++asked;
    box.Click(IDYES);
  });
  SaveAsCommand("page");
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(InfoLine(Info("page.tif"), "Compression Scheme: "), "CCITT Group 4") << "Yes replaces it";

  EXPECT_TRUE(op_.Failures().empty());
}

TEST_F(SaveAs, AnEmptyWindowOffersNothing) {
  EXPECT_FALSE(SaveAsEnabled());
  frame_->SendMessage(WM_COMMAND, ID_SAVE_AS, 0);
  ASSERT_TRUE(op_.RunUntilIdle());
  EXPECT_TRUE(op_.Shown().empty()) << "no dialog for an empty window";

  TestPage page(8, 8, 8, 1);
  Show(page);
  EXPECT_TRUE(SaveAsEnabled());
  doc_->ClearImage();
  EXPECT_FALSE(SaveAsEnabled());
  EXPECT_TRUE(fs::is_empty(out_));
}

}  // namespace
