#include "app/view/test_view.h"

#include "app/application/test_app.h"
#include "app/document/test_doc.h"

IMPLEMENT_DYNCREATE(CTestView, CScrollView)

BEGIN_MESSAGE_MAP(CTestView, CScrollView)
END_MESSAGE_MAP()

CTestView::CTestView() {
  OutputDebugStringA("CTestView Enter\n");
  OutputDebugStringA("CTestView Exit\n");
}

CTestView::~CTestView() = default;

CTestDoc* CTestView::GetDocument() const { return static_cast<CTestDoc*>(m_pDocument); }

void CTestView::OnDraw(CDC*) {}

void CTestView::OnInitialUpdate() {
  CScrollView::OnInitialUpdate();
  SetScrollSizes(MM_TEXT, SIZE{100, 100});
}

BOOL CTestView::PreTranslateMessage(MSG* msg) {
  const CTestApp* app = GetTestApp();
  HACCEL table = app ? app->m_hAccelTable : nullptr;
  if (table && ::TranslateAcceleratorA(m_hWnd, table, msg)) return TRUE;
  return CScrollView::PreTranslateMessage(msg);
}
