/*
 * Holds one print job's page limits and printer data in the PRINTDLG of a dialog object it owns,
 * so a choice made in that dialog is seen by the getters at once.
 */
#include <afx/print_info.h>

#include <afx/print_dialog.h>

CPrintInfo::CPrintInfo()
    : m_pPD(new CPrintDialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION)) {
  SetMinPage(1);
  SetMaxPage(0xFFFF);
  m_pPD->m_pd.nFromPage = 1;
  m_pPD->m_pd.nToPage = 0xFFFF;
}

CPrintInfo::~CPrintInfo() {
  // The DEVMODE and DEVNAMES are the application's selection; the DC is the job's.
  if (m_pPD->m_pd.hDC) ::DeleteDC(m_pPD->m_pd.hDC);
  delete m_pPD;
}

void CPrintInfo::SetMinPage(UINT page) {
  // Page numbers are kept in 16 bits: 65535 fits, 65536 becomes 0.
  m_pPD->m_pd.nMinPage = static_cast<WORD>(page);
}
void CPrintInfo::SetMaxPage(UINT page) {
  m_pPD->m_pd.nMaxPage = static_cast<WORD>(page);
}
UINT CPrintInfo::GetMinPage() const {
  return m_pPD->m_pd.nMinPage;
}
UINT CPrintInfo::GetMaxPage() const {
  return m_pPD->m_pd.nMaxPage;
}
UINT CPrintInfo::GetFromPage() const {
  return m_pPD->m_pd.nFromPage;
}
UINT CPrintInfo::GetToPage() const {
  return m_pPD->m_pd.nToPage;
}
