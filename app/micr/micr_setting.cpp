#include "app/micr/micr_setting.h"

#include "app/application/test_app.h"
#include "app/helpers/string_helpers.h"
#include "app/language/dialog_texts.h"
#include "app/language/language_table.h"
#include "app/language/text_ids.h"
#include "app/res/dialog_ids.h"

#include <afx/file_dialog.h>

#include <cstring>

namespace {

constexpr char kGeneral[] = "General Settings";

// Only the first 15 characters of a stored switch count; a key that cannot be
// read at all is off.
BOOL ReadSwitch(const char* key) {
  char value[16] = "FALSE";
  CTestApp::ReadSetting(kGeneral, key, "FALSE", value, sizeof value);
  return std::strcmp(value, "TRUE") == 0 ? TRUE : FALSE;
}

void WriteSwitch(const char* key, BOOL on) {
  CTestApp::WriteSetting(kGeneral, key, on ? "TRUE" : "FALSE");
}

}  // namespace

IMPLEMENT_DYNAMIC(CMicrSetting, CDialog)

BEGIN_MESSAGE_MAP(CMicrSetting, CDialog)
ON_BN_CLICKED(IDC_MICR_LOG_BROWSE, OnBrowse)
ON_BN_CLICKED(IDC_MICR_TO_FILE_NAME, OnFileNameClicked)
ON_BN_CLICKED(IDC_MICR_LOG, OnLogClicked)
END_MESSAGE_MAP()

CMicrSetting::CMicrSetting(CWnd* parent) : CDialog(IDD_MICR_SETTING, parent) {
  m_bMicr2FileName = ReadSwitch("MICR2FILENAME");
  m_bMicrLog = ReadSwitch("MICRLOG");
  m_bMicr2Tag = ReadSwitch("MICR2TAG");
  m_bMicrWPrefix = ReadSwitch("MICRWPREFIX");
  // "FALSE", also what a missing key reads as, means no log file.
  char path[MAX_PATH] = "FALSE";
  CTestApp::ReadSetting(kGeneral, "MICRLOGFILE", "FALSE", path, sizeof path);
  m_strMicrLogFile = std::strcmp(path, "FALSE") == 0 ? "" : path;
}

void CMicrSetting::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Check(dx, IDC_MICR_TO_FILE_NAME, m_bMicr2FileName);
  DDX_Check(dx, IDC_MICR_LOG, m_bMicrLog);
  DDX_Check(dx, IDC_MICR_WITH_PREFIX, m_bMicrWPrefix);
  DDX_Check(dx, IDC_MICR_TO_TAG, m_bMicr2Tag);
  DDX_Text(dx, IDC_MICR_LOG_FILE, m_strMicrLogFile);
}

BOOL CMicrSetting::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(GetLangString(kTextMicrSettingsCaption));
  SetDlgItemLangTexts(*this, {{IDC_MICR_TO_FILE_NAME, kTextMicrToFileName},
                              {IDC_MICR_WITH_PREFIX, kTextMicrWithPrefix},
                              {IDC_MICR_TO_TAG, kTextMicrToTag},
                              {IDC_MICR_LOG, kTextMicrLog},
                              {IDC_MICR_LOG_FILE_LABEL, kTextMicrLogFileLabel},
                              {IDC_MICR_LOG_BROWSE, kTextMicrBrowse},
                              {IDCANCEL, kTextButtonCancel}});
  EnableDependentControls();
  return TRUE;
}

// The prefix box only means something with names from the code line, the
// log file only with the log; their values are kept either way.
void CMicrSetting::EnableDependentControls() {
  GetDlgItem(IDC_MICR_WITH_PREFIX)->EnableWindow(m_bMicr2FileName ? TRUE : FALSE);
  GetDlgItem(IDC_MICR_LOG_FILE)->EnableWindow(m_bMicrLog ? TRUE : FALSE);
  GetDlgItem(IDC_MICR_LOG_BROWSE)->EnableWindow(m_bMicrLog ? TRUE : FALSE);
}

void CMicrSetting::OnFileNameClicked() {
  UpdateData(TRUE);
  EnableDependentControls();
}

void CMicrSetting::OnLogClicked() {
  UpdateData(TRUE);
  EnableDependentControls();
}

void CMicrSetting::OnBrowse() {
  CString filter = GetLangString(kTextMicrLogFilterName);
  filter += "(*.csv)|*.csv||";
  CFileDialog dialog(FALSE, "", "", OFN_HIDEREADONLY, filter, this);
  if (dialog.DoModal() != IDOK) return;
  m_strMicrLogFile = dialog.GetPathName();
  SetDlgItemText(IDC_MICR_LOG_FILE, m_strMicrLogFile);
}

void CMicrSetting::OnOK() {
  if (!UpdateData(TRUE)) return;
  WriteSwitch("MICR2FILENAME", m_bMicr2FileName);
  WriteSwitch("MICRLOG", m_bMicrLog);
  WriteSwitch("MICR2TAG", m_bMicr2Tag);
  WriteSwitch("MICRWPREFIX", m_bMicrWPrefix);
  CTestApp::WriteSetting(kGeneral, "MICRLOGFILE", m_strMicrLogFile);
  EndDialog(IDOK);
}

int GetMicrLogFileName(char* buffer, std::size_t size) {
  const CMicrSetting settings;
  CopyString(buffer, size, settings.m_strMicrLogFile);
  return 0;
}
