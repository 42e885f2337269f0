// CMicrSetting: the MICR settings dialog, and the reader of the five MICR
// settings for the whole program. Constructing it reads the settings afresh
// from config.ini; readers construct it without a parent, never show it and
// read its members. Only the dialog's OK writes them.
//   "MICR2FILENAME"  page files are named by their code line
//   "MICRWPREFIX"    such a name keeps the user's name prefix in front
//   "MICR2TAG"       the code line goes into the TIFF description tag
//   "MICRLOG"        the MICR log is kept
//   "MICRLOGFILE"    the log's path (empty: none)
// A switch is on only when its stored value is exactly "TRUE".
#pragma once

#include <afx/cstring.h>
#include <afx/dialog.h>

#include <cstddef>

class CMicrSetting : public CDialog {
  DECLARE_DYNAMIC(CMicrSetting)

 public:
  explicit CMicrSetting(CWnd* parent = nullptr);

  BOOL m_bMicr2FileName = FALSE;
  BOOL m_bMicrLog = FALSE;
  BOOL m_bMicrWPrefix = FALSE;
  BOOL m_bMicr2Tag = FALSE;
  CString m_strMicrLogFile;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

  void OnBrowse();
  void OnFileNameClicked();
  void OnLogClicked();

 private:
  void EnableDependentControls();
  DECLARE_MESSAGE_MAP()
};

// The MICR log's path (empty when there is none) into buffer; returns 0.
int GetMicrLogFileName(char* buffer, std::size_t size);
