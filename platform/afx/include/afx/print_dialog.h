// CPrintDialog: the common dialog for choosing a printer, its settings and
// the pages to print; in setup mode only the printer.
//
// Headless its frame is a dialog window (template id AFX_IDD_PRINT or
// AFX_IDD_PRINTSETUP, class name the object's run-time class) with:
//   AFX_IDC_PRINT_PRINTER (1139, "ComboBox") the printers of the printer stand-in
//   AFX_IDC_PRINT_ALL (1056), AFX_IDC_PRINT_SELECTION (1057), AFX_IDC_PRINT_PAGES (1058)
//                         ("Button", radio) the range; selection and pages are
//                         disabled by PD_NOSELECTION and PD_NOPAGENUMS
//   AFX_IDC_PRINT_FROM (1152), AFX_IDC_PRINT_TO (1153), AFX_IDC_PRINT_COPIES (1154) ("Edit")
//   IDOK, IDCANCEL
// (setup mode has the printer box and the buttons only). OK gives the chosen
// printer's DEVMODE and DEVNAMES in new global blocks (the ones given are
// freed), the range, and with PD_RETURNDC a DC of that printer, which the
// caller deletes.
#pragma once

#include <afx/commdlg.h>
#include <afx/dialog.h>

inline constexpr UINT AFX_IDD_PRINT = 1538;
inline constexpr UINT AFX_IDD_PRINTSETUP = 1539;
inline constexpr int AFX_IDC_PRINT_ALL = 1056;
inline constexpr int AFX_IDC_PRINT_SELECTION = 1057;
inline constexpr int AFX_IDC_PRINT_PAGES = 1058;
inline constexpr int AFX_IDC_PRINT_PRINTER = 1139;
inline constexpr int AFX_IDC_PRINT_FROM = 1152;
inline constexpr int AFX_IDC_PRINT_TO = 1153;
inline constexpr int AFX_IDC_PRINT_COPIES = 1154;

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
  friend struct PrintDialogFrame;
  bool HandleFrameCommand(HWND frame, int id);
  bool Accept(HWND frame);
};
