// The TIFF options: the codes the page savers read, and the dialog driven by
// the operator.
#include "app/output/dlg_comp.h"

#include "app/application/test_app.h"
#include "app/helpers/string_helpers.h"
#include "app/language/language_table.h"
#include "app/res/dialog_templates.h"
#include "app/testing/app_test_environment.h"
#include "app/testing/dialog_picture.h"
#include "app/testing/fake_scanner.h"
#include "app/testing/general_settings.h"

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

// A scanner that says it scans in colour.
class ColourScanner : public app_testing::FakeScanner {
 public:
  // The fourth flag is the one the dialog checks before it adds the colour tab.
  BOOL GetCapability(ScannerCaps* caps) override {
    *caps = ScannerCaps{{1, 1, 1, 1}};
    return TRUE;
  }
};

// Each test registers its dialog steps with the operator first and then opens the dialog; the
// helpers read the controls through window messages, as they have no access to the dialog object.
class TiffOptions : public ::testing::Test {
 protected:
  void SetUp() override {
    winres::RegisterDialogTemplate(TiffSettingDialogTemplate());
    // Both list texts, 205 and 206, hold two entries, so 0 and 1 are the valid indexes and a
    // stored 5 is past the end of either list.
    env_.LoadTestLanguage(
        "076,\"Grey\"\n077,\"Colour\"\n078,\"TIFF caption\"\n079,\"Compress:\"\n082,\"Abbrechen\"\n"
        "205,\"G4|None|\"\n206,\"JPEG|None|\"\n221,\"B/W\"\n");
    operator_.SetStrict(true);
  }
  // Releases keys that a test may have left held, because the dialog asks for the state of Ctrl
  // and Shift whenever a key message arrives.
  void TearDown() override { winplat::ResetKeyboardState(); }
  std::string Config() const { return test_support::ReadFileText(env_.SettingsFolder() / "config.ini"); }

  static std::vector<std::string> Entries(automation::Dialog& d) {
    std::vector<std::string> entries;
    const int count = static_cast<int>(d.Send(IDC_TIFF_COMPRESSION, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      // CB_GETLBTEXT takes no buffer size, so an entry has to fit in 1023 characters and the
      // closing null.
      char text[1024] = {};
      d.Send(IDC_TIFF_COMPRESSION, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      entries.push_back(text);
    }
    return entries;
  }
  static int Tab(automation::Dialog& d) {
    return static_cast<int>(d.Send(IDC_TIFF_TABS, TCM_GETCURSEL, 0, 0));
  }
  static int Choice(automation::Dialog& d) {
    return static_cast<int>(d.Send(IDC_TIFF_COMPRESSION, CB_GETCURSEL, 0, 0));
  }
  // Presses key with Ctrl (and Shift) held, as the user does in the dialog.
  void PressWithCtrl(automation::Dialog& d, WPARAM key, bool shift = false) {
    winplat::SetKeyDown(VK_CONTROL, true);
    if (shift) winplat::SetKeyDown(VK_SHIFT, true);
    const int before_tab = Tab(d);
    bool handled = false;
    // The key is posted, not sent, so that it passes through the message loop and reaches
    // PreTranslateMessage; a sent message would go straight to the combo box's window procedure.
    PostMessageA(d.Item(IDC_TIFF_COMPRESSION), WM_KEYDOWN, key, 0);
    // Ctrl and Shift stay down until the tab has moved, because the dialog reads them when it
    // handles the message and not when the message is posted. A key that leaves the tab where it
    // was fails the test.
    operator_.RunUntil([&] { return handled = Tab(d) != before_tab; }, 2000);
    winplat::SetKeyDown(VK_SHIFT, false);
    winplat::SetKeyDown(VK_CONTROL, false);
    EXPECT_TRUE(handled) << "key " << key;
  }

  AppTestEnvironment env_;
  automation::Operator operator_;
};

TEST_F(TiffOptions, TheReaderDerivesTheCompressionCodes) {
  struct Case {
    const char* stored;  // null: not stored
    int bilevel;
    int gray;
  };
  // Each round puts one value in all three keys. No value, 0 and text that is no number give 4 for
  // bi-level and 6 for grey and colour; the other numbers, -1 and 7 among them, give 1. The null
  // case must come first, since later rounds leave their values stored.
  for (const Case& c : {Case{nullptr, 4, 6}, Case{"0", 4, 6}, Case{"1", 1, 1}, Case{"-1", 1, 1},
                        Case{"7", 1, 1}, Case{"abc", 4, 6}, Case{"FALSE", 4, 6}}) {
    if (c.stored) {
      StoreSetting("TIFFCOMP_B", c.stored);
      StoreSetting("TIFFCOMP_G", c.stored);
      StoreSetting("TIFFCOMP_C", c.stored);
    }
    // A new object is needed in each round, as the keys are read in the constructor.
    const CDlgComp reader;
    EXPECT_EQ(reader.m_nCompB, c.bilevel) << (c.stored ? c.stored : "none");
    EXPECT_EQ(reader.m_nCompG, c.gray) << (c.stored ? c.stored : "none");
    EXPECT_EQ(reader.m_nCompC, c.gray) << (c.stored ? c.stored : "none");
  }
}

TEST_F(TiffOptions, TheGreyTabRemembersItsChoiceAndOkStoresEachTab) {
  // The value 1 differs from the 0 of a fresh setting, so the check at the end can tell a kept
  // colour index from one that was reset.
  StoreSetting("TIFFCOMP_C", "1");
  // These steps are only registered here; they run when OnTiffSetting opens the dialog further
  // down.
  operator_.OnDialog(IDD_TIFF_SETTING, [&](automation::Dialog& d) {
    EXPECT_EQ(d.info().caption, "TIFF caption");
    EXPECT_EQ(d.Text(IDC_TIFF_COMPRESSION_LABEL), "Compress:");
    EXPECT_EQ(d.Text(IDCANCEL), "Abbrechen");
    EXPECT_EQ(d.Send(IDC_TIFF_TABS, TCM_GETITEMCOUNT, 0, 0), 2) << "no colour tab for this scanner";
    char tab_text[32] = {};
    TCITEMA item{};
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = tab_text;
    item.cchTextMax = sizeof tab_text;
    d.Send(IDC_TIFF_TABS, TCM_GETITEMA, 1, reinterpret_cast<LPARAM>(&item));
    EXPECT_STREQ(tab_text, "Grey");
    EXPECT_EQ(item.lParam, 8);
    EXPECT_EQ(Entries(d), (std::vector<std::string>{"G4", "None"}));
    EXPECT_EQ(Choice(d), 0);

    EXPECT_TRUE(d.SelectTab(IDC_TIFF_TABS, 1));
    EXPECT_EQ(Entries(d), (std::vector<std::string>{"JPEG", "None"}));
    EXPECT_EQ(Choice(d), 0);
    EXPECT_TRUE(d.Choose(IDC_TIFF_COMPRESSION, 1));
    // Going to the first tab and back refills the box twice, so the 1 found afterwards can only
    // come from the index the dialog kept for the grey tab.
    EXPECT_TRUE(d.SelectTab(IDC_TIFF_TABS, 0));
    EXPECT_EQ(Entries(d), (std::vector<std::string>{"G4", "None"}));
    EXPECT_EQ(Choice(d), 0);
    EXPECT_TRUE(d.SelectTab(IDC_TIFF_TABS, 1));
    EXPECT_EQ(Choice(d), 1) << "the grey tab shows the entry chosen before";
    d.Click(IDOK);
  });
  CTestApp app;
  app.m_pScanner = new app_testing::FakeScanner;
  app.OnTiffSetting();
  EXPECT_EQ(StoredSetting("TIFFCOMP_B"), "0");
  EXPECT_EQ(StoredSetting("TIFFCOMP_G"), "1");
  EXPECT_EQ(StoredSetting("TIFFCOMP_C"), "1") << "the hidden colour tab keeps its value";
  const CDlgComp reader;
  EXPECT_EQ(reader.m_nCompB, 4);
  EXPECT_EQ(reader.m_nCompG, 1);
}

// With three tabs the four presses go from 0 to 2, 2 to 0, 0 to 1 and 1 to 0, which covers both
// directions and the wrap at either end.
TEST_F(TiffOptions, CtrlKeysMoveBetweenTabsAndWrapAtEitherEnd) {
  StoreSetting("TIFFCOMP_G", "1");
  operator_.OnDialog(IDD_TIFF_SETTING, [&](automation::Dialog& d) {
    ASSERT_EQ(d.Send(IDC_TIFF_TABS, TCM_GETITEMCOUNT, 0, 0), 3);
    ASSERT_EQ(Tab(d), 0);
    PressWithCtrl(d, VK_PRIOR);
    EXPECT_EQ(Tab(d), 2) << "Ctrl+Page Up on the first tab goes to the last";
    EXPECT_EQ(Entries(d), (std::vector<std::string>{"JPEG", "None"}));
    // This choice is followed by a key press and not a click on a tab, so the 1 stored for colour
    // at the end shows that the key path saves the box before it moves.
    EXPECT_TRUE(d.Choose(IDC_TIFF_COMPRESSION, 1));
    PressWithCtrl(d, VK_TAB);
    EXPECT_EQ(Tab(d), 0) << "Ctrl+Tab on the last tab goes to the first";
    EXPECT_EQ(Entries(d), (std::vector<std::string>{"G4", "None"}));
    PressWithCtrl(d, VK_NEXT);
    EXPECT_EQ(Tab(d), 1);
    EXPECT_EQ(Choice(d), 1) << "the stored grey index";
    PressWithCtrl(d, VK_TAB, true);
    EXPECT_EQ(Tab(d), 0);
    d.Click(IDOK);
  });
  CTestApp app;
  app.m_pScanner = new ColourScanner;
  app.OnTiffSetting();
  EXPECT_EQ(StoredSetting("TIFFCOMP_B"), "0");
  EXPECT_EQ(StoredSetting("TIFFCOMP_G"), "1");
  EXPECT_EQ(StoredSetting("TIFFCOMP_C"), "1");
}

// Both keys hold 5 while the lists have two entries. Opening the dialog resets the bi-level index
// to 0, whereas the grey index stays 5 and selects nothing in the box.
TEST_F(TiffOptions, AnIndexPastTheListAndCancel) {
  StoreSetting("TIFFCOMP_B", "5");
  StoreSetting("TIFFCOMP_G", "5");
  // The whole settings file is compared, so the bi-level index that was reset on opening must not
  // reach it through Cancel either.
  const std::string before = Config();
  operator_.OnDialog(IDD_TIFF_SETTING, [&](automation::Dialog& d) {
    EXPECT_EQ(Choice(d), 0) << "the bi-level index starts over";
    EXPECT_TRUE(d.SelectTab(IDC_TIFF_TABS, 1));
    EXPECT_EQ(Choice(d), CB_ERR) << "the grey tab shows no choice";
    d.Click(IDCANCEL);
  });
  CTestApp app;
  app.OnTiffSetting();
  EXPECT_EQ(Config(), before) << "Cancel writes nothing";

  operator_.OnDialog(IDD_TIFF_SETTING, [&](automation::Dialog& d) {
    // The visit to the grey tab is what turns its 5 into -1: OK reads the box for the visible tab
    // only, and the box has no selection there. Had the first tab stayed in front, the 5 would
    // have been written back.
    EXPECT_TRUE(d.SelectTab(IDC_TIFF_TABS, 1));
    d.Click(IDOK);
  });
  app.OnTiffSetting();
  EXPECT_EQ(StoredSetting("TIFFCOMP_B"), "0");
  EXPECT_EQ(StoredSetting("TIFFCOMP_G"), "-1");
  EXPECT_EQ(CDlgComp().m_nCompG, 1) << "no choice reads back as uncompressed";
}

// The lists of every shipped language fill the box entry for entry.
TEST_F(TiffOptions, EveryShippedLanguageFillsTheLists) {
  app_testing::InEveryShippedLanguage([&](const std::string&) {
    // The list's entries as the text holds them: each ends with '|'.
    auto expected = [](int id) {
      std::vector<std::string> entries;
      std::string text = GetLangString(id);
      EXPECT_FALSE(text.empty());
      EXPECT_EQ(text.back(), '|');
      // Splits by hand and not with SplitListText, so that the dialog's lists are checked against
      // a second method. From "G4|None|" it takes G4, erases up to and including the bar, takes
      // None and stops when no bar is left.
      for (std::size_t bar; (bar = text.find('|')) != std::string::npos; text.erase(0, bar + 1))
        entries.push_back(text.substr(0, bar));
      return entries;
    };
    operator_.OnDialog(IDD_TIFF_SETTING, [&](automation::Dialog& d) {
      const std::vector<std::string> bilevel = Entries(d);
      EXPECT_EQ(bilevel, expected(205));
      EXPECT_EQ(bilevel.size(), 2u);
      EXPECT_TRUE(d.SelectTab(IDC_TIFF_TABS, 1));
      const std::vector<std::string> gray = Entries(d);
      EXPECT_EQ(gray, expected(206));
      EXPECT_EQ(gray.size(), 2u);
      for (const auto& entry : bilevel) EXPECT_FALSE(entry.empty());
      for (const auto& entry : gray) EXPECT_FALSE(entry.empty());
      d.Click(IDCANCEL);
    });
    // Only the bi-level and grey lists are read here, so the dialog is opened directly and no
    // colour scanner is set up.
    CDlgComp dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // The uncompressed-only and the JPEG-quality lists split the same way.
    for (int id : {207, 208}) {
      CStringArray entries;
      SplitListText(GetLangString(id), entries);
      std::vector<std::string> split;
      for (int i = 0; i < entries.GetSize(); ++i) split.push_back(entries[i].GetString());
      EXPECT_EQ(split, expected(id)) << id;
      // An empty entry made from the end of the text after the last bar would show here as 2 or 4.
      EXPECT_EQ(split.size(), id == 207 ? 1u : 3u);
    }
  });
}

// Every shipped language's texts fit their places, the tabs of a colour
// scanner's three kinds of page among them; the pictures are written as
// tiff-options-<language>.png.
TEST_F(TiffOptions, EveryLanguagesTextsFitTheirPlaces) {
  app_testing::InEveryShippedLanguage([&](const std::string& language) {
    // Lives outside the steps because they run inside OnTiffSetting, while the result is checked
    // after the dialog has closed.
    std::vector<int> cut;
    operator_.OnDialog(IDD_TIFF_SETTING, [&](automation::Dialog& d) {
      app_testing::DialogPicture(d.hwnd(), std::string("tiff-options-") + language + ".png");
      cut = app_testing::CutTexts(d.hwnd(), {IDC_TIFF_COMPRESSION_LABEL});
      d.Click(IDCANCEL);
    });
    CTestApp app;
    app.m_pScanner = new ColourScanner;
    app.OnTiffSetting();
    EXPECT_EQ(cut, std::vector<int>{});
  });
}

}  // namespace
