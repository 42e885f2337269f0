// Handing a freshly scanned page to the page window whose turn it is, and
// labelling it there with its code line.
#include "app/application/test_app.h"
#include "app/document/test_doc.h"
#include "app/frames/main_frame.h"
#include "app/micr/micr_conf.h"

int CTestApp::NextViewIndex() const {
  const int count = m_Windows.m_nViewCount;
  return count > 0 ? m_Output.m_OutputName.m_nWindowCounter % count : 0;
}

int CTestApp::ShowPageInNextView(const PageRecord* record, const char* title) {
  const int window = NextViewIndex();
  if (m_Windows.m_nViewCount > 1) {
    if (auto* frame = DYNAMIC_DOWNCAST(CMainFrame, AfxGetMainWnd())) frame->ActivateChild(window);
  }
  CTestDoc* document = window >= 0 && window < 4 ? m_Windows.m_pPageDocs[window] : nullptr;
  if (!document) return -1;
  return document->SetPageImage(title, record);
}

void CTestApp::SetPageTitle(const MicrText* code_line) {
  if (!code_line) return;
  const int window = NextViewIndex();
  if (CTestDoc* document = window >= 0 && window < 4 ? m_Windows.m_pPageDocs[window] : nullptr) {
    document->SetLabel(code_line->text);
  }
  if (m_Review.m_pMicrConf) m_Review.m_pMicrConf->SetCode(code_line->text);
}
