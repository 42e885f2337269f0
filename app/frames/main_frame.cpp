#include "app/frames/main_frame.h"

#include "app/application/test_app.h"
#include "app/language/language_table.h"
#include "app/language/text_ids.h"
#include "app/settings/product_names.h"

BEGIN_MESSAGE_MAP(CMainFrame, CWnd)
  ON_WM_CLOSE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CMainFrame::CMainFrame() {
  char language[16] = "none";
  CTestApp::ReadSetting("General Settings", "Language", "none", language, sizeof language);
  LoadLanguageTable(language, sizeof language);
}

CMainFrame::~CMainFrame() = default;

BOOL CMainFrame::LoadFrame(UINT, DWORD style) {
  return CreateEx(0, nullptr, GetProductTitle(), style, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                  nullptr, nullptr);
}

void CMainFrame::OnClose() {
  CTestApp* app = GetTestApp();
  if (app && app->m_bScanning) {
    ::MessageBoxA(m_hWnd, GetLangString(kTextCloseWhileScanning), app->m_pszAppName, MB_OK);
    return;
  }
  if (app && app->m_pScanner && app->m_pScanner->IsOpening()) return;
  CWnd::OnClose();
}

void CMainFrame::OnDestroy() {
  CWnd::OnDestroy();
  if (CScanner* scanner = GetAppScanner()) scanner->Close();
}

void CMainFrame::PostNcDestroy() {
  // The main window's end ends the program, as the framework's frames do.
  CWinApp* app = AfxGetApp();
  if (app && app->m_pMainWnd == this) {
    app->m_pMainWnd = nullptr;
    ::PostQuitMessage(0);
  }
  delete this;
}
