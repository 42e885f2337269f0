// PrintingDlg: the modeless progress box of a print job. Its Cancel button
// asks the job to stop; the abort procedure, which the printer calls while it
// takes each page, pumps the thread's messages so the button works and tells
// the printer to abort once it was pressed.
#pragma once

#include <afx/afx.h>

class PrintingDlg : public CDialog {
 public:
  // Creates the box at once, owned by parent's top-level window.
  explicit PrintingDlg(CWnd* parent);

  BOOL OnInitDialog() override;
  // Sets the abort flag and closes the box.
  void OnCancel() override;
};

// The job's abort flag (1 once Cancel was pressed) and the progress box the
// abort procedure hands its messages to.
extern int g_bPrintAbort;
extern HWND g_hPrintingDlg;

// The printer DC's abort procedure: nonzero to go on, 0 to abort.
BOOL CALLBACK PrintAbortProc(HDC hdc, int code);
