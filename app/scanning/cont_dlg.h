// The continue dialog at the start and at the end of a batch run: go on or
// stop, and which feeder (one side or both) the next run uses.
#pragma once

#include <afx/dialog.h>

class CContDlg : public CDialog {
  DECLARE_DYNAMIC(CContDlg)

 public:
  explicit CContDlg(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;
  LRESULT OnPanelEvent(WPARAM action, LPARAM button);

  BOOL m_bStart = FALSE;        // the start of a batch (OK says so)
  BOOL m_bFeederFirst = FALSE;  // the first feeder entry is chosen

 private:
  DECLARE_MESSAGE_MAP()
};
