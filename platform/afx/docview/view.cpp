#include <afx/view.h>

#include <afx/document.h>
#include <afx/frame_wnd.h>

IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_PAINT()
ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdateMessage)
END_MESSAGE_MAP()

CView::~CView() {
  if (m_pDocument) m_pDocument->RemoveView(this);
}

namespace {

// Views erase to the window colour before they draw, so what a scroll or a
// smaller picture uncovers does not keep the last paint.
const char* ViewClassName() {
  static const bool registered = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &CWnd::AfxWndProc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
    wc.lpszClassName = "AfxFrameOrView";
    return ::RegisterClassA(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  }();
  return registered ? "AfxFrameOrView" : nullptr;
}

}  // namespace

BOOL CView::PreCreateWindow(CREATESTRUCTA& cs) {
  cs.style |= WS_CLIPSIBLINGS;
  if (!cs.lpszClass) cs.lpszClass = ViewClassName();
  return CWnd::PreCreateWindow(cs);
}

int CView::OnCreate(LPCREATESTRUCTA cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  auto* context = static_cast<CCreateContext*>(cs->lpCreateParams);
  if (context && context->m_pCurrentDoc) context->m_pCurrentDoc->AddView(this);
  return 0;
}

void CView::OnDestroy() {
  if (CFrameWnd* frame = GetParentFrame()) {
    if (frame->GetActiveView() == this) frame->SetActiveView(nullptr, FALSE);
  }
  Default();
}

LRESULT CView::OnInitialUpdateMessage(WPARAM, LPARAM) {
  OnInitialUpdate();
  return 0;
}

void CView::OnInitialUpdate() {
  OnUpdate(nullptr, 0, nullptr);
}

void CView::OnUpdate(CView* sender, LPARAM, CObject*) {
  if (sender != this) Invalidate(TRUE);
}

void CView::OnActivateView(BOOL activate, CView* activated, CView*) {
  if (activate && activated == this && m_hWnd && ::GetFocus() != m_hWnd) SetFocus();
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The view first, then its document.
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CView::OnCommand(WPARAM wParam, LPARAM lParam) {
  CFrameWnd* top = lParam == 0 ? GetTopLevelFrame() : nullptr;
  if (!top) return CWnd::OnCommand(wParam, lParam);
  // The frames' route starts at their active view, normally this one; a view
  // that is not active still gets the command first.
  if (top->GetActiveView() != this && CWnd::OnCommand(wParam, lParam)) return TRUE;
  return top->OnCommand(wParam, lParam);
}
