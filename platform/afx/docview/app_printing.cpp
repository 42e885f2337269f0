// The application's printer selection, shared by the framework's print and
// setup dialogs.
#include <afx/win_app.h>

#include <afx/print_dialog.h>

void CWinApp::UpdatePrinterSelection(BOOL force_defaults) {
  if (m_hDevNames && !force_defaults) return;
  CPrintDialog defaults(TRUE);
  if (!defaults.GetDefaults()) return;  // no printer: the selection stays as it was
  if (m_hDevMode) ::GlobalFree(m_hDevMode);
  if (m_hDevNames) ::GlobalFree(m_hDevNames);
  m_hDevMode = defaults.m_pd.hDevMode;
  m_hDevNames = defaults.m_pd.hDevNames;
}

BOOL CWinApp::GetPrinterDeviceDefaults(PRINTDLGA* pd) {
  UpdatePrinterSelection(FALSE);
  if (!pd || !m_hDevNames) return FALSE;
  pd->hDevMode = m_hDevMode;
  pd->hDevNames = m_hDevNames;
  return TRUE;
}

INT_PTR CWinApp::DoPrintDialog(CPrintDialog* dialog) {
  UpdatePrinterSelection(FALSE);
  dialog->m_pd.hDevMode = m_hDevMode;
  dialog->m_pd.hDevNames = m_hDevNames;
  const INT_PTR result = dialog->DoModal();
  // On OK the dialog freed the blocks it was given and holds new ones; on
  // Cancel it holds ours still. Either way they are the selection now.
  m_hDevMode = dialog->m_pd.hDevMode;
  m_hDevNames = dialog->m_pd.hDevNames;
  return result;
}

void CWinApp::OnFilePrintSetup() {
  CPrintDialog setup(TRUE);
  DoPrintDialog(&setup);
}
