/*
 * Keeps a page window in its share of the main window. The index is taken once, at construction.
 * Showing the window leads to RecalcLayout, which asks for the rectangle for that index and moves
 * the frame before the base class lays out its contents. Where no rectangle is given, the frame
 * stays put.
 */
#include "app/frames/child_frame.h"

#include "app/frames/main_frame.h"
#include "app/frames/page_windows.h"

IMPLEMENT_DYNCREATE(CChildFrame, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CChildFrame, CMDIChildWnd)
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CChildFrame::CChildFrame() : m_nIndex(TakePageWindowIndex()) {
  OutputDebugStringA("CChildFrame\n");
}

CChildFrame::~CChildFrame() {
  // The cast gives null when there is no main window or it has another class; the index is
  // released either way.
  if (auto* main = DYNAMIC_DOWNCAST(CMainFrame, AfxGetMainWnd())) main->ForgetChild(this);
  ReleasePageWindowIndex();
  OutputDebugStringA("~CChildFrame\n");
}

BOOL CChildFrame::PreCreateWindow(CREATESTRUCTA& cs) {
  // No system menu, no minimise or maximise box, and the sizing border
  // toggled off: the program alone arranges its page windows.
  cs.style &= ~static_cast<LONG>(WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
  cs.style ^= static_cast<LONG>(WS_THICKFRAME);
  return CMDIChildWnd::PreCreateWindow(cs);
}

void CChildFrame::OnShowWindow(BOOL show, UINT status) {
  CMDIChildWnd::OnShowWindow(show, status);
  if (show == TRUE) RecalcLayout(TRUE);
}

void CChildFrame::RecalcLayout(BOOL notify) {
  HWND client = ::GetParent(m_hWnd);
  RECT area{};
  RECT place;
  if (client && ::GetClientRect(client, &area) &&
      PageWindowRect(GetViewNumber(), m_nIndex, area.right, area.bottom, &place)) {
    MoveWindow(&place, TRUE);
  }
  CMDIChildWnd::RecalcLayout(notify);
}
