// CAboutDlg: the About box, with the product's name and the program's file
// version read from its version block.
#pragma once

#include <afx/dialog.h>

class CAboutDlg : public CDialog {
  DECLARE_DYNAMIC(CAboutDlg)

 public:
  explicit CAboutDlg(CWnd* parent = nullptr);

 protected:
  BOOL OnInitDialog() override;
};
