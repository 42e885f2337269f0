// CFileDialog: the common dialog for choosing files to open or a file to save.
//
// Headless it is a dialog like any other, answered by the operator. Its frame
// is a dialog window (template id AFX_IDD_FILEOPEN or AFX_IDD_FILESAVE for the
// operator, class name the object's run-time class) with these controls:
//   AFX_IDC_FILE_FOLDER  (1137, "Edit")     the folder shown, initially m_ofn.lpstrInitialDir
//   AFX_IDC_FILE_TYPE    (1136, "ComboBox") the filter descriptions; a choice sends CBN_SELCHANGE
//                                           to the frame's window procedure
//   AFX_IDC_FILE_NAME    (1152, "Edit")     the name typed: one name, a path, or with
//                                           OFN_ALLOWMULTISELECT several names in double quotes
//   IDOK, IDCANCEL       ("Button")
// The object's own window (m_hWnd) is a child dialog inside the frame, made
// from the program's template (OFN_ENABLETEMPLATE with m_ofn.lpTemplateName)
// or empty; its controls report to the object's message map, and GetParent()
// is the frame. OK asks before replacing an existing file (OFN_OVERWRITEPROMPT,
// save mode), then calls OnFileNameOK, which may keep the dialog open.
#pragma once

#include <afx/commdlg.h>
#include <afx/dialog.h>
#include <afx/position.h>

#include <string>
#include <vector>

inline constexpr UINT AFX_IDD_FILEOPEN = 1536;
inline constexpr UINT AFX_IDD_FILESAVE = 1537;
inline constexpr int AFX_IDC_FILE_TYPE = 1136;
inline constexpr int AFX_IDC_FILE_FOLDER = 1137;
inline constexpr int AFX_IDC_FILE_NAME = 1152;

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
  friend struct FileDialogFrame;
  // The frame's handling of OK, Cancel and the type box.
  bool HandleFrameCommand(HWND frame, int id, int code);
  enum class Accept { Refused, Accepted, Failed };
  Accept AcceptName(HWND frame);
  // The folder and the names typed (several only with multiple selection).
  void TypedNames(std::string* folder, std::vector<std::string>* names) const;
  HWND Frame() const;

  char file_name_[260] = {};
  char file_title_[260] = {};
  std::string filter_;  // the filter with its '|' made zeros
  std::string title_;
};
