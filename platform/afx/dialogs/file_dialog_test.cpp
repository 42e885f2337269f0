/*
 * Runs CFileDialog against a scripted user. Answers are registered with the Operator before
 * DoModal, which returns once a handler has closed the dialog or the call has failed; the checks
 * then compare the getters, m_ofn and the recorded callbacks. SettingsFileDialog adds a child
 * template, a message map and a replaced frame procedure, so events are observed both in the child
 * and in the frame. Each test has its own temporary folder.
 */
#include <afx/file_dialog.h>
#include <operator/operator.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The same id registers the template in SetUp and names it in SettingsFileDialog's m_ofn.
constexpr UINT kMultiPageTemplate = 9139;
constexpr int kMultiPageCheck = 1041;
constexpr int kCompressionCombo = 1049;
// Three pairs of label and pattern, so the type box has three entries, with BMP at index 2.
constexpr char kFilter[] = "TIFF Files (*.tif)|*.tif|JPEG Files (*.jpg)|*.jpg|BMP Files (*.bmp)|*.bmp||";

class TempFolder {
 public:
  TempFolder() {
    // mkdtemp writes the unique name over the X's, so this must be a writable array.
    char pattern[] = "/tmp/scandesk-filedlg-XXXXXX";
    path_ = mkdtemp(pattern);
  }
  ~TempFolder() { std::filesystem::remove_all(path_); }
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// The batch file-settings dialog's shape: a save dialog with a child template
// whose check box the program handles, following the type box through the
// frame's window procedure, and refusing some names.
class SettingsFileDialog : public CFileDialog {
  DECLARE_DYNAMIC(SettingsFileDialog)

 public:
  SettingsFileDialog()
      : CFileDialog(FALSE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_ENABLETEMPLATE, kFilter) {
    m_ofn.lpTemplateName = MAKEINTRESOURCE(kMultiPageTemplate);
  }
  // Static because FrameProc receives no object; the values outlive a dialog, so a test clears
  // them first.
  static std::vector<int> type_changes;
  int multi_page = 0;
  int multi_page_clicks = 0;
  std::vector<std::string> names_checked;
  // Holds the full path that GetPathName gave during the latest check, not only a folder.
  std::string folder_in_check;

 protected:
  BOOL OnInitDialog() override {
    CFileDialog::OnInitDialog();
    CheckDlgButton(kMultiPageCheck, BST_UNCHECKED);
    // The frame already exists here as the child's parent. Its former procedure is kept because
    // FrameProc forwards each message to it.
    old_frame_proc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
        GetParent()->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SettingsFileDialog::FrameProc)));
    return TRUE;
  }
  void DoDataExchange(CDataExchange* dx) override { DDX_Check(dx, kMultiPageCheck, multi_page); }
  BOOL OnFileNameOK() override {
    const std::string name = GetFileName().str();
    names_checked.push_back(name);
    folder_in_check = GetPathName().str();
    // TRUE refuses the name: a comma does so anywhere, and so does length, with 59 characters
    // passing and 60 refused.
    return name.find(',') != std::string::npos || name.size() >= 60;
  }
  void OnMultiPage() {
    ++multi_page_clicks;
    // Brings the box's new state into multi_page by way of DoDataExchange.
    UpdateData(TRUE);
  }
  static LRESULT CALLBACK FrameProc(HWND frame, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_COMMAND && HIWORD(w) == CBN_SELCHANGE && LOWORD(w) == 1136) {
      // The notification carries the combo box in lParam, and its selection has already moved when
      // CBN_SELCHANGE arrives.
      type_changes.push_back(static_cast<int>(SendMessageA(reinterpret_cast<HWND>(l), CB_GETCURSEL, 0, 0)));
    }
    return CallWindowProcA(old_frame_proc, frame, m, w, l);
  }
  static WNDPROC old_frame_proc;
  DECLARE_MESSAGE_MAP()
};

std::vector<int> SettingsFileDialog::type_changes;
WNDPROC SettingsFileDialog::old_frame_proc = nullptr;
IMPLEMENT_DYNAMIC(SettingsFileDialog, CFileDialog)
BEGIN_MESSAGE_MAP(SettingsFileDialog, CFileDialog)
ON_CONTROL(BN_CLICKED, kMultiPageCheck, OnMultiPage)
END_MESSAGE_MAP()

class FileDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    // A child template, since the file dialog places it inside its own frame. The check box is
    // enabled and can be clicked; the combo box is disabled.
    winres::RegisterDialogTemplate(
        DialogTemplate{kMultiPageTemplate,
                       nullptr,
                       "",
                       WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | DS_3DLOOK | DS_CONTROL,
                       0,
                       {0, 0, 282, 27},
                       "MS Shell Dlg",
                       9,
                       {{kCompressionCombo, "ComboBox", CBS_DROPDOWNLIST | WS_DISABLED, {60, 2, 100, 60}, ""},
                        {kMultiPageCheck,
                         "Button",
                         BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE,
                         {60, 14, 100, 10},
                         "Multi-page"}}});
    op.SetStrict(true);
  }
  automation::Operator op;
  TempFolder folder;
};

TEST_F(FileDialogTest, SaveWithChildTemplateFilterTypeChangeAndARefusedName) {
  SettingsFileDialog::type_changes.clear();
  SettingsFileDialog dialog;
  // nFilterIndex counts from one and the box from zero: 1 here shows as selection 0, and picking
  // entry 2 comes back as 3.
  dialog.m_ofn.nFilterIndex = 1;
  dialog.m_ofn.lpstrInitialDir = folder.path().c_str();
  dialog.m_ofn.lpstrTitle = "Batch file settings";
  bool stayed_open = false;
  op.OnDialog(AFX_IDD_FILESAVE, [&](automation::Dialog& d) {
    EXPECT_EQ(d.info().caption, "Batch file settings");
    EXPECT_EQ(d.Text(AFX_IDC_FILE_FOLDER), folder.path());
    EXPECT_EQ(d.Send(AFX_IDC_FILE_TYPE, CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(d.Send(AFX_IDC_FILE_TYPE, CB_GETCURSEL, 0, 0), 0);
    EXPECT_TRUE(d.Select(AFX_IDC_FILE_TYPE, 2));
    EXPECT_TRUE(d.Click(kMultiPageCheck)) << "a control of the program's template";
    // The comma makes OnFileNameOK return TRUE, so the first OK must leave the window alive; the
    // second name passes and closes it.
    d.SetText(AFX_IDC_FILE_NAME, "bad,name");
    d.Click(IDOK);
    stayed_open = IsWindow(d.hwnd());
    d.SetText(AFX_IDC_FILE_NAME, "batch.bmp");
    d.Click(IDOK);
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(stayed_open) << "OnFileNameOK refused the first name";
  EXPECT_EQ(SettingsFileDialog::type_changes, std::vector<int>{2})
      << "the frame's procedure heard the type box";
  EXPECT_EQ(dialog.m_ofn.nFilterIndex, 3u);
  EXPECT_EQ(dialog.multi_page_clicks, 1);
  EXPECT_EQ(dialog.multi_page, 1);
  EXPECT_EQ(dialog.names_checked, (std::vector<std::string>{"bad,name", "batch.bmp"}));
  EXPECT_EQ(dialog.folder_in_check, folder.File("batch.bmp")) << "GetPathName while the dialog is open";
  // The window is gone by now, so these getters read the buffers in m_ofn instead of asking the
  // frame.
  EXPECT_EQ(dialog.GetPathName(), folder.File("batch.bmp"));
  EXPECT_EQ(dialog.GetFileName(), "batch.bmp");
  EXPECT_EQ(dialog.GetFileTitle(), "batch");
  EXPECT_EQ(dialog.GetFileExt(), "bmp");
  EXPECT_EQ(dialog.m_hWnd, nullptr);
  auto shown = op.Shown();
  ASSERT_EQ(shown.size(), 1u);
  // Hook takes this name from the runtime class, so a derived dialog needs its own
  // IMPLEMENT_DYNAMIC to be told apart.
  EXPECT_EQ(shown[0].class_name, "SettingsFileDialog");
}

TEST_F(FileDialogTest, SaveAsksBeforeReplacingAnExistingFile) {
  std::ofstream(folder.File("page.tif")) << "x";
  CFileDialog dialog(FALSE, "tif", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kFilter);
  dialog.m_ofn.lpstrInitialDir = folder.path().c_str();
  // Counts the prompts: the first is answered No, which returns to the dialog, and the second Yes,
  // which lets the second OK finish. Hence the total of 2.
  int asked = 0;
  op.OnMessageBox("page.tif already exists.",
                  [&](automation::Dialog& box) { box.Click(++asked == 1 ? IDNO : IDYES); });
  op.OnDialog(AFX_IDD_FILESAVE, [&](automation::Dialog& d) {
    d.SetText(AFX_IDC_FILE_NAME, "page");  // the default extension is added
    d.Click(IDOK);
    EXPECT_TRUE(IsWindow(d.hwnd())) << "No keeps the dialog open";
    d.Click(IDOK);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(dialog.GetPathName(), folder.File("page.tif"));
}

TEST_F(FileDialogTest, OpenReturnsEveryChosenPath) {
  const std::string typed[] = {"\"b.tif\" \"a page.bmp\"", "one.jpg"};
  const std::vector<std::string> expected[] = {{folder.File("b.tif"), folder.File("a page.bmp")},
                                               {folder.File("one.jpg")}};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(typed[i]);
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_HIDEREADONLY,
                       kFilter);
    // Replaces the object's own buffer to make room for many names. It must outlive the getters
    // below, which read it through lpstrFile, and its zeros mean no name is proposed.
    std::vector<char> names(260000, '\0');
    dialog.m_ofn.lpstrFile = names.data();
    dialog.m_ofn.nMaxFile = static_cast<DWORD>(names.size());
    dialog.m_ofn.lpstrInitialDir = folder.path().c_str();
    op.OnDialog(AFX_IDD_FILEOPEN, [&](automation::Dialog& d) {
      d.SetText(AFX_IDC_FILE_NAME, typed[i]);
      d.Click(IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    std::vector<std::string> paths;
    // There is no step expression because GetNextPathName advances pos itself and nulls it after
    // the last name.
    for (POSITION pos = dialog.GetStartPosition(); pos;) paths.push_back(dialog.GetNextPathName(pos).str());
    EXPECT_EQ(paths, expected[i]);
    // With two files a zero follows the folder in the buffer, so reading it as one string yields
    // the folder alone.
    EXPECT_EQ(dialog.GetPathName(), i == 0 ? folder.path() : folder.File("one.jpg"))
        << "several files: their folder";
  }
}

TEST_F(FileDialogTest, TooSmallABufferOrAMissingTemplateEndsWithCancelAndTheReason) {
  CFileDialog open(TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT, kFilter);
  // Too small even for the folder, whose path has 28 characters, before any name is added.
  char small[16] = {};
  open.m_ofn.lpstrFile = small;
  open.m_ofn.nMaxFile = sizeof small;
  open.m_ofn.lpstrInitialDir = folder.path().c_str();
  op.OnDialog(AFX_IDD_FILEOPEN, [](automation::Dialog& d) {
    d.SetText(AFX_IDC_FILE_NAME, "\"first-long-name.tif\" \"second.tif\"");
    d.Click(IDOK);
  });
  EXPECT_EQ(open.DoModal(), IDCANCEL);
  // Read before the next dialog call, which sets the error anew.
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));

  CFileDialog save(FALSE, nullptr, nullptr, OFN_ENABLETEMPLATE, kFilter);
  // No template is registered under this id here, so the call fails before a window appears and
  // Shown still counts one dialog.
  save.m_ofn.lpTemplateName = MAKEINTRESOURCE(4711);
  EXPECT_EQ(save.DoModal(), IDCANCEL);
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_FINDRESFAILURE));
  EXPECT_EQ(op.Shown().size(), 1u) << "only the open dialog was shown";
}

}  // namespace
