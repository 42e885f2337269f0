// CMicrSetting: the MICR settings dialog over the five MICR settings
// (micr_options.h). Constructing it loads them from config.ini; only the
// dialog's OK stores them. The program's other readers use ReadMicrOptions.
#pragma once

#include "app/micr/micr_options.h"

#include <afx/cstring.h>
#include <afx/dialog.h>

#include <cstddef>

class CMicrSetting : public CDialog {
  DECLARE_DYNAMIC(CMicrSetting)

 public:
  explicit CMicrSetting(CWnd* parent = nullptr);

  // The settings the members hold.
  MicrOptions Options() const;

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
