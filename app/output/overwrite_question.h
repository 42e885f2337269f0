// The question before a page file replaces an existing file: Yes, Yes to All
// (no further question until the caller asks again) or No.
#pragma once

#include <afx/dialog.h>

class CWConfDlg : public CDialog {
  DECLARE_DYNAMIC(CWConfDlg)

 public:
  // path: the file shown; ask_again: the caller's flag, cleared by Yes to All.
  CWConfDlg(const char* path, int* ask_again, CWnd* parent = nullptr);

  int m_nAnswer = 0;  // 1 Yes (or Yes to All), 0 No
  const char* m_pszFileName;
  int* m_pbAskAgain;

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

 private:
  void OnYesToAll();
  DECLARE_MESSAGE_MAP()
};

// 1 to go on writing the file at path, 0 when the user refused. Asks only
// while *ask_again is nonzero and something exists at the path.
int ConfirmOverwrite(const char* path, int* ask_again);
