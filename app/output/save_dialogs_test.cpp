// The overwrite question, the name checks of the save dialogs and the
// file-settings dialog, answered by the operator as a user would.
#include "app/language/language_table.h"
#include "app/language/text_ids.h"
#include "app/output/dlg_file_save.h"
#include "app/output/file_setting_dialog.h"
#include "app/output/overwrite_question.h"
#include "app/output/page_writers.h"
#include "app/res/dialog_templates.h"
#include "app/res/program_resources.h"
#include "app/testing/app_test_environment.h"
#include "app/testing/dialog_picture.h"
#include "app/testing/icon_place.h"
#include "app/testing/output_test_support.h"

#include <afx/win_app.h>
#include <operator/operator.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace output_testing;

// Text and pattern alternate between the bars, so the order here numbers the types.
// m_ofn.nFilterIndex counts them from 1 (BMP is 3), while Select and SetChoices count from 0 (BMP
// is 2).
constexpr char kFilter[] = "TIFF Files (*.tif)|*.tif|JPEG Files (*.jpg)|*.jpg|BMP Files (*.bmp)|*.bmp||";

// Members are built in the order they are declared: env_ must stay ahead of out_, whose path is
// taken from env_.root().
class SaveDialogsTest : public ::testing::Test {
 protected:
  SaveDialogsTest() : out_(env_.root() / "out") {
    fs::create_directories(out_);
    // Text() reads from this table, so the expected messages follow the language files instead of
    // being spelled out in the tests.
    LoadLanguageTableFrom(SCANDESK_SOURCE_DIR "/app/language/files", "English", 16);
    RegisterProgramResources();
    op_.SetStrict(true);
  }
  std::string Path(const std::string& name) const { return (out_ / name).string(); }
  std::string Text(int number) const { return GetLangString(number); }

  app_testing::AppTestEnvironment env_;
  CWinApp app_{"Pagedesk for QX-335k/770k"};
  automation::Operator op_;
  fs::path out_;
};

// One ask_again variable runs through the steps, so each answer is tested in the state the
// previous one left. The order of the blocks matters: after Yes to All no question would come.
TEST_F(SaveDialogsTest, OverwriteAnswersDecideWhatHappensToTheFile) {
  TestPage page(16, 8, 8, 1);
  page.FillPattern();
  const std::string path = Path("page0001.tif");
  // What the batch does with a page: ask, then save or stop.
  auto save = [&](int* ask_again) {
    // A No returns before the writer is reached, which is why the earlier file must still be there
    // afterwards.
    if (!ConfirmOverwrite(path.c_str(), ask_again)) return false;
    return WriteTiffPageFile(page.record, path.c_str(), 1, 75, nullptr) == 0;
  };
  int ask_again = 1;

  // Nothing there yet: no question.
  EXPECT_TRUE(save(&ask_again));
  EXPECT_TRUE(op_.Shown().empty());
  // These bytes are the reference for the later steps. Comparing with them works because the same
  // page, compression and quality are written each time.
  const std::string saved = ReadFileText(path);

  // A text that cannot be mistaken for the saved page shows whether the file was replaced or left
  // alone.
  WriteFileText(path, "earlier");
  // The handler has to be in place before save() is called, because the modal question holds up
  // that call until it is answered.
  op_.OnDialog(IDD_OVERWRITE, [&](automation::Dialog& d) {
    EXPECT_EQ(d.info().caption, Text(kTextOverwriteCaption));
    EXPECT_EQ(d.Text(IDC_OVERWRITE_PATH), path);
    EXPECT_EQ(d.Text(IDC_OVERWRITE_QUESTION), Text(kTextOverwriteQuestion));
    EXPECT_EQ(d.Text(IDOK), Text(kTextOverwriteYes));
    EXPECT_EQ(d.Text(IDC_OVERWRITE_YES_TO_ALL), Text(kTextOverwriteYesToAll));
    EXPECT_EQ(d.Text(IDCANCEL), Text(kTextOverwriteNo));
    d.Click(IDCANCEL);
  });
  EXPECT_FALSE(save(&ask_again)) << "No";
  EXPECT_EQ(ReadFileText(path), "earlier");
  EXPECT_EQ(ask_again, 1);

  op_.OnDialog(IDD_OVERWRITE, [](automation::Dialog& d) { d.Click(IDOK); });
  EXPECT_TRUE(save(&ask_again)) << "Yes";
  EXPECT_EQ(ReadFileText(path), saved);
  EXPECT_EQ(ask_again, 1) << "Yes asks again next time";

  // The Yes above wrote the page, so the old text is put back; otherwise the comparison below
  // would pass without a new save.
  WriteFileText(path, "earlier");
  op_.OnDialog(IDD_OVERWRITE, [](automation::Dialog& d) { d.Click(IDC_OVERWRITE_YES_TO_ALL); });
  EXPECT_TRUE(save(&ask_again)) << "Yes to All";
  EXPECT_EQ(ReadFileText(path), saved);
  EXPECT_EQ(ask_again, 0);

  // From now on files are replaced without a question.
  WriteFileText(path, "earlier");
  // Counted just before the save, so that an unchanged count proves no question came. The three
  // are No, Yes and Yes to All.
  const std::size_t questions = op_.Shown().size();
  EXPECT_TRUE(save(&ask_again));
  EXPECT_EQ(ReadFileText(path), saved);
  EXPECT_EQ(op_.Shown().size(), questions);
  EXPECT_EQ(questions, 3u);

  // Escape is No.
  ask_again = 1;
  // The dialog is ended with IDCANCEL without a button being clicked. ask_again went back to 1
  // first, since at 0 the question would not appear.
  op_.OnDialog(IDD_OVERWRITE, [](automation::Dialog& d) { d.End(IDCANCEL); });
  EXPECT_EQ(ConfirmOverwrite(path.c_str(), &ask_again), 0);
}

// Types each name into the dialog and presses OK; the name is refused (the
// dialog stays open, the message box of the check is answered) until the last.
struct NameCase {
  std::string typed;
  std::string message;      // the box's text; empty: accepted
  std::string folder = {};  // the folder field, when not the start folder
};

// All names are tried in one run of the dialog: the handler loops over the cases while DoModal
// waits below. Mismatches are collected rather than asserted, so a caller comparing with an empty
// list sees every one of them with its name.
std::vector<std::string> TypeNames(CFileDialog& dialog, automation::Operator& op,
                                   const std::vector<NameCase>& cases) {
  std::vector<std::string> problems;
  op.OnDialog(AFX_IDD_FILESAVE, [&](automation::Dialog& d) {
    // Read once, before a case overwrites the field; each later case without its own folder goes
    // back to this one.
    const std::string start = d.Text(AFX_IDC_FILE_FOLDER);
    for (const NameCase& c : cases) {
      // The count tells a new box from an old one. Without it, a name accepted silently would be
      // charged with the message of the name before it.
      const std::size_t before = op.Shown().size();
      d.SetText(AFX_IDC_FILE_FOLDER, c.folder.empty() ? start : c.folder);
      d.SetText(AFX_IDC_FILE_NAME, c.typed);
      d.Click(IDOK);
      // Click returns after the checks have run, and an accepted name may have destroyed the
      // window by then, so the handle is tested first.
      const bool open = IsWindow(d.hwnd()) != FALSE;
      const auto shown = op.Shown();
      const std::string box = shown.size() > before ? shown.back().text : "";
      if (c.message.empty()) {
        // Accepted: no message, and the dialog ends with OK.
        if (!box.empty()) problems.push_back(c.typed + ": box \"" + box + "\"");
        // The dialog is over, so cases after an accepted one would never be typed. An accepted
        // name therefore has to come last.
        return;
      }
      if (!open || box != c.message) {
        problems.push_back(c.typed + ": open " + std::to_string(open) + ", box \"" + box + "\"");
      }
    }
    // Reached when no case expected acceptance; the dialog is still open and must be closed for
    // DoModal to return.
    d.Click(IDCANCEL);
  });
  // Answers the boxes that the name checks raise while the Click on OK above is still in progress.
  op.OnMessageBox("", [](automation::Dialog& box) { box.Click(IDOK); });
  const INT_PTR result = dialog.DoModal();
  // The last case decides how the dialog should end: IDOK if it expects no message, IDCANCEL if
  // every name is refused.
  const bool accepted = !cases.empty() && cases.back().message.empty();
  if (result != (accepted ? IDOK : IDCANCEL)) problems.push_back("ended with " + std::to_string(result));
  return problems;
}

TEST_F(SaveDialogsTest, TheSaveDialogsCheckTheName) {
  // The box shows the offending name, a line break and then the text. The message for a path that
  // is too long stands without a name.
  const std::string bad = "\n" + Text(kTextBadFileName);
  const std::string too_long = "\n" + Text(kTextFileNameTooLong);
  // The 55 letters reach 59 characters with ".tif", the longest name accepted. With "x.tif" they
  // make 60, which is refused.
  const std::string name59(55, 'n');
  // A folder that leaves room for a name of 10 characters within 200.
  const fs::path deep = out_ / std::string(200 - out_.string().size() - 12, 'd');
  // The folder must exist, or its names would be refused for the folder, as the "missing" case is,
  // before their length could count.
  fs::create_directories(deep);
  // Entries 0, 1 and 5 are picked by index for the second dialog below, so inserting or reordering
  // cases changes what that one checks.
  const std::vector<NameCase> cases = {
      {"one,comma.tif", "one,comma.tif" + bad},
      {"a,b;c.tif", "a,b;c.tif" + bad},
      {"sub\\x.tif", "sub\\x.tif" + bad},
      {"c:x.tif", "c:x.tif" + bad},
      {"sub/x.tif", "sub/x.tif" + bad},
      {name59 + "x.tif", name59 + "x.tif" + too_long},
      {"x.tif", (out_ / "missing").string() + bad, (out_ / "missing").string()},
      {"0123456789x", Text(kTextPathTooLong), deep.string()},
      {"0123456789", "", deep.string()},
  };
  // For example, if out_ has 50 characters, the folder name gets 138, and 50 + 1 + 138 is 189. A
  // separator and ten characters then make exactly 200, and the eleven-character name makes 201.
  ASSERT_EQ((deep / "0123456789").string().size(), 200u);
  DlgFileSave save(FALSE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kFilter);
  // m_ofn holds only the pointer; out_ belongs to the fixture and outlives the dialog.
  save.m_ofn.lpstrInitialDir = out_.c_str();
  EXPECT_EQ(TypeNames(save, op_, cases), std::vector<std::string>{});
  // The path comes back as typed, with no extension added although the TIFF type is selected.
  EXPECT_EQ(save.GetPathName(), (deep / "0123456789").string());

  // A name of 59 characters passes, also in the file-settings dialog, which
  // makes the same checks.
  CFileSettingDialog settings(FALSE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_ENABLETEMPLATE, kFilter);
  // The template name takes effect only together with OFN_ENABLETEMPLATE in the flags above.
  settings.m_ofn.lpTemplateName = MAKEINTRESOURCE(IDD_FILE_SETTINGS);
  settings.m_ofn.lpstrInitialDir = out_.c_str();
  EXPECT_EQ(TypeNames(settings, op_, {cases[0], cases[1], cases[5], {name59 + ".tif", ""}}),
            std::vector<std::string>{});
  EXPECT_EQ(settings.GetFileName(), name59 + ".tif");
}

TEST_F(SaveDialogsTest, TheMultiPageBoxFollowsTheFileType) {
  CFileSettingDialog dialog(FALSE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_ENABLETEMPLATE, kFilter);
  dialog.m_ofn.lpTemplateName = MAKEINTRESOURCE(IDD_FILE_SETTINGS);
  dialog.m_ofn.lpstrInitialDir = out_.c_str();
  // The filter index and the first argument of SetChoices below name the same type in two
  // countings, 3 and 2, and have to agree.
  dialog.m_ofn.nFilterIndex = 3;  // BMP
  CStringArray lists;
  lists.Add(GetLangString(kTextBilevelCompressionList));
  lists.Add(GetLangString(kTextGrayCompressionList));
  // The spaces around the item are deliberate: the selection below is expected to give
  // "Uncompressed" without them.
  lists.Add(" Uncompressed |  ");
  dialog.SetCompressionLists(lists);
  dialog.SetChoices(2, 0, 1, 0);  // the type counts from 0: BMP
  // Filled in the handler and compared once the dialog has closed; the states are those for BMP,
  // TIFF, JPEG and TIFF again.
  std::vector<bool> enabled;
  op_.OnDialog(AFX_IDD_FILESAVE, [&](automation::Dialog& d) {
    EXPECT_EQ(d.Text(IDC_FILE_MULTIPAGE), Text(kTextMultiPageCheck));
    EXPECT_FALSE(IsWindowVisible(d.Item(IDC_FILE_COMPRESSION))) << "the compression list stays hidden";
    EXPECT_FALSE(IsWindowVisible(d.Item(IDC_FILE_ROTATE)));
    enabled.push_back(d.IsEnabled(IDC_FILE_MULTIPAGE));  // BMP
    d.Select(AFX_IDC_FILE_TYPE, 0);
    enabled.push_back(d.IsEnabled(IDC_FILE_MULTIPAGE));  // TIFF
    // The check was set through SetChoices while the box was disabled for BMP, and it must survive
    // the change of type.
    EXPECT_EQ(SendMessageA(d.Item(IDC_FILE_MULTIPAGE), BM_GETCHECK, 0, 0), BST_CHECKED) << "keeps its check";
    d.Select(AFX_IDC_FILE_TYPE, 1);
    enabled.push_back(d.IsEnabled(IDC_FILE_MULTIPAGE));  // JPEG
    d.Select(AFX_IDC_FILE_TYPE, 0);
    enabled.push_back(d.IsEnabled(IDC_FILE_MULTIPAGE));
    // Cleared while TIFF has the box enabled, then the type goes back to BMP. The 0 expected below
    // thus shows that the state is read from the box and not from the 1 passed in.
    d.SetCheck(IDC_FILE_MULTIPAGE, false);
    d.Select(AFX_IDC_FILE_TYPE, 2);
    d.SetText(AFX_IDC_FILE_NAME, "cheque");
    d.Click(IDOK);
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(enabled, (std::vector<bool>{false, true, false, true}));
  // Starting from -1, a value that GetChoices leaves unset cannot pass for a valid one.
  int type = -1, compression = -1, multi_page = -1, rotate = -1;
  dialog.GetChoices(&type, &compression, &multi_page, &rotate);
  EXPECT_EQ(type, 2) << "the filter index less one";
  EXPECT_EQ(dialog.m_ofn.nFilterIndex, 3u);
  EXPECT_EQ(multi_page, 0);
  CString type_text, compression_text;
  ASSERT_TRUE(dialog.GetSelection(&type_text, &compression_text, &multi_page, &rotate));
  // Only the text part of the filter entry is given, without the pattern behind the bar.
  EXPECT_EQ(type_text, "BMP Files (*.bmp)");
  EXPECT_EQ(compression_text, "Uncompressed");
  EXPECT_EQ(dialog.GetPathName(), Path("cheque"));

  // Out of range: nothing is given.
  dialog.SetChoices(1, 2, 0, 0);  // the grey list has two items
  // The marker shows that a refused selection leaves the caller's text as it was.
  type_text = "unchanged";
  EXPECT_FALSE(dialog.GetSelection(&type_text, &compression_text, &multi_page, &rotate));
  EXPECT_EQ(type_text, "unchanged");
  // Types run from 0 to 2 here, so 3 is the first one past the end.
  dialog.SetChoices(3, 0, 0, 0);  // three types only
  EXPECT_FALSE(dialog.GetSelection(&type_text, &compression_text, &multi_page, &rotate));
}

TEST_F(SaveDialogsTest, AMultiPageStateOutsideZeroAndOneKeepsTheBoxDisabled) {
  CFileSettingDialog dialog(FALSE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_ENABLETEMPLATE, kFilter);
  dialog.m_ofn.lpTemplateName = MAKEINTRESOURCE(IDD_FILE_SETTINGS);
  dialog.m_ofn.lpstrInitialDir = out_.c_str();
  // The third argument is the multi-page state; 2 is neither off nor on.
  dialog.SetChoices(0, 0, 2, 0);
  std::vector<bool> enabled;
  op_.OnDialog(AFX_IDD_FILESAVE, [&](automation::Dialog& d) {
    enabled.push_back(d.IsEnabled(IDC_FILE_MULTIPAGE));
    // Going to JPEG and back to TIFF matters, because returning to TIFF is what enables the box
    // when the state is valid.
    d.Select(AFX_IDC_FILE_TYPE, 1);
    d.Select(AFX_IDC_FILE_TYPE, 0);
    enabled.push_back(d.IsEnabled(IDC_FILE_MULTIPAGE));
    d.Click(IDCANCEL);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(enabled, (std::vector<bool>{false, false}));
}

// Every shipped language's texts fit the overwrite question, shown with its
// warning icon; the pictures are written as overwrite-<language>.png.
TEST_F(SaveDialogsTest, EveryLanguagesTextsFitTheOverwriteQuestion) {
  const std::string path = Path("cheque-0001.tif");
  // The file has to exist, otherwise ConfirmOverwrite returns without a question and nothing is
  // measured.
  WriteFileText(path, "earlier");
  app_testing::InEveryShippedLanguage([&](const std::string& language) {
    std::vector<int> cut;
    int warning_missing = 0;
    // Measured inside the handler, while the window exists; the results go to locals that are
    // checked after the dialog has closed.
    op_.OnDialog(IDD_OVERWRITE, [&](automation::Dialog& d) {
      app_testing::DialogPicture(d.hwnd(), std::string("overwrite-") + language + ".png");
      cut =
          app_testing::CutTexts(d.hwnd(), {IDC_OVERWRITE_QUESTION, IDOK, IDC_OVERWRITE_YES_TO_ALL, IDCANCEL});
      warning_missing = app_testing::PixelsNotShowing(app_testing::IconPlacePicture(d.hwnd()), IDI_WARNING);
      d.Click(IDCANCEL);
    });
    int ask_again = 1;
    EXPECT_FALSE(ConfirmOverwrite(path.c_str(), &ask_again));
    EXPECT_EQ(cut, std::vector<int>{});
    EXPECT_EQ(warning_missing, 0) << "the warning icon is shown whole";
  });
  // The measure sees a question wrapped past the lines its box holds, a
  // word wider than the box, and a button's text that reaches its edge.
  for (const char* question :
       {"042,\"This file is already there, in the folder that you chose for the pages of this batch. Do you "
        "want to replace it with the page that was just scanned?\"",
        "042,\"Thisfilealreadyexists.Doyouwanttoreplaceitwiththepagejustscanned?\""}) {
    // Both rounds share the long replace-all text, so that button is cut each time, while the
    // short Yes and No must not be reported. Only the question differs: many words first, then one
    // unbroken word.
    env_.LoadTestLanguage(std::string(question) +
                          "\n110,\"&Yes\"\n111,\"Yes, replace &all of them\"\n112,\"&No\"\n");
    std::vector<int> cut;
    op_.OnDialog(IDD_OVERWRITE, [&](automation::Dialog& d) {
      cut =
          app_testing::CutTexts(d.hwnd(), {IDC_OVERWRITE_QUESTION, IDOK, IDC_OVERWRITE_YES_TO_ALL, IDCANCEL});
      d.Click(IDCANCEL);
    });
    int ask_again = 1;
    EXPECT_FALSE(ConfirmOverwrite(path.c_str(), &ask_again));
    EXPECT_EQ(cut, (std::vector<int>{IDC_OVERWRITE_QUESTION, IDC_OVERWRITE_YES_TO_ALL})) << question;
  }
}

// Every shipped language's texts fit the batch's file settings, shown in
// the save dialog; the pictures are written as file-settings-<language>.png.
TEST_F(SaveDialogsTest, EveryLanguagesTextsFitTheFileSettings) {
  app_testing::InEveryShippedLanguage([&](const std::string& language) {
    CFileSettingDialog dialog(FALSE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_ENABLETEMPLATE, kFilter);
    dialog.m_ofn.lpTemplateName = MAKEINTRESOURCE(IDD_FILE_SETTINGS);
    dialog.m_ofn.lpstrInitialDir = out_.c_str();
    // The title needs a variable of its own, since m_ofn keeps just a pointer to its characters
    // and reads it during DoModal.
    const CString title = GetLangString(kTextFileSettingsTitle);
    dialog.m_ofn.lpstrTitle = title;
    std::vector<int> cut;
    op_.OnDialog(AFX_IDD_FILESAVE, [&](automation::Dialog& d) {
      app_testing::DialogPicture(d.hwnd(), std::string("file-settings-") + language + ".png");
      // The check box comes from the template, which sits in a child window of the save dialog, so
      // the measure is given the box's parent instead of the dialog.
      cut = app_testing::CutTexts(GetParent(d.Item(IDC_FILE_MULTIPAGE)), {IDC_FILE_MULTIPAGE});
      d.Click(IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(cut, std::vector<int>{});
  });
}

// Plain TEST without the fixture: splitting needs neither the language table nor a dialog.
TEST(BarLists, SplitAtBarsAndTrim) {
  CStringArray items;
  // The two bars in a row enclose an empty item, which is kept so that later items do not move to
  // a lower index.
  SplitBarList(" a | b||c", items);
  ASSERT_EQ(items.GetSize(), 3);
  EXPECT_EQ(items[0], "a");
  EXPECT_EQ(items[1], "b");
  EXPECT_EQ(items[2], "");
  // A text without a bar gives no items at all, not one, and the three items from the call before
  // are removed.
  SplitBarList("no bar", items);
  EXPECT_EQ(items.GetSize(), 0);
}

}  // namespace
