// The About command and its box.
#include "app/help/about_dlg.h"

#include "app/application/test_app.h"
#include "app/language/language_table.h"
#include "app/language/text_ids.h"
#include "app/res/dialog_ids.h"
#include "app/settings/product_names.h"

#include <win/resources.h>

#include <vector>

namespace {

// The year the notice line names.
constexpr char kBuildYear[] = "2018";

}  // namespace

IMPLEMENT_DYNAMIC(CAboutDlg, CDialog)

CAboutDlg::CAboutDlg(CWnd* parent) : CDialog(IDD_ABOUTBOX, parent) {}

// Works in steps and returns early when one fails, so the box opens in any case with as much as
// could be found. The caption comes first because it needs no version block. Returning TRUE leaves
// the initial focus to the dialog manager.
BOOL CAboutDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  const CString title = GetProductTitle();
  SetWindowText(title + " " + GetLangString(kTextAboutCaption));

  // Without a version block the two lines keep their template texts.
  char program[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameA(nullptr, program, MAX_PATH);
  // A length equal to the buffer's size means the path was cut, and a cut path would not name this
  // program.
  if (length == 0 || length >= MAX_PATH) return TRUE;
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeA(program, &handle);
  if (size == 0) return TRUE;
  // The queried value points into this block, which therefore has to live until the text is copied
  // into version_line.
  std::vector<char> block(size);
  if (!GetFileVersionInfoA(program, handle, size, block.data())) return TRUE;

  CString version_line = title + " Version ";
  void* value = nullptr;
  UINT value_length = 0;
  // The path names the string table for Japanese (0411) in Unicode (04b0). A block with only
  // another table, such as 040904b0, fails this lookup, and the line then ends after "Version ".
  if (VerQueryValueA(block.data(), "\\StringFileInfo\\041104b0\\FileVersion", &value, &value_length) &&
      value && value_length > 0) {
    version_line += static_cast<const char*>(value);
  }
  SetDlgItemText(IDC_ABOUT_VERSION, version_line);

  CString notice;
  notice.Format("Copyright (C) %s Tarsk Electronics Inc.", kBuildYear);
  SetDlgItemText(IDC_ABOUT_NOTICE, notice);
  return TRUE;
}

void CTestApp::OnAppAbout() {
  CAboutDlg dialog;
  dialog.DoModal();
}
