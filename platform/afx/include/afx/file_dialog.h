// CFileDialog: the common dialog for choosing files to open or a file to save,
// over GetOpenFileNameA and GetSaveFileNameA (see <win/commdlg.h> for the
// dialog's frame and its controls).
//
// The object's own window (m_hWnd) is the child dialog inside the frame, made
// from the program's template (OFN_ENABLETEMPLATE with m_ofn.lpTemplateName)
// or empty; its controls report to the object's message map, and GetParent()
// is the frame. The operator knows the frame by template id AFX_IDD_FILEOPEN
// or AFX_IDD_FILESAVE and by the object's run-time class name. OK calls
// OnFileNameOK, which may keep the dialog open.
#pragma once

#include <afx/dialog.h>
#include <afx/position.h>
#include <win/commdlg.h>

#include <string>
#include <vector>

inline constexpr UINT AFX_IDD_FILEOPEN = FILE_DIALOG_OPEN_TEMPLATE;
inline constexpr UINT AFX_IDD_FILESAVE = FILE_DIALOG_SAVE_TEMPLATE;
inline constexpr int AFX_IDC_FILE_TYPE = FILE_DIALOG_TYPE;
inline constexpr int AFX_IDC_FILE_FOLDER = FILE_DIALOG_FOLDER;
inline constexpr int AFX_IDC_FILE_NAME = FILE_DIALOG_NAME;

class CFileDialog : public CDialog {
  DECLARE_DYNAMIC(CFileDialog)

 public:
  // filter: "Description|pattern|...||". flags are added to OFN_EXPLORER.
  explicit CFileDialog(BOOL open_file_dialog, LPCSTR default_ext = nullptr, LPCSTR file_name = nullptr,
                       DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR filter = nullptr,
                       CWnd* parent = nullptr);

  OPENFILENAMEA m_ofn;
  BOOL m_bOpenFileDialog;

  // IDOK or IDCANCEL. IDCANCEL also when the dialog could not be made or the
  // name buffer was too small; CommDlgExtendedError then tells why
  // (CDERR_FINDRESFAILURE, CDERR_INITIALIZATION, FNERR_BUFFERTOOSMALL).
  INT_PTR DoModal() override;

  // While the dialog is open they describe the name typed; afterwards the
  // name chosen. With several files chosen, GetPathName is their folder.
  CString GetPathName() const;
  CString GetFileName() const;
  CString GetFileTitle() const;  // the name without its extension
  CString GetFileExt() const;    // the extension without its dot
  CString GetFolderPath() const;

  // The chosen files, one full path each.
  POSITION GetStartPosition() const;
  CString GetNextPathName(POSITION& pos) const;

 protected:
  // Called on OK with the name checked; nonzero refuses it and keeps the
  // dialog open.
  virtual BOOL OnFileNameOK();

 private:
  // The hook of the Windows dialog: takes the child dialog and passes its
  // initialisation and the name check to this object.
  static UINT_PTR CALLBACK Hook(HWND child, UINT message, WPARAM wParam, LPARAM lParam);
  // A text the open dialog's frame answers (CDM_GETSPEC ...).
  CString FrameText(UINT query) const;

  char file_name_[260] = {};
  char file_title_[260] = {};
  std::string filter_;  // the filter with its '|' made zeros
  std::string title_;
};
