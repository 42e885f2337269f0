// The MICR review in the running program: the operator works the modeless
// dialog as a user would (typing, clicking, answering the boxes), and the
// tests look at the page windows, the dialog's controls and the page files.
#include "app/application/test_app.h"
#include "app/document/test_doc.h"
#include "app/frames/main_frame.h"
#include "app/language/language_table.h"
#include "app/language/text_ids.h"
#include "app/log/program_log.h"
#include "app/micr/micr_conf.h"
#include "app/micr/micr_names.h"
#include "app/micr/micr_test_settings.h"
#include "app/micr/micrlog.h"
#include "app/output/page_writers.h"
#include "app/res/command_ids.h"
#include "app/res/dialog_ids.h"
#include "app/res/dialog_templates.h"
#include "app/testing/dialog_picture.h"
#include "app/testing/output_test_support.h"
#include "app/testing/running_program.h"

#include <operator/operator.h>
#include <win/gdi_surface.h>
#include <win/golden_picture.h>
#include <win/resources.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace output_testing;
using micr_testing::Setting;
using micr_testing::Switches;

TEST(DuplexPages, FrontAndBackAreTheSideLettersBeforeAThreeLetterExtension) {
  struct Case {
    const char* entry;
    PageSide side;
  };
  const std::vector<Case> cases = {
      {"/s/$1$_A.tif", PageSide::kFront},
      {"/s/$1$_B.jpg", PageSide::kBack},
      {"/s/x_A.tif(3)", PageSide::kFront},
      {"/s/x_a.tif", PageSide::kNone},
      {"/s/x_A2.tif", PageSide::kNone},
      {"/s/x_A.tiff", PageSide::kNone},
      {"_A.tif", PageSide::kFront},
      {"A.tif", PageSide::kNone},
      {"", PageSide::kNone},
  };
  for (const Case& c : cases) EXPECT_EQ(SideOfPage(c.entry), c.side) << c.entry;

  struct Pair {
    const char* entry;
    const char* other;
    char side;
    bool paired;
  };
  const std::vector<Pair> pairs = {
      {"/s/$1$_A.tif", "/s/$1$_B.tif", 'B', true},
      {"/s/$1$_A.tif", "/S/$1$_b.TIF", 'B', true},
      {"/s/$1$_B.tif", "/s/$1$_A.tif", 'A', true},
      {"/s/$1$_A.tif", "/s/$2$_B.tif", 'B', false},
      {"/s/$1$_A.tif", "/t/$1$_B.tif", 'B', false},
      {"/s/$1$_A.tif", "/s/$1$_B.tif(1)", 'B', true},
      {"/s/$1$_A.tif", "/s/$1$_B.tiff", 'B', false},
      {"_A.tif", "_B.tif", 'B', true},
      {"A.tif", "B.tif", 'B', false},
  };
  for (const Pair& p : pairs)
    EXPECT_EQ(IsOtherSideOf(p.entry, p.other, p.side), p.paired) << p.entry << " " << p.other;
}

class MicrReview : public app_testing::RunningProgram {
 protected:
  void SetUp() override {
    RunningProgram::SetUp();
    folder_ = env_.root() / "cheques";
    fs::create_directories(folder_);
    log_ = (env_.root() / "micr.csv").string();
    page_.FillPattern();
  }

  void Start() {
    Setting("MICRLOGFILE", log_.c_str());
    Switches(true, true, true);
    RunningProgram::Start("1");
    LoadLanguageTableFrom(SCANDESK_BINARY_DIR "/share/scandesk", "English", 16);
  }
  std::string Path(const std::string& name) const { return (folder_ / name).string(); }

  // The page list as a batch leaves it: one TIFF page per name, its code
  // line in the description and in the MICR log.
  void Pages(const std::vector<std::pair<std::string, std::string>>& pages) {
    CMicrlog log;
    for (const auto& [name, code] : pages) {
      ASSERT_EQ(WriteTiffPageFile(page_.record, Path(name).c_str(), 4, 75, code.c_str()), 0);
      ASSERT_TRUE(log.AppendEntry(log_.c_str(), Path(name).c_str(), code.c_str()));
      app_->m_Scan.FileArray.Add(Path(name).c_str());
      app_->m_Scan.MicrList.Add(code.c_str());
    }
    app_->m_Scan.m_nPageCount = static_cast<int>(app_->m_Scan.FileArray.GetSize());
    app_->m_Scan.m_nCurrentPage = 0;
    app_->ShowPages(0);
  }

  void Open() {
    app_->OnMicrConfirm();
    ASSERT_NE(app_->m_Review.m_pMicrConf, nullptr);
    dialog_ = std::make_unique<automation::Dialog>(Shown(app_->m_Review.m_pMicrConf->m_hWnd));
  }
  static automation::ShownDialog Shown(HWND hwnd) {
    automation::ShownDialog shown;
    shown.hwnd = hwnd;
    return shown;
  }
  automation::Dialog& D() { return *dialog_; }
  // Clicks a button of the dialog and lets the posted steps run.
  void Click(int id) {
    ASSERT_TRUE(D().Click(id)) << id;
    ASSERT_TRUE(op_.RunUntilIdle());
  }

  // The file names the page windows show, "|" between windows.
  std::string Windows() const {
    std::string shown;
    for (int i = 0; i < app_->m_Windows.m_nViewCount; ++i) {
      CTestDoc* document = app_->m_Windows.m_pPageDocs[i];
      if (i) shown += "|";
      if (document && document->HasImage()) shown += fs::path(document->GetTitle().str()).filename().string();
    }
    return shown;
  }
  std::vector<std::string> Labels() const {
    std::vector<std::string> labels;
    for (int i = 0; i < app_->m_Windows.m_nViewCount; ++i) {
      ImageDesc held{};
      app_->m_Windows.m_pPageDocs[i]->GetImageInfo(&held);
      labels.emplace_back(held.label);
    }
    return labels;
  }
  std::string Code() const { return D().Text(IDC_MICR_CODE); }
  std::string Enabled() const {
    std::string state;
    for (int id : {IDC_MICR_PREV, IDC_MICR_NEXT, IDOK, IDCANCEL}) state += D().IsEnabled(id) ? "1" : "0";
    return state;
  }
  std::string Description(const std::string& name) {
    return InfoLine(ToolOutput("tiffinfo " + ShellQuote(Path(name)) + " 2>&1", folder_),
                    "ImageDescription: ");
  }
  std::string LogLookup(const std::string& name) {
    char buffer[128] = "";
    CMicrlog::LookupEntry(log_.c_str(), Path(name).c_str(), buffer, sizeof buffer);
    return buffer;
  }
  int Boxes() const {
    int boxes = 0;
    for (const auto& shown : op_.Shown()) boxes += shown.is_message_box ? 1 : 0;
    return boxes;
  }

  fs::path folder_;
  std::string log_;
  TestPage page_{40, 16, 1, 1};
  std::unique_ptr<automation::Dialog> dialog_;
  const automation::Dialog& D() const { return *dialog_; }
};

// Two sheets scanned on both sides around single pages; the front of the
// third sheet is not followed by its back.
const std::vector<std::pair<std::string, std::string>> kBatch = {
    {"$100$_A.tif", "100"}, {"$100$_B.tif", "100"}, {"$200$.tif", "200"}, {"$300$_A.tif", "300"},
    {"$400$_A.tif", "400"}, {"$400$_B.tif", "400"}, {"$500$.tif", "500"},
};

TEST_F(MicrReview, NextAndPrevStepOverFrontAndBackPairsAndStopAtTheEnds) {
  Start();
  Pages(kBatch);
  Open();
  EXPECT_EQ(app_->m_Windows.m_nViewCount, 2);
  EXPECT_EQ(Windows(), "$100$_A.tif|$100$_B.tif");
  EXPECT_EQ(Code(), "100");
  EXPECT_EQ(Enabled(), "0111");
  EXPECT_EQ(Labels(), (std::vector<std::string>{"", ""})) << "the code line stands in the dialog";

  struct Step {
    int button;
    int current;
    const char* windows;
    const char* code;
    const char* enabled;
  };
  const std::vector<Step> steps = {
      {IDC_MICR_NEXT, 2, "$200$.tif", "200", "1111"},
      {IDC_MICR_NEXT, 3, "$300$_A.tif", "300", "1111"},  // its back is not next: alone
      {IDC_MICR_NEXT, 4, "$400$_A.tif|$400$_B.tif", "400", "1111"},
      {IDC_MICR_NEXT, 6, "$500$.tif", "500", "1011"},
      {IDOK, 6, "$500$.tif", "500", "1011"},                         // unchanged OK is Next: stays at the end
      {IDC_MICR_PREV, 4, "$400$_A.tif|$400$_B.tif", "400", "1111"},  // lands on the pair's front
      {IDC_MICR_PREV, 3, "$300$_A.tif", "300", "1111"},
      {IDC_MICR_PREV, 2, "$200$.tif", "200", "1111"},
      {IDC_MICR_PREV, 0, "$100$_A.tif|$100$_B.tif", "100", "0111"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.current);
    Click(step.button);
    EXPECT_EQ(app_->m_Scan.m_nCurrentPage, step.current);
    EXPECT_EQ(Windows(), step.windows);
    EXPECT_EQ(Code(), step.code);
    EXPECT_EQ(Enabled(), step.enabled);
  }
  EXPECT_EQ(Boxes(), 0);
  char stored[16] = {};
  CTestApp::ReadSetting("General Settings", "View_Number", "", stored, sizeof stored);
  EXPECT_EQ(std::string(stored), "2") << "the count the pairing chose is kept";
}

TEST_F(MicrReview, AChangedCodeLineAsksBeforeItIsDroppedAndOkAppliesItToBothSides) {
  Start();
  Pages(kBatch);
  Open();
  const std::string question = GetLangString(kTextMicrCodeChanged);

  // Next with an edited code line: Cancel keeps the page and the edit.
  ASSERT_TRUE(D().Type(IDC_MICR_CODE, "999"));
  op_.AnswerMessageBox(question, IDCANCEL);
  Click(IDC_MICR_NEXT);
  EXPECT_EQ(app_->m_Scan.m_nCurrentPage, 0);
  EXPECT_EQ(Code(), "999");
  // OK in the box goes on and drops the edit.
  op_.AnswerMessageBox(question, IDOK);
  Click(IDC_MICR_NEXT);
  EXPECT_EQ(app_->m_Scan.m_nCurrentPage, 2);
  EXPECT_EQ(Code(), "200");
  EXPECT_EQ(Boxes(), 2);
  EXPECT_EQ(FolderNames(folder_).size(), kBatch.size()) << "nothing renamed";

  // OK with a changed code line on a shown pair corrects front and back and
  // moves on; the dialog stays open.
  Click(IDC_MICR_PREV);
  ASSERT_EQ(Windows(), "$100$_A.tif|$100$_B.tif");
  ASSERT_TRUE(D().Type(IDC_MICR_CODE, "45/6"));
  Click(IDOK);
  ASSERT_NE(app_->m_Review.m_pMicrConf, nullptr);
  EXPECT_TRUE(IsWindow(D().hwnd()));
  EXPECT_EQ(app_->m_Scan.m_nCurrentPage, 2);
  EXPECT_EQ(Code(), "200");
  EXPECT_EQ(app_->m_Scan.FileArray[0].str(), Path("$45_6$_A.tif"));
  EXPECT_EQ(app_->m_Scan.FileArray[1].str(), Path("$45_6$_B.tif"));
  for (const char* name : {"$45_6$_A.tif", "$45_6$_B.tif"}) {
    EXPECT_EQ(Description(name), "45/6") << name;
    EXPECT_EQ(LogLookup(name), "45/6") << name;
  }
  EXPECT_FALSE(fs::exists(Path("$100$_A.tif")));
  EXPECT_FALSE(fs::exists(Path("$100$_B.tif")));
  EXPECT_EQ(Boxes(), 2);

  // OK with a changed code line on the last page: applied, Next off, and the
  // same page shown again with the code line read back.
  Click(IDC_MICR_NEXT);
  Click(IDC_MICR_NEXT);
  Click(IDC_MICR_NEXT);
  ASSERT_EQ(app_->m_Scan.m_nCurrentPage, 6);
  ASSERT_TRUE(D().Type(IDC_MICR_CODE, "T77T"));
  Click(IDOK);
  EXPECT_EQ(app_->m_Scan.m_nCurrentPage, 6);
  EXPECT_EQ(Windows(), "$T77T$.tif");
  EXPECT_EQ(Code(), "T77T");
  EXPECT_EQ(Enabled(), "1011");
  EXPECT_EQ(Description("$T77T$.tif"), "T77T");
  EXPECT_EQ(Boxes(), 2);
}

TEST_F(MicrReview, ClosingForgetsTheDialogAndKeepsPagesAndWindows) {
  Start();
  Pages(kBatch);
  Open();
  Click(IDC_MICR_NEXT);
  Click(IDC_MICR_NEXT);
  Click(IDC_MICR_NEXT);
  Click(IDCANCEL);
  EXPECT_EQ(app_->m_Review.m_pMicrConf, nullptr);
  EXPECT_FALSE(IsWindow(D().hwnd()));
  EXPECT_EQ(app_->m_Scan.m_nCurrentPage, 4);
  EXPECT_EQ(Windows(), "$400$_A.tif|$400$_B.tif");
  EXPECT_EQ(app_->m_Scan.MicrList.GetSize(), 0);

  // Opened again on the same pages, closed by its close box.
  Open();
  EXPECT_EQ(Code(), "400");
  SendMessageA(D().hwnd(), WM_CLOSE, 0, 0);
  ASSERT_TRUE(op_.RunUntilIdle());
  EXPECT_EQ(app_->m_Review.m_pMicrConf, nullptr);
  EXPECT_FALSE(IsWindow(D().hwnd()));

  // Opened once more and left open when the program ends: closed with it.
  Open();
}

TEST_F(MicrReview, TheDialogStandsAloneOnTopWithItsTextsIconsTipsAndLargerCodeLine) {
  Start();
  Pages(kBatch);
  Open();
  HWND review = D().hwnd();
  EXPECT_EQ(GetParent(review), nullptr);
  EXPECT_EQ(GetWindow(review, GW_OWNER), nullptr) << "the desktop is its parent, not the main window";
  // With no owner to come up over, it comes up in the middle of the screen.
  RECT placed{};
  GetWindowRect(review, &placed);
  EXPECT_NEAR(placed.left + placed.right, GetSystemMetrics(SM_CXSCREEN), 1);
  EXPECT_NEAR(placed.top + placed.bottom, GetSystemMetrics(SM_CYSCREEN), 1);
  EXPECT_TRUE(IsWindowVisible(review));
  EXPECT_TRUE(GetWindowLongPtrA(review, GWL_EXSTYLE) & WS_EX_TOPMOST);

  char caption[64] = "";
  GetWindowTextA(review, caption, sizeof caption);
  EXPECT_EQ(std::string(caption), GetLangString(kTextMicrReviewCaption));
  EXPECT_EQ(D().Text(IDC_MICR_NEXT), GetLangString(kTextMenuNextPage));
  EXPECT_EQ(D().Text(IDC_MICR_PREV), GetLangString(kTextMenuPrevPage));
  EXPECT_EQ(D().Text(IDCANCEL), GetLangString(kTextMicrReviewClose));
  EXPECT_EQ(D().Text(IDOK), "OK");

  HICON next = LoadIconA(nullptr, MAKEINTRESOURCEA(IDI_MICR_NEXT));
  HICON previous = LoadIconA(nullptr, MAKEINTRESOURCEA(IDI_MICR_PREV));
  HICON program = LoadIconA(nullptr, MAKEINTRESOURCEA(IDR_MAINFRAME));
  ASSERT_NE(next, nullptr);
  ASSERT_NE(previous, nullptr);
  EXPECT_NE(next, previous);
  EXPECT_EQ(reinterpret_cast<HICON>(D().Send(IDC_MICR_NEXT, BM_GETIMAGE, IMAGE_ICON, 0)), next);
  EXPECT_EQ(reinterpret_cast<HICON>(D().Send(IDC_MICR_PREV, BM_GETIMAGE, IMAGE_ICON, 0)), previous);
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(review, WM_GETICON, ICON_SMALL, 0)), program);
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(review, WM_GETICON, ICON_BIG, 0)), program);

  std::string tip;
  ASSERT_TRUE(D().ShowTip(IDC_MICR_NEXT, &tip));
  EXPECT_EQ(tip, GetLangString(kTextMicrReviewNextTip));
  ASSERT_TRUE(D().ShowTip(IDC_MICR_PREV, &tip));
  EXPECT_EQ(tip, GetLangString(kTextMicrReviewPrevTip));

  EXPECT_EQ(D().Send(IDC_MICR_CODE, EM_GETLIMITTEXT, 0, 0), 70);
  LOGFONTA label_font{}, code_font{};
  GetObjectA(reinterpret_cast<HFONT>(D().Send(IDOK, WM_GETFONT, 0, 0)), sizeof label_font, &label_font);
  GetObjectA(reinterpret_cast<HFONT>(D().Send(IDC_MICR_CODE, WM_GETFONT, 0, 0)), sizeof code_font,
             &code_font);
  ASSERT_NE(label_font.lfHeight, 0);
  EXPECT_EQ(code_font.lfHeight, label_font.lfHeight * 15 / 10);
  EXPECT_EQ(std::string(code_font.lfFaceName), label_font.lfFaceName);

  // The command brings the open dialog forward instead of a second one.
  CMicrConf* open = app_->m_Review.m_pMicrConf;
  app_->OnMicrConfirm();
  EXPECT_EQ(app_->m_Review.m_pMicrConf, open);
  EXPECT_EQ(GetActiveWindow(), review);
}

TEST_F(MicrReview, TheDialogLooksAsDrawn) {
  Start();
  Pages({{"$1$_A.tif", "T021000021T 0012345678O"}, {"$2$.tif", "2"}});
  Open();
  HWND review = D().hwnd();
  winplat::PaintWindowTree(review);
  winplat::RgbImage picture;
  ASSERT_TRUE(winplat::ComposeWindow(review, &picture));
  if (const char* folder = std::getenv("SCANDESK_SCREENSHOTS")) {
    EXPECT_TRUE(winplat::WritePng(picture, std::string(folder) + "/micr_review.png"));
  }

  // The arrows: green on Next, pointing right; Prev (first page) is
  // disabled and shows its arrow grey.
  RECT window{};
  GetWindowRect(review, &window);
  // Green pixels of a button's left and right half.
  auto green = [&](int id, int* left, int* right) {
    RECT r{};
    GetWindowRect(D().Item(id), &r);
    *left = *right = 0;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) {
        if (picture.At(x - window.left, y - window.top) != RGB(0x1E, 0x8C, 0x32)) continue;
        ++*(x < (r.left + r.right) / 2 ? left : right);
      }
    }
  };
  int left = 0, right = 0;
  green(IDC_MICR_NEXT, &left, &right);
  EXPECT_GT(left, 50);
  EXPECT_GT(right, left + 20) << "the head stands right of the middle";
  green(IDC_MICR_PREV, &left, &right);
  EXPECT_EQ(left + right, 0);

  EXPECT_EQ(winplat::CompareWithGolden(picture, SCANDESK_SOURCE_DIR "/app/micr/golden/micr_review.png"), "");
}

// Every shipped language's texts fit the review; the Next and Prev buttons
// show their arrows, not their texts. The pictures are written as
// micr-review-<language>.png.
TEST_F(MicrReview, EveryLanguagesTextsFitTheirPlaces) {
  Start();
  Pages(kBatch);
  app_testing::InEveryShippedLanguage([&](const std::string& language) {
    Open();
    app_testing::DialogPicture(D().hwnd(), std::string("micr-review-") + language + ".png");
    EXPECT_EQ(app_testing::CutTexts(D().hwnd(), {IDCANCEL}), std::vector<int>{});
    Click(IDCANCEL);
    EXPECT_EQ(app_->m_Review.m_pMicrConf, nullptr);
  });
}

TEST_F(MicrReview, ADisabledButtonHandsFocusAndDefaultLookToTheNextEnabledOne) {
  Start();
  Pages(kBatch);
  Open();
  CMicrConf* review = app_->m_Review.m_pMicrConf;
  auto is_default = [&](int id) {
    return (GetWindowLongPtrA(D().Item(id), GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON;
  };
  auto defaults = [&] {
    std::string look;
    for (int id : {IDC_MICR_PREV, IDC_MICR_NEXT, IDOK, IDCANCEL}) look += is_default(id) ? "D" : "-";
    return look;
  };
  struct Case {
    std::vector<int> disabled_before;  // besides the one disabled now
    int focus_before;
    int disabled;
    int focus_after;
    const char* look_after;
  };
  const std::vector<Case> cases = {
      {{}, IDC_MICR_NEXT, IDC_MICR_NEXT, IDOK, "--D-"},
      {{}, IDCANCEL, IDCANCEL, IDC_MICR_PREV, "D---"},           // the cycle wraps round
      {{IDOK}, IDC_MICR_NEXT, IDC_MICR_NEXT, IDCANCEL, "---D"},  // a disabled one is passed
      {{IDC_MICR_PREV}, IDCANCEL, IDCANCEL, IDC_MICR_NEXT, "-D--"},
      {{}, IDCANCEL, IDC_MICR_CODE, IDC_MICR_NEXT, "-D--"},  // not in the cycle: as Prev
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.disabled);
    for (int id : {IDC_MICR_PREV, IDC_MICR_NEXT, IDOK, IDCANCEL, IDC_MICR_CODE})
      EnableWindow(D().Item(id), TRUE);
    for (int id : c.disabled_before) EnableWindow(D().Item(id), FALSE);
    SetFocus(D().Item(c.focus_before));
    EXPECT_EQ(CMicrConf::EnableDlgButton(review, c.disabled, FALSE), 1);
    EXPECT_FALSE(D().IsEnabled(c.disabled));
    EXPECT_EQ(GetFocus(), D().Item(c.focus_after));
    EXPECT_EQ(defaults(), c.look_after);
  }
  // Enabling moves nothing; without a dialog nothing happens.
  SetFocus(D().Item(IDOK));
  EXPECT_EQ(CMicrConf::EnableDlgButton(review, IDC_MICR_NEXT, TRUE), 1);
  EXPECT_TRUE(D().IsEnabled(IDC_MICR_NEXT));
  EXPECT_EQ(GetFocus(), D().Item(IDOK));
  EXPECT_EQ(CMicrConf::EnableDlgButton(nullptr, IDC_MICR_NEXT, FALSE), 0);
}

TEST_F(MicrReview, TheCommandIsOfferedWithPagesAndASettingAndGuardsThePageCommandsWhileOpen) {
  Start();
  // The enabled and checked state an update handler gives a command.
  auto update = [&](UINT id) {
    struct Probe : CCmdUI {
      std::string* state;
      explicit Probe(std::string* s) : state(s) {}
      void Enable(BOOL on) override { (*state)[0] = on ? 'E' : '-'; }
      void SetCheck(int check) override { (*state)[1] = check ? 'C' : '-'; }
    };
    std::string state = "??";
    Probe probe(&state);
    probe.m_nID = id;
    probe.DoUpdate(app_.get(), FALSE);
    return state;
  };

  // No pages: the command is off, and if it comes anyway it says why.
  EXPECT_EQ(update(ID_MICR_CONFIRM), "--");
  op_.AnswerMessageBox("Please open file before confirm.", IDOK);
  app_->OnMicrConfirm();
  EXPECT_EQ(app_->m_Review.m_pMicrConf, nullptr);
  EXPECT_EQ(Boxes(), 1);

  Pages(kBatch);
  struct Case {
    bool file_name, log, tag;
    bool scanning;
    const char* state;
  };
  const std::vector<Case> closed = {
      {true, true, true, false, "E-"},    {false, false, true, false, "E-"},
      {false, true, false, false, "E-"},  {true, false, false, false, "E-"},
      {false, false, false, false, "--"}, {true, true, true, true, "--"},
  };
  for (const Case& c : closed) {
    Switches(c.file_name, c.log, c.tag);
    app_->m_Scan.m_bScanning = c.scanning ? 1 : 0;
    EXPECT_EQ(update(ID_MICR_CONFIRM), c.state) << c.file_name << c.log << c.tag << c.scanning;
  }
  // While a scan runs the review is refused, also when asked for directly:
  // the batch is still adding to the code lines the review would empty.
  Switches(true, true, true);
  app_->m_Scan.m_bScanning = 1;
  frame_->SendMessage(WM_COMMAND, ID_MICR_CONFIRM, 0);
  app_->OnMicrConfirm();
  EXPECT_EQ(app_->m_Review.m_pMicrConf, nullptr);
  EXPECT_EQ(app_->m_Scan.MicrList.GetSize(), static_cast<int>(kBatch.size()));
  app_->m_Scan.m_bScanning = 0;
  EXPECT_EQ(update(ID_NEXT_PAGE), "E?");

  // Through the menu command's routing.
  frame_->SendMessage(WM_COMMAND, ID_MICR_CONFIRM, 0);
  ASSERT_NE(app_->m_Review.m_pMicrConf, nullptr);
  dialog_ = std::make_unique<automation::Dialog>(Shown(app_->m_Review.m_pMicrConf->m_hWnd));
  Switches(false, false, false);
  EXPECT_EQ(update(ID_MICR_CONFIRM), "EC");
  app_->m_Scan.m_bScanning = 1;
  EXPECT_EQ(update(ID_MICR_CONFIRM), "-C");
  app_->m_Scan.m_bScanning = 0;
  EXPECT_EQ(update(ID_NEXT_PAGE), "-?");
  EXPECT_EQ(update(ID_VIEW_FOUR)[0], '-');
  EXPECT_EQ(update(ID_PRINT_FIT_PAPER)[0], '-');

  Click(IDCANCEL);
  EXPECT_EQ(update(ID_NEXT_PAGE)[0], 'E');
  EXPECT_EQ(update(ID_VIEW_FOUR)[0], 'E');
}

TEST_F(MicrReview, AReviewThatCannotBeMadeLeavesNothingBehind) {
  Start();
  Pages(kBatch);
  ASSERT_TRUE(winres::UnregisterDialogTemplate(IDD_MICR_CONF));
  app_->OnMicrConfirm();
  winres::RegisterDialogTemplate(MicrConfDialogTemplate());
  EXPECT_EQ(app_->m_Review.m_pMicrConf, nullptr);
  EXPECT_EQ(app_->m_Scan.MicrList.GetSize(), static_cast<int>(kBatch.size())) << "nothing changed";
  EXPECT_EQ(app_->m_Windows.m_nViewCount, 1);

  // Made now, with the page labels going to the dialog while it is open.
  Open();
  MicrText code{"T555T"};
  app_->SetPageTitle(&code);
  EXPECT_EQ(Code(), "T555T");
}

TEST_F(MicrReview, ACodeLineLongerThanTheEditTakesIsNotTakenForAChange) {
  Start();
  const std::string long_code(90, '7');
  Pages({{"$1$.tif", long_code}, {"$2$.tif", "2"}});
  Switches(false, false, true);
  Open();
  EXPECT_EQ(Code(), long_code.substr(0, Code().size()));
  Click(IDC_MICR_NEXT);  // no question (strict mode)
  EXPECT_EQ(app_->m_Scan.m_nCurrentPage, 1);
  Click(IDC_MICR_PREV);
  Click(IDOK);  // nothing applied
  EXPECT_EQ(Description("$1$.tif"), long_code);
  EXPECT_EQ(Boxes(), 0);
}

TEST_F(MicrReview, AMoveTheSystemRefusesIsReportedInItsWordsAndTheTagStillFollows) {
  Start();
  Pages({{"pre$1$.tif", "1"}});
  // A folder stands under the new name: asked, agreed, and the move fails.
  fs::create_directories(Path("pre$2$.tif") + "/inside");
  op_.OnDialog(IDD_OVERWRITE, [](automation::Dialog& d) { d.Click(IDOK); });
  op_.OnMessageBox("", [](automation::Dialog& d) { d.Click(IDOK); });
  Open();
  ASSERT_TRUE(D().Type(IDC_MICR_CODE, "2"));
  Click(IDOK);
  EXPECT_EQ(app_->m_Scan.FileArray[0].str(), Path("pre$1$.tif"));
  EXPECT_TRUE(fs::is_directory(Path("pre$2$.tif") + "/inside"));
  EXPECT_EQ(Description("pre$1$.tif"), "2");
  std::vector<std::string> boxes;
  for (const auto& shown : op_.Shown()) {
    if (shown.is_message_box) boxes.push_back(shown.text);
  }
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(op_.Shown().back().owner, app_->m_pMainWnd->m_hWnd);
  char system_text[260] = "";
  ASSERT_GT(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                           ERROR_ACCESS_DENIED, 0, system_text, sizeof system_text, nullptr),
            0u);
  EXPECT_EQ(boxes[0], system_text);
}

// The overwrite question belongs to the main window, so the review could
// still be worked while it is up: Close would free the dialog the correction
// reports to, and OK would start a second correction inside the first.
TEST_F(MicrReview, TheReviewWaitsWhileACorrectionAsksBeforeReplacing) {
  Start();
  Pages({{"pre$1$.tif", "1"}, {"pre$3$.tif", "3"}});
  WriteFileText(Path("pre$2$.tif"), "another cheque");
  Open();
  ASSERT_TRUE(D().Type(IDC_MICR_CODE, "2"));
  int asked = 0;
  op_.OnDialog(IDD_OVERWRITE, [&](automation::Dialog& question) {
    if (asked++ == 0) {
      EXPECT_FALSE(IsWindowEnabled(D().hwnd())) << "the review waits for the answer";
      D().Click(IDOK);
      D().Click(IDCANCEL);
      SendMessageA(D().hwnd(), WM_CLOSE, 0, 0);
    }
    question.Click(IDOK);
  });
  Click(IDOK);
  EXPECT_EQ(asked, 1) << "one correction";
  ASSERT_NE(app_->m_Review.m_pMicrConf, nullptr);
  EXPECT_TRUE(IsWindow(D().hwnd()));
  EXPECT_TRUE(IsWindowEnabled(D().hwnd()));
  EXPECT_EQ(app_->m_Scan.FileArray[0].str(), Path("pre$2$.tif"));
  EXPECT_EQ(FolderNames(folder_), (std::vector<std::string>{"pre$2$.tif", "pre$3$.tif"}));
  EXPECT_EQ(Description("pre$2$.tif"), "2");
  EXPECT_EQ(LogLookup("pre$2$.tif"), "2");
  EXPECT_EQ(Boxes(), 0) << "no failure reported";
  EXPECT_EQ(app_->m_Scan.m_nCurrentPage, 1);
  EXPECT_EQ(Code(), "3");

  // Afterwards the review answers again.
  Click(IDCANCEL);
  EXPECT_EQ(app_->m_Review.m_pMicrConf, nullptr);
}

TEST_F(MicrReview, AFailedLogUpdateIsReportedInFrontOfTheReviewAndTheReviewMovesOn) {
  Start();
  Pages({{"$1$.tif", "1"}, {"$2$.tif", "2"}});
  Open();
  fs::remove(log_);
  fs::create_directories(log_);  // a folder where the log should be
  op_.AnswerMessageBox(GetLangString(kTextMicrLogFailed), IDOK);
  ASSERT_TRUE(D().Type(IDC_MICR_CODE, "9"));
  Click(IDOK);
  ASSERT_EQ(Boxes(), 1);
  EXPECT_EQ(op_.Shown().back().owner, D().hwnd());
  EXPECT_EQ(op_.Shown().back().caption, "Pagedesk for QX-335k/770k");
  EXPECT_EQ(app_->m_Scan.FileArray[0].str(), Path("$1$.tif")) << "name untouched";
  EXPECT_EQ(Description("$1$.tif"), "1") << "tag untouched";
  EXPECT_EQ(app_->m_Scan.m_nCurrentPage, 1);
  EXPECT_EQ(Code(), "2");
}

TEST_F(MicrReview, TheStepsAreLoggedWithAChangedCodeLineWhenLoggingIsOn) {
  Start();
  Pages({{"$1$.tif", "1"}, {"$2$.tif", "2"}});
  Open();
  struct LogOn {
    LogOn() { SetLogEnabled(1); }
    ~LogOn() { SetLogEnabled(0); }
  } log_on;
  ASSERT_TRUE(D().Type(IDC_MICR_CODE, "7"));
  op_.AnswerMessageBox(GetLangString(kTextMicrCodeChanged), IDOK);
  Click(IDC_MICR_NEXT);
  Click(IDC_MICR_PREV);
  // The program log's lines, as the driver was handed them.
  std::vector<std::string> lines;
  const std::string parameters = hooks_->ParameterLog();
  for (std::size_t start = 0; start < parameters.size();) {
    std::size_t end = parameters.find('\n', start);
    if (end == std::string::npos) end = parameters.size();
    const std::string line = parameters.substr(start, end - start);
    const bool review_line =
        line.find("CMicrConf") != std::string::npos || line.find("MICR code") != std::string::npos;
    if (line.rfind("390 ", 0) == 0 && review_line) lines.push_back(line.substr(4));
    start = end + 1;
  }
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "\"CMicrConf::OnNext() start\"",
                       "\"MICR code is changed. \"1\" -> \"7\"\"",
                       "\"CMicrConf::OnNext() end\"",
                       "\"CMicrConf::OnPrevious() start\"",
                       "\"CMicrConf::OnPrevious() end\"",
                   }));
}

}  // namespace
