/*
 * Runs the program, opens its About and Image Information boxes by their commands and checks the
 * texts they show. A responder registered beforehand reads the controls while the box is open,
 * clicks OK and leaves the texts in a map for the test to compare. The tests vary what the boxes
 * draw on: the registered version block, the page in the active window and the loaded language
 * texts. The last test goes through both boxes in every shipped language and looks for texts that
 * are cut.
 */
#include "app/application/test_app.h"
#include "app/document/test_doc.h"
#include "app/help/image_inf.h"
#include "app/language/language_table.h"
#include "app/res/command_ids.h"
#include "app/res/dialog_ids.h"
#include "app/testing/dialog_picture.h"
#include "app/testing/running_program.h"

#include <win/resources.h>

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

namespace {

std::string WindowText(HWND hwnd) {
  char text[512] = {};
  GetWindowTextA(hwnd, text, sizeof text);
  return text;
}

// The texts of a dialog's controls (and its caption under id 0) as it showed
// them, read by the responder before it clicks OK.
using DialogTexts = std::map<int, std::string>;

class HelpDialogs : public app_testing::RunningProgram {
 protected:
  // The table is loaded after Start, so the English texts the tests expect replace whatever the
  // start-up loaded.
  void SetUp() override {
    RunningProgram::SetUp();
    Start();
    LoadLanguageTableFrom(SCANDESK_BINARY_DIR "/share/scandesk", "English", 16);
  }
  void TearDown() override {
    RunningProgram::TearDown();
    // Some tests load a table of their own; English is put back so that theirs does not carry over
    // into the next test.
    LoadLanguageTableFrom(SCANDESK_BINARY_DIR "/share/scandesk", "English", 16);
  }

  // The responder has to be registered before the command is sent, because SendMessage returns
  // only after the modal box has closed, and the click on OK is what closes it. Capturing texts by
  // reference works because the box runs within this call. If the box never opens, the map stays
  // empty and the caller's at() throws.
  DialogTexts Run(UINT command, int template_id, std::initializer_list<int> ids) {
    DialogTexts texts;
    op_.OnDialog(template_id, [&texts, ids](automation::Dialog& d) {
      texts[0] = WindowText(d.hwnd());
      for (int id : ids) texts[id] = d.Text(id);
      d.Click(IDOK);
    });
    frame_->SendMessage(WM_COMMAND, command, 0);
    EXPECT_TRUE(op_.RunUntilIdle());
    return texts;
  }
  DialogTexts About() { return Run(ID_APP_ABOUT, IDD_ABOUTBOX, {IDC_ABOUT_VERSION, IDC_ABOUT_NOTICE}); }
  DialogTexts ImageInfo() {
    return Run(ID_IMAGE_INFO, IDD_IMAGE_INFO,
               {IDC_IMAGE_INFO_WIDTH_LABEL, IDC_IMAGE_INFO_RESOLUTION_LABEL, IDC_IMAGE_INFO_WIDTH,
                IDC_IMAGE_INFO_HEIGHT, IDC_IMAGE_INFO_SAMPLES, IDC_IMAGE_INFO_BITS, IDC_IMAGE_INFO_RESOLUTION,
                IDC_IMAGE_INFO_TITLE, IDOK});
  }

  CTestDoc* ActiveDocument() { return app_->ActivePageDocument(); }

  // A bi-level page as a file reader gives it to the active window.
  void ShowBilevelPage(int width, int height, int dpi, const char* title) {
    CTestDoc* document = ActiveDocument();
    ASSERT_NE(document, nullptr);
    ImageDesc image{};
    image.width = width;
    image.height = height;
    image.samplesPerPixel = 1;
    image.bitsPerSample = 1;
    // Rows are padded to whole 32-bit words: a width of 1700 gives 1731 / 32 = 54 words, which is
    // 216 bytes.
    image.bytesPerRow = (width + 31) / 32 * 4;
    image.xResolution = dpi;
    image.yResolution = dpi;
    // The row size is widened before multiplying, so the product is computed in 64 bits; 216 bytes
    // by 2200 rows make 475200.
    image.pixels = AllocImageBuffer(static_cast<std::int64_t>(image.bytesPerRow) * height);
    ASSERT_NE(image.pixels, nullptr);
    ASSERT_EQ(document->SetImageInfo(title, &image), 0);
  }
};

TEST_F(HelpDialogs, AboutShowsTheVersionBlocksFileVersion) {
  const DialogTexts texts = About();
  EXPECT_EQ(texts.at(0), "Pagedesk for QX-335k/770k - About");
  EXPECT_EQ(texts.at(IDC_ABOUT_VERSION), "Pagedesk for QX-335k/770k Version 1.0.0.0");
  EXPECT_NE(texts.at(IDC_ABOUT_NOTICE).find("2018"), std::string::npos) << texts.at(IDC_ABOUT_NOTICE);
  EXPECT_TRUE(op_.Failures().empty());
}

// Covers two different fallbacks. With no block at all, OnInitDialog returns before it touches
// either line, so both template texts stay. With a block that lacks the value it looks up, both
// lines are still rewritten and only the number is absent.
TEST_F(HelpDialogs, AboutKeepsItsTemplateLinesWithoutAVersionBlockOrValue) {
  // The program's own block is registered again at the next start-up.
  winres::RegisterVersionInfo(nullptr);
  DialogTexts texts = About();
  EXPECT_EQ(texts.at(0), "Pagedesk for QX-335k/770k - About");
  EXPECT_EQ(texts.at(IDC_ABOUT_VERSION), "Pagedesk Version 1.0");
  EXPECT_EQ(texts.at(IDC_ABOUT_NOTICE), "Copyright (C) 2018");

  // A block without the Japanese table's file version: nothing after " Version ".
  static const winres::VersionInfo english_only{
      {2, 0, 0, 0}, {2, 0, 0, 0}, 0x0409, 0x04B0, {{"FileVersion", "2.0"}}};
  winres::RegisterVersionInfo(&english_only);
  texts = About();
  EXPECT_EQ(texts.at(IDC_ABOUT_VERSION), "Pagedesk for QX-335k/770k Version ");
  EXPECT_NE(texts.at(IDC_ABOUT_NOTICE).find("2018"), std::string::npos);
}

TEST_F(HelpDialogs, ImageInformationOfABilevelPage) {
  ShowBilevelPage(1700, 2200, 200, "cheque-0001.tif");
  const DialogTexts texts = ImageInfo();
  EXPECT_EQ(texts.at(0), "Image Information");
  EXPECT_EQ(texts.at(IDC_IMAGE_INFO_WIDTH_LABEL), "Width:");
  EXPECT_EQ(texts.at(IDC_IMAGE_INFO_RESOLUTION_LABEL), "Resolution:");
  EXPECT_EQ(texts.at(IDC_IMAGE_INFO_WIDTH), "1700");
  EXPECT_EQ(texts.at(IDC_IMAGE_INFO_HEIGHT), "2200");
  EXPECT_EQ(texts.at(IDC_IMAGE_INFO_SAMPLES), "1");
  EXPECT_EQ(texts.at(IDC_IMAGE_INFO_BITS), "1");
  EXPECT_EQ(texts.at(IDC_IMAGE_INFO_RESOLUTION), "200 x 200 dpi");
  EXPECT_EQ(texts.at(IDC_IMAGE_INFO_TITLE), "cheque-0001.tif");
  EXPECT_EQ(texts.at(IDOK), "OK");
}

TEST_F(HelpDialogs, AnEmptyWindowShowsNoNumbers) {
  CTestDoc* document = ActiveDocument();
  ASSERT_NE(document, nullptr);
  // An empty window that was painted has lost its title too.
  ASSERT_TRUE(op_.RunUntilIdle());
  const std::string title(document->GetTitle());
  const DialogTexts texts = ImageInfo();
  // Without an image the five fields show dashes rather than zeros, while the title line still
  // follows the document.
  for (int id : {IDC_IMAGE_INFO_WIDTH, IDC_IMAGE_INFO_HEIGHT, IDC_IMAGE_INFO_SAMPLES, IDC_IMAGE_INFO_BITS,
                 IDC_IMAGE_INFO_RESOLUTION})
    EXPECT_EQ(texts.at(id), "---") << id;
  EXPECT_EQ(texts.at(IDC_IMAGE_INFO_TITLE), title);
}

// Text 349 is used as a format only if it takes exactly two plain %d numbers; flags, a modest
// width and a literal %% are allowed. One or three numbers, %s, %ld, %n, a star width, a lone
// percent sign at the end or a huge width bring back the built-in "300 x 150 dpi" form. Formatting
// with such a text could read arguments that were not passed, or write through one.
TEST_F(HelpDialogs, AResolutionTextThatIsNotAFormatForTwoNumbersIsNotUsed) {
  struct Case {
    const char* text;
    const char* shown;
  };
  // In the third case %5d pads 300 to five places on the left and %-4d pads 150 to four on the
  // right, which gives "100%   300|150 ".
  for (const Case& c :
       {Case{"%d x %d dpi", "300 x 150 dpi"}, Case{"%d/%d ppp", "300/150 ppp"},
        Case{"100%% %5d|%-4d", "100%   300|150 "}, Case{"%s %s", "300 x 150 dpi"},
        Case{"%d dpi", "300 x 150 dpi"}, Case{"%d x %d x %d", "300 x 150 dpi"},
        Case{"%ld x %d", "300 x 150 dpi"}, Case{"%n%d %d", "300 x 150 dpi"}, Case{"%*d %d", "300 x 150 dpi"},
        Case{"%d x %d %", "300 x 150 dpi"}, Case{"%999999999d x %d", "300 x 150 dpi"}}) {
    env_.LoadTestLanguage(std::string("349,\"") + c.text + "\"\n");
    EXPECT_EQ(std::string(FormatResolution(300, 150)), c.shown) << c.text;
  }

  // The dialog shows what the check chose.
  env_.LoadTestLanguage("349,\"%s %s\"\n");
  // ShowBilevelPage sets both resolutions from its one dpi argument, hence 300 twice.
  ShowBilevelPage(100, 80, 300, "page");
  EXPECT_EQ(ImageInfo().at(IDC_IMAGE_INFO_RESOLUTION), "300 x 300 dpi");
}

// Every shipped language's texts fit the two dialogs; the pictures are
// written as about-<language>.png and image-info-<language>.png.
TEST_F(HelpDialogs, EveryLanguagesTextsFitTheirPlaces) {
  ShowBilevelPage(1700, 2200, 200, "cheque-0001.tif");
  app_testing::InEveryShippedLanguage([&](const std::string& language) {
    // Declared inside the callback so that each language starts with empty lists and a zero count,
    // and a failure belongs to that language alone.
    std::vector<int> cut_about, cut_info;
    int icon_ground = 0;
    op_.OnDialog(IDD_ABOUTBOX, [&](automation::Dialog& d) {
      const winplat::RgbImage picture =
          app_testing::DialogPicture(d.hwnd(), std::string("about-") + language + ".png");
      // The program icon's blue ground shows at the left.
      for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width / 6; ++x) icon_ground += picture.At(x, y) == RGB(0x1F, 0x5F, 0xA8);
      cut_about = app_testing::CutTexts(d.hwnd(), {IDC_ABOUT_VERSION, IDC_ABOUT_NOTICE});
      d.Click(IDOK);
    });
    frame_->SendMessage(WM_COMMAND, ID_APP_ABOUT, 0);
    // The About box has already closed when the SendMessage above returns, so the two boxes and
    // their responders never overlap.
    op_.OnDialog(IDD_IMAGE_INFO, [&](automation::Dialog& d) {
      app_testing::DialogPicture(d.hwnd(), std::string("image-info-") + language + ".png");
      cut_info = app_testing::CutTexts(
          d.hwnd(), {IDC_IMAGE_INFO_WIDTH_LABEL, IDC_IMAGE_INFO_HEIGHT_LABEL, IDC_IMAGE_INFO_SAMPLES_LABEL,
                     IDC_IMAGE_INFO_BITS_LABEL, IDC_IMAGE_INFO_RESOLUTION_LABEL, IDC_IMAGE_INFO_RESOLUTION});
      d.Click(IDOK);
    });
    frame_->SendMessage(WM_COMMAND, ID_IMAGE_INFO, 0);
    ASSERT_TRUE(op_.RunUntilIdle());
    EXPECT_EQ(cut_about, std::vector<int>{});
    // This also shows that the About responder ran: without it the count would stay 0, whereas the
    // list of cut texts would be empty and pass.
    EXPECT_GT(icon_ground, 100);
    EXPECT_EQ(cut_info, std::vector<int>{});
  });
  EXPECT_TRUE(op_.Failures().empty());
}

}  // namespace
