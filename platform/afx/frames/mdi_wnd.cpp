/*
 * Runs the multiple-document frame: a main frame owns an MDI client window, and the document
 * windows are children of that client. Most frame operations are messages sent to m_hWndMDIClient,
 * so CreateClient has to succeed before a child can be created. A child asks the client to create
 * it, then shows and activates itself. Commands and accelerator keys reach the frame but are
 * offered to the active child first, which MDIGetActive looks up afresh from the client each time.
 */
#include <afx/mdi_wnd.h>

#include <afx/document.h>
#include <afx/view.h>
#include <afx/win_app.h>

IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
ON_WM_MDIACTIVATE()
END_MESSAGE_MAP()

// CMDIFrameWnd

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCTA cs, CCreateContext*) {
  // Passes no window menu, so the client keeps no list of open children in a menu; a frame that
  // wants one calls CreateClient with it.
  return CreateClient(cs, nullptr);
}

// The client starts with zero size and gets the AFX_IDW_PANE_FIRST id, which marks it as the pane
// that layout stretches over the free area. MDIS_ALLCHILDSTYLES lets children use window styles
// that the client would otherwise override.
BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCTA, CMenu* window_menu) {
  CLIENTCREATESTRUCT ccs{window_menu ? window_menu->m_hMenu : nullptr, AFX_IDM_FIRST_MDICHILD};
  m_hWndMDIClient =
      ::CreateWindowExA(WS_EX_CLIENTEDGE, kMdiClientClassName, nullptr,
                        WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | MDIS_ALLCHILDSTYLES, 0, 0, 0, 0, m_hWnd,
                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(AFX_IDW_PANE_FIRST)), nullptr, &ccs);
  return m_hWndMDIClient != nullptr;
}

// Frame messages need DefFrameProcA with the client's handle, because default handling also covers
// the client, for example resizing it and acting on the window menu's child entries.
LRESULT CMDIFrameWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::DefFrameProcA(m_hWnd, m_hWndMDIClient, message, wParam, lParam);
}

void CMDIFrameWnd::RecalcLayout(BOOL notify) {
  // The MDI client is the pane.
  CFrameWnd::RecalcLayout(notify);
}

// The client writes the maximized state through the pointer passed as lParam, so the early return
// must set it itself. The result is null when no child is active or when the active window has no
// permanent CMDIChildWnd object.
CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* maximized) const {
  if (!m_hWndMDIClient) {
    if (maximized) *maximized = FALSE;
    return nullptr;
  }
  HWND active = reinterpret_cast<HWND>(
      ::SendMessageA(m_hWndMDIClient, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(maximized)));
  return DYNAMIC_DOWNCAST(CMDIChildWnd, CWnd::FromHandlePermanent(active));
}

void CMDIFrameWnd::MDIActivate(CWnd* child) {
  if (child && m_hWndMDIClient) {
    ::SendMessageA(m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child->m_hWnd), 0);
  }
}

void CMDIFrameWnd::MDINext() {
  if (m_hWndMDIClient) ::SendMessageA(m_hWndMDIClient, WM_MDINEXT, 0, 0);
}

void CMDIFrameWnd::MDIPrev() {
  // A nonzero lParam makes WM_MDINEXT step to the previous child; a wParam of 0 starts from the
  // active one.
  if (m_hWndMDIClient) ::SendMessageA(m_hWndMDIClient, WM_MDINEXT, 0, 1);
}

void CMDIFrameWnd::MDIDestroy(CWnd* child) {
  if (child && m_hWndMDIClient) {
    ::SendMessageA(m_hWndMDIClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(child->m_hWnd), 0);
  }
}

void CMDIFrameWnd::MDIMaximize(CWnd* child) {
  if (child && m_hWndMDIClient) {
    ::SendMessageA(m_hWndMDIClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(child->m_hWnd), 0);
  }
}

void CMDIFrameWnd::MDIRestore(CWnd* child) {
  if (child && m_hWndMDIClient) {
    ::SendMessageA(m_hWndMDIClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(child->m_hWnd), 0);
  }
}

// Never returns null: with no active child the frame stands for itself.
CFrameWnd* CMDIFrameWnd::GetActiveFrame() {
  CMDIChildWnd* child = MDIGetActive();
  return child ? static_cast<CFrameWnd*>(child) : this;
}

// Without an active child this falls back to the view set on the frame itself, which may be null.
CView* CMDIFrameWnd::GetActiveView() const {
  CMDIChildWnd* child = MDIGetActive();
  return child ? child->GetActiveView() : m_pViewActive;
}

CDocument* CMDIFrameWnd::GetActiveDocument() {
  CView* view = GetActiveView();
  return view ? view->GetDocument() : nullptr;
}

void CMDIFrameWnd::OnUpdateFrameTitle(BOOL) {
  SetWindowText(m_strTitle);
}

// Stops at the first taker: a command the active child handles never reaches the frame or the
// application. CWnd's version is called directly, so CFrameWnd's own routing is bypassed.
BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The active document window first: its view, the view's document, itself.
  if (CMDIChildWnd* child = MDIGetActive()) {
    if (child->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  }
  // Then this frame, then the application.
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  CWinApp* app = AfxGetApp();
  return app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CMDIFrameWnd::PreTranslateMessage(MSG* msg) {
  if (msg->message >= WM_KEYDOWN && msg->message <= WM_SYSCHAR) {
    // The active document window's accelerators, then the frame's own.
    CMDIChildWnd* child = MDIGetActive();
    // The target is this frame, not the child, so the resulting WM_COMMAND enters the frame's
    // routing and is then offered to the child first. A key present in both tables therefore
    // yields the child's command.
    if (child && child->m_hAccelTable && ::TranslateAcceleratorA(m_hWnd, child->m_hAccelTable, msg))
      return TRUE;
    return CFrameWnd::PreTranslateMessage(msg);
  }
  return FALSE;
}

// CMDIChildWnd

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const {
  // The direct parent of a child is the MDI client, so the frame is two levels up.
  HWND client = ::GetParent(m_hWnd);
  return DYNAMIC_DOWNCAST(CMDIFrameWnd, CWnd::FromHandlePermanent(client ? ::GetParent(client) : nullptr));
}

BOOL CMDIChildWnd::PreCreateWindow(CREATESTRUCTA& cs) {
  cs.style |= WS_CHILD;
  return CFrameWnd::PreCreateWindow(cs);
}

BOOL CMDIChildWnd::LoadFrame(UINT resource_id, DWORD style, CWnd* parent, CCreateContext* context) {
  m_nIDHelp = resource_id;
  CString title;
  return Create(nullptr, nullptr, style, rectDefault, parent, nullptr, 0, context);
}

// Refuses to run without an MDI frame that has its client, or when this object already has a
// window. A null parent means the application's main window.
BOOL CMDIChildWnd::Create(LPCSTR class_name, LPCSTR title, DWORD style, const RECT& rect, CWnd* parent,
                          LPCSTR, DWORD ex_style, CCreateContext* context) {
  auto* frame = DYNAMIC_DOWNCAST(CMDIFrameWnd, parent ? parent : AfxGetMainWnd());
  if (!frame || !frame->m_hWndMDIClient || m_hWnd) return FALSE;
  m_strTitle = title;
  CREATESTRUCTA cs{};
  cs.lpszClass = class_name;
  cs.lpszName = title;
  cs.style = static_cast<LONG>(style & ~(FWS_ADDTOTITLE | FWS_PREFIXTITLE | FWS_SNAPTOBARS));
  cs.dwExStyle = ex_style;
  cs.x = rect.left;
  cs.y = rect.top;
  // CW_USEDEFAULT in left marks the whole rectangle as default, so the size is passed on as
  // default too instead of being computed from the edges.
  cs.cx = rect.left == CW_USEDEFAULT ? CW_USEDEFAULT : rect.right - rect.left;
  cs.cy = rect.left == CW_USEDEFAULT ? CW_USEDEFAULT : rect.bottom - rect.top;
  cs.hwndParent = frame->m_hWndMDIClient;
  cs.lpCreateParams = context;
  if (!PreCreateWindow(cs)) {
    // No window exists yet, so no window message will trigger the final cleanup; it is called by
    // hand. The object may be gone afterwards, so nothing of it is touched.
    PostNcDestroy();
    return FALSE;
  }
  // Shown (and activated) once the frame is complete: ActivateFrame.
  MDICREATESTRUCTA mcs{cs.lpszClass,
                       cs.lpszName,
                       nullptr,
                       cs.x,
                       cs.y,
                       cs.cx,
                       cs.cy,
                       static_cast<DWORD>(cs.style) & ~static_cast<DWORD>(WS_VISIBLE | WS_MAXIMIZE),
                       reinterpret_cast<LPARAM>(context)};
  // The hook ties the next window created to this object, so messages sent during WM_MDICREATE
  // already arrive here. It must be removed straight after the call, or an unrelated window could
  // be caught.
  AfxHookWindowCreate(this);
  HWND hwnd = reinterpret_cast<HWND>(
      ::SendMessageA(frame->m_hWndMDIClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
  AfxUnhookWindowCreate();
  if (!hwnd) return FALSE;  // a window that existed has deleted this frame already
  if (cs.style & WS_VISIBLE) ActivateFrame(SW_SHOW);
  return TRUE;
}

LRESULT CMDIChildWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::DefMDIChildProcA(m_hWnd, message, wParam, lParam);
}

void CMDIChildWnd::ActivateFrame(int show_command) {
  // -1 means choose by state: a minimized child is restored, while other children are just shown.
  if (show_command == -1) show_command = IsIconic() ? SW_RESTORE : SW_SHOW;
  ShowWindow(show_command);
  MDIActivate();
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL add_to_title) {
  CDocument* document = GetActiveDocument();
  if (add_to_title && document) {
    SetWindowText(document->GetTitle());
  } else {
    SetWindowText(m_strTitle);
  }
}

void CMDIChildWnd::OnMDIActivate(BOOL activate, CWnd*, CWnd*) {
  // Default handling goes first, so the view hears of the change after the MDI child procedure has
  // processed it.
  Default();
  if (CView* view = GetActiveView()) view->OnActivateView(activate, view, view);
}
