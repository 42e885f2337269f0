#include "app/printing/printing_dlg.h"

#include "app/language/language_table.h"
#include "app/language/text_ids.h"
#include "app/res/dialog_ids.h"

int g_bPrintAbort = 0;
HWND g_hPrintingDlg = nullptr;

PrintingDlg::PrintingDlg(CWnd* parent) : CDialog("PRINTINGDLG", parent) {
  Create("PRINTINGDLG", parent);
}

BOOL PrintingDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(GetLangString(kTextPrintingCaption));
  SetDlgItemText(IDC_PRINTING_MESSAGE, GetLangString(kTextPrintingMessage));
  SetDlgItemText(IDCANCEL, GetLangString(kTextPrintingCancel));
  return TRUE;
}

// The main window stays disabled until the print command has ended the job
// (the command enables it on every way out), so nothing can change the page
// list while the printer still takes the page being printed.
void PrintingDlg::OnCancel() {
  g_bPrintAbort = 1;
  g_hPrintingDlg = nullptr;
  DestroyWindow();
}

BOOL CALLBACK PrintAbortProc(HDC, int) {
  MSG msg;
  while (!g_bPrintAbort && ::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (g_hPrintingDlg && ::IsDialogMessageA(g_hPrintingDlg, &msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
  return !g_bPrintAbort;
}
