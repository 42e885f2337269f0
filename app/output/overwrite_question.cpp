/*
 * Asks before an existing file is replaced and turns the answer into 1 or 0. ConfirmOverwrite
 * returns at once when there is nothing to ask; otherwise it runs the dialog, whose button
 * handlers store the answer in m_nAnswer before closing, and reads it after DoModal. Yes to All
 * also clears the caller's flag, so later calls with that flag go on without a box.
 */
#include "app/output/overwrite_question.h"

#include "app/language/dialog_texts.h"
#include "app/language/language_table.h"
#include "app/language/text_ids.h"
#include "app/res/dialog_templates.h"

#include <windows.h>

IMPLEMENT_DYNAMIC(CWConfDlg, CDialog)

BEGIN_MESSAGE_MAP(CWConfDlg, CDialog)
ON_CONTROL(BN_CLICKED, IDC_OVERWRITE_YES_TO_ALL, OnYesToAll)
END_MESSAGE_MAP()

CWConfDlg::CWConfDlg(const char* path, int* ask_again, CWnd* parent)
    : CDialog(IDD_OVERWRITE, parent), m_pszFileName(path), m_pbAskAgain(ask_again) {}

BOOL CWConfDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(GetLangString(kTextOverwriteCaption));
  // The path replaces whatever the edit holds, with the caret scrolled to.
  SendDlgItemMessage(IDC_OVERWRITE_PATH, EM_SETSEL, 0, -1);
  SendDlgItemMessage(IDC_OVERWRITE_PATH, EM_SCROLLCARET);
  SendDlgItemMessage(IDC_OVERWRITE_PATH, EM_REPLACESEL, FALSE,
                     reinterpret_cast<LPARAM>(m_pszFileName ? m_pszFileName : ""));
  SetDlgItemLangTexts(*this, {{IDC_OVERWRITE_QUESTION, kTextOverwriteQuestion},
                              {IDOK, kTextOverwriteYes},
                              {IDC_OVERWRITE_YES_TO_ALL, kTextOverwriteYesToAll},
                              {IDCANCEL, kTextOverwriteNo}});
  return TRUE;
}

void CWConfDlg::OnOK() {
  m_nAnswer = 1;
  CDialog::OnOK();
}

void CWConfDlg::OnYesToAll() {
  m_nAnswer = 1;
  if (m_pbAskAgain) *m_pbAskAgain = 0;
  EndDialog(IDOK);
}

// No, Escape and closing the box.
void CWConfDlg::OnCancel() {
  m_nAnswer = 0;
  CDialog::OnCancel();
}

int ConfirmOverwrite(const char* path, int* ask_again) {
  // A null ask_again also means going on without a question.
  if (!ask_again || *ask_again == 0 || !PathFileExistsA(path)) return 1;
  CWConfDlg dialog(path, ask_again);
  dialog.DoModal();
  // If the box cannot be opened, the initial 0 stands and counts as a refusal.
  return dialog.m_nAnswer;
}
