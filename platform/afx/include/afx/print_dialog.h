// CPrintDialog: the common dialog for choosing a printer, its settings and
// the pages to print; in setup mode only the printer. It runs PrintDlgA on
// m_pd (see <win/commdlg.h> for the dialog's frame and its controls); the
// operator knows the frame by template id AFX_IDD_PRINT or AFX_IDD_PRINTSETUP
// and by the object's run-time class name.
#pragma once

#include <afx/dialog.h>
#include <win/commdlg.h>

inline constexpr UINT AFX_IDD_PRINT = PRINT_DIALOG_TEMPLATE;
inline constexpr UINT AFX_IDD_PRINTSETUP = PRINT_DIALOG_SETUP_TEMPLATE;
inline constexpr int AFX_IDC_PRINT_ALL = PRINT_DIALOG_ALL;
inline constexpr int AFX_IDC_PRINT_SELECTION = PRINT_DIALOG_SELECTION;
inline constexpr int AFX_IDC_PRINT_PAGES = PRINT_DIALOG_PAGES;
inline constexpr int AFX_IDC_PRINT_PRINTER = PRINT_DIALOG_PRINTER;
inline constexpr int AFX_IDC_PRINT_FROM = PRINT_DIALOG_FROM;
inline constexpr int AFX_IDC_PRINT_TO = PRINT_DIALOG_TO;
inline constexpr int AFX_IDC_PRINT_COPIES = PRINT_DIALOG_COPIES;

class CPrintDialog : public CDialog {
  DECLARE_DYNAMIC(CPrintDialog)

 public:
  explicit CPrintDialog(BOOL print_setup_only,
                        DWORD flags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE |
                                      PD_NOSELECTION,
                        CWnd* parent = nullptr);

  PRINTDLGA m_pd;

  // IDOK or IDCANCEL (also when the dialog could not be made, or no printer
  // is there: CommDlgExtendedError tells why).
  INT_PTR DoModal() override;
  // The default printer's DEVMODE and DEVNAMES without showing anything (and
  // its DC with PD_RETURNDC). FALSE when there is no printer, or when the
  // blocks are already set (CommDlgExtendedError tells which).
  BOOL GetDefaults();

  HDC GetPrinterDC() const;  // m_pd.hDC
  HDC CreatePrinterDC();     // a new DC for the chosen printer, also kept in m_pd.hDC
  int GetCopies() const;
  BOOL GetCollate() const;
  BOOL PrintAll() const;
  BOOL PrintRange() const;
  BOOL PrintSelection() const;
  int GetFromPage() const;
  int GetToPage() const;
  LPDEVMODEA GetDevMode() const;  // locked; valid while m_pd.hDevMode lives
  CString GetDriverName() const;
  CString GetDeviceName() const;
  CString GetPortName() const;

 private:
  // The hook of the Windows dialog: names the dialog for the operator.
  static UINT_PTR CALLBACK Hook(HWND frame, UINT message, WPARAM wParam, LPARAM lParam);
};
