/*
 * Lets the user edit the MICR options in a dialog and hands out the stored log path. The members
 * are a working copy: the constructor fills them, DoDataExchange moves them to and from the
 * controls, and OnOK passes them on through Options(). Which controls are enabled follows the
 * members, not the controls, so a click handler has to refresh the members first.
 */
#include "app/micr/micr_setting.h"

#include "app/application/test_app.h"
#include "app/helpers/string_helpers.h"
#include "app/language/dialog_texts.h"
#include "app/language/language_table.h"
#include "app/language/text_ids.h"
#include "app/res/dialog_ids.h"

#include <afx/file_dialog.h>

IMPLEMENT_DYNAMIC(CMicrSetting, CDialog)

BEGIN_MESSAGE_MAP(CMicrSetting, CDialog)
ON_BN_CLICKED(IDC_MICR_LOG_BROWSE, OnBrowse)
ON_BN_CLICKED(IDC_MICR_TO_FILE_NAME, OnFileNameClicked)
ON_BN_CLICKED(IDC_MICR_LOG, OnLogClicked)
END_MESSAGE_MAP()

CMicrSetting::CMicrSetting(CWnd* parent) : CDialog(IDD_MICR_SETTING, parent) {
  const MicrOptions options = ReadMicrOptions();
  m_bMicr2FileName = options.to_file_name ? TRUE : FALSE;
  m_bMicrLog = options.log ? TRUE : FALSE;
  m_bMicr2Tag = options.to_tag ? TRUE : FALSE;
  m_bMicrWPrefix = options.with_prefix ? TRUE : FALSE;
  m_strMicrLogFile = options.log_file.c_str();
}

MicrOptions CMicrSetting::Options() const {
  MicrOptions options;
  options.to_file_name = m_bMicr2FileName != FALSE;
  options.log = m_bMicrLog != FALSE;
  options.to_tag = m_bMicr2Tag != FALSE;
  options.with_prefix = m_bMicrWPrefix != FALSE;
  options.log_file = static_cast<const char*>(m_strMicrLogFile);
  return options;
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
  // The base call runs DoDataExchange, which puts the values loaded by the constructor into the
  // controls.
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
  // The click has changed only the check box; without this read the enabling below would use the
  // old value.
  UpdateData(TRUE);
  EnableDependentControls();
}

void CMicrSetting::OnLogClicked() {
  UpdateData(TRUE);
  EnableDependentControls();
}

void CMicrSetting::OnBrowse() {
  CString filter = GetLangString(kTextMicrLogFilterName);
  // The name and its pattern are separated by "|" and the list ends with "||", as in
  // "Name(*.csv)|*.csv||".
  filter += "(*.csv)|*.csv||";
  // FALSE makes this a save dialog, so a log that does not exist yet can be named; without
  // OFN_OVERWRITEPROMPT, picking an existing one raises no question.
  CFileDialog dialog(FALSE, "", "", OFN_HIDEREADONLY, filter, this);
  if (dialog.DoModal() != IDOK) return;
  m_strMicrLogFile = dialog.GetPathName();
  // Only this control is set: UpdateData(FALSE) would also reset the prefix and tag boxes, whose
  // clicks have no handler and may not be in the members yet.
  SetDlgItemText(IDC_MICR_LOG_FILE, m_strMicrLogFile);
}

void CMicrSetting::OnOK() {
  // Picks up typed text and unhandled clicks; if the exchange fails, nothing is stored and the
  // dialog stays open.
  if (!UpdateData(TRUE)) return;
  WriteMicrOptions(Options());
  EndDialog(IDOK);
}

// Reads the stored options, so a path chosen in an open dialog appears here only after OK.
int GetMicrLogFileName(char* buffer, std::size_t size) {
  CopyString(buffer, size, ReadMicrOptions().log_file.c_str());
  return 0;
}
