// Which of the application's commands the user can choose: most wait while a
// scan runs or the MICR review is open (busy), some also need pages.
#include "app/application/test_app.h"

#include "app/micr/micr_options.h"

bool CTestApp::IsBusy() const {
  return m_Scan.m_bScanning || m_Review.m_pMicrConf;
}

void CTestApp::OnUpdateIdle(CCmdUI* cmd) {
  cmd->Enable(!IsBusy());
}

void CTestApp::OnUpdateNotScanning(CCmdUI* cmd) {
  cmd->Enable(!m_Scan.m_bScanning);
}

void CTestApp::OnUpdateNeedsPages(CCmdUI* cmd) {
  cmd->Enable(!IsBusy() && m_Scan.m_nPageCount != 0);
}

void CTestApp::OnUpdateCancelScan(CCmdUI* cmd) {
  cmd->Enable(m_Scan.m_bScanning != 0);
}

void CTestApp::OnUpdateMicrConfirm(CCmdUI* cmd) {
  if (m_Review.m_pMicrConf) {
    cmd->Enable(!m_Scan.m_bScanning);
    cmd->SetCheck(1);
    return;
  }
  cmd->SetCheck(0);
  // Never while a scan runs: the review empties the code lines a batch is
  // still adding to and changes the windows it fills.
  if (m_Scan.m_bScanning) {
    cmd->Enable(FALSE);
    return;
  }
  // The review needs pages and a use of the code line to review.
  cmd->Enable(m_Scan.FileArray.GetSize() != 0 && ReadMicrOptions().UsesCodeLine());
}
