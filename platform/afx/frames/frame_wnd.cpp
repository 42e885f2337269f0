/*
 * Frame windows hold a view and bars, lay them out, and route commands and menu updates. Creating
 * a frame passes a context down to OnCreate, which makes the view as a child with the pane id; the
 * layout then finds the view by that id and gives it the room the bars leave. The active view,
 * kept in m_pViewActive, is where command routing, focus and the title start, so it is cleared
 * when the frame's window is destroyed. Frames delete themselves after their window is gone and
 * therefore must be created with new. The walks over child and parent windows that other windows
 * use are here too.
 */
#include <afx/frame_wnd.h>

#include <afx/document.h>
#include <afx/mdi_wnd.h>
#include <afx/view.h>
#include <afx/win_app.h>
#include <win/resources.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The state of one menu item while its update handlers run: applied to the
// item at once.
class MenuItemCmdUI : public CCmdUI {
 public:
  void Enable(BOOL on) override {
    CCmdUI::Enable(on);
    ::EnableMenuItem(menu_, m_nIndex, MF_BYPOSITION | (on ? MF_ENABLED : (MF_GRAYED | MF_DISABLED)));
  }
  void SetCheck(int check) override {
    CCmdUI::SetCheck(check);
    ::CheckMenuItem(menu_, m_nIndex, MF_BYPOSITION | (check ? MF_CHECKED : MF_UNCHECKED));
  }
  void SetRadio(BOOL on) override {
    CCmdUI::SetRadio(on);
    ::CheckMenuItem(menu_, m_nIndex, MF_BYPOSITION | (on ? MF_CHECKED : MF_UNCHECKED));
  }
  void SetText(const char* text) override {
    CCmdUI::SetText(text);
    // ModifyMenuA replaces the state of the item along with its text, so the greyed and checked
    // state is read first and handed back.
    const UINT state =
        ::GetMenuState(menu_, m_nIndex, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
    ::ModifyMenuA(menu_, m_nIndex, MF_BYPOSITION | MF_STRING | state, m_nID, text);
  }
  // Must be set before the update handlers run; UpdateMenuItems does so once per popup.
  HMENU menu_ = nullptr;
};

// Takes the list before the caller acts on it, so that a child destroyed or moved in the stacking
// order meanwhile does not upset the walk.
std::vector<HWND> ChildWindows(HWND parent) {
  std::vector<HWND> children;
  for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    children.push_back(child);
  }
  return children;
}

}  // namespace

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

const RECT CFrameWnd::rectDefault = {CW_USEDEFAULT, CW_USEDEFAULT, 0, 0};

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_CLOSE()
ON_WM_SIZE()
ON_WM_SETFOCUS()
ON_WM_INITMENUPOPUP()
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
ON_COMMAND_EX_RANGE(ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, OnBarCheck)
ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, OnUpdateControlBarMenu)
END_MESSAGE_MAP()

void AfxSendMessageToDescendants(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, BOOL deep) {
  for (HWND child : ChildWindows(hwnd)) {
    // An earlier child's handler may have destroyed this one. The same is asked again after the
    // send, before going deeper, because the message itself may have destroyed the child.
    if (!::IsWindow(child)) continue;
    ::SendMessageA(child, message, wParam, lParam);
    if (deep && ::IsWindow(child)) AfxSendMessageToDescendants(child, message, wParam, lParam, TRUE);
  }
}

CFrameWnd* AfxGetParentFrame(HWND hwnd) {
  // Starts at the parent, so a frame passed in is not its own answer; callers climb from frame to
  // frame this way.
  for (HWND h = hwnd ? ::GetParent(hwnd) : nullptr; h; h = ::GetParent(h)) {
    if (auto* frame = DYNAMIC_DOWNCAST(CFrameWnd, CWnd::FromHandlePermanent(h))) return frame;
  }
  return nullptr;
}

CFrameWnd* CWnd::GetParentFrame() const {
  return AfxGetParentFrame(m_hWnd);
}

CFrameWnd* CWnd::GetTopLevelFrame() const {
  // A frame without a parent frame is its own top level. Otherwise the loop climbs to the
  // outermost frame; null comes back when there is no frame at all.
  CFrameWnd* top = DYNAMIC_DOWNCAST(CFrameWnd, const_cast<CWnd*>(this));
  for (CFrameWnd* f = AfxGetParentFrame(m_hWnd); f; f = AfxGetParentFrame(f->m_hWnd)) top = f;
  return top;
}

CMenu* CWnd::GetMenu() const {
  return CMenu::FromHandle(::GetMenu(m_hWnd));
}

BOOL CWnd::SetMenu(CMenu* menu) {
  return ::SetMenu(m_hWnd, menu ? menu->m_hMenu : nullptr);
}

int CWnd::GetScrollLimit(int bar) {
  SCROLLINFO info{};
  if (!GetScrollInfo(bar, &info, SIF_RANGE | SIF_PAGE)) return 0;
  // The last position that still fills the page. A range of 0 to 1999 with a page of 600 gives
  // 1999 - 599 = 1400. A page of 0 subtracts nothing, and a page larger than the range gives the
  // minimum instead of a negative limit.
  return std::max(info.nMin, info.nMax - std::max(static_cast<int>(info.nPage) - 1, 0));
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep) {
  AfxSendMessageToDescendants(m_hWnd, message, wParam, lParam, deep);
}

CWnd* CWnd::GetDescendantWindow(int id) const {
  // Looks through all direct children before going deeper, so a window's own bar wins over one
  // with the same id inside a child frame.
  for (HWND child : ChildWindows(m_hWnd)) {
    if (::GetDlgCtrlID(child) == id) return FromHandle(child);
  }
  for (HWND child : ChildWindows(m_hWnd)) {
    CWnd* wrapper = FromHandle(child);
    if (CWnd* found = wrapper ? wrapper->GetDescendantWindow(id) : nullptr) return found;
  }
  return nullptr;
}

CFrameWnd::~CFrameWnd() = default;

BOOL CFrameWnd::IsMDIChild() const {
  return (GetExStyle() & WS_EX_MDICHILD) != 0;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCTA& cs) {
  // Every frame clips its children, so the pane never draws over a bar.
  cs.style |= WS_CLIPCHILDREN;
  return CWnd::PreCreateWindow(cs);
}

BOOL CFrameWnd::Create(LPCSTR class_name, LPCSTR title, DWORD style, const RECT& rect, CWnd* parent,
                       LPCSTR menu_name, DWORD ex_style, CCreateContext* context) {
  // Kept apart from the window's caption because OnUpdateFrameTitle later puts the document's
  // title in front of it.
  m_strTitle = title;
  HMENU menu = nullptr;
  if (menu_name) {
    menu = ::LoadMenuA(nullptr, menu_name);
    if (!menu) return FALSE;
  }
  // With the default position the size is left to the system as well. Subtracting CW_USEDEFAULT,
  // the smallest int, would overflow.
  const int width = rect.left == CW_USEDEFAULT ? CW_USEDEFAULT : rect.right - rect.left;
  const int height = rect.left == CW_USEDEFAULT ? CW_USEDEFAULT : rect.bottom - rect.top;
  // The menu bar is the window's from its first message on, so OnCreate may
  // replace it. The caption shows the title alone until a document's is added.
  const DWORD window_style = style & ~static_cast<DWORD>(FWS_ADDTOTITLE | FWS_PREFIXTITLE | FWS_SNAPTOBARS);
  // The context travels as the creation parameter to OnCreate. After a failure just local
  // variables are used, because a window that got as far as being destroyed has deleted this
  // frame.
  if (!CreateEx(ex_style, class_name, title, window_style, rect.left, rect.top, width, height,
                parent ? parent->m_hWnd : nullptr, menu, context)) {
    // A window that existed took its menu along; otherwise it is still ours.
    if (menu && ::IsMenu(menu)) ::DestroyMenu(menu);
    return FALSE;
  }
  return TRUE;
}

BOOL CFrameWnd::LoadFrame(UINT resource_id, DWORD style, CWnd* parent, CCreateContext* context) {
  char title[256] = {};
  // The title comes from the string resource, else from the application's name, else it stays
  // empty.
  if (!::LoadStringA(nullptr, resource_id, title, sizeof title)) {
    CWinApp* app = AfxGetApp();
    if (app && app->m_pszAppName) {
      std::snprintf(title, sizeof title, "%s", app->m_pszAppName);
    }
  }
  m_nIDHelp = resource_id;
  const bool has_menu = winres::FindMenu(resource_id) != nullptr;
  if (!Create(nullptr, title, style, rectDefault, parent, has_menu ? MAKEINTRESOURCEA(resource_id) : nullptr,
              0, context)) {
    return FALSE;
  }
  // Asked of the window, not taken from the resource, since OnCreate may have put another menu in
  // place.
  m_hMenuDefault = ::GetMenu(m_hWnd);
  if (winres::FindAccelerators(resource_id))
    m_hAccelTable = ::LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(resource_id));
  // With a context the views are not updated here; InitialUpdateFrame sends them the same message
  // later.
  if (context == nullptr) SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE);
  return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCTA cs) {
  CCreateContext* context = nullptr;
  if (cs->lpCreateParams) {
    // For an MDI child the creation parameter points to an MDICREATESTRUCT, and the context is in
    // its lParam. Reading it directly as a context would misinterpret that structure.
    if (cs->dwExStyle & WS_EX_MDICHILD) {
      context = reinterpret_cast<CCreateContext*>(static_cast<MDICREATESTRUCTA*>(cs->lpCreateParams)->lParam);
    } else {
      context = static_cast<CCreateContext*>(cs->lpCreateParams);
    }
  }
  return OnCreateHelper(cs, context);
}

int CFrameWnd::OnCreateHelper(LPCREATESTRUCTA cs, CCreateContext* context) {
  // The layout comes last because the view is created with an empty rectangle and gets its size
  // there. Returning -1 makes the creation of the window fail.
  if (CWnd::OnCreate(cs) == -1) return -1;
  if (!OnCreateClient(cs, context)) return -1;
  RecalcLayout();
  return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCTA, CCreateContext* context) {
  // A frame without a view class is valid and simply has no pane.
  if (context && context->m_pNewViewClass) return CreateView(context, AFX_IDW_PANE_FIRST) != nullptr;
  return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* context, UINT id) {
  CObject* object = context->m_pNewViewClass->CreateObject();
  // Null when no object was made or when it is not a window; deleting null does nothing, so both
  // cases share the exit.
  CWnd* view = DYNAMIC_DOWNCAST(CWnd, object);
  if (!view) {
    delete object;
    return nullptr;
  }
  // A view that fails to be made deletes itself when its window goes.
  if (!view->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW, RECT{0, 0, 0, 0}, this, id, context))
    return nullptr;
  return view;
}

// Runs after the last message of the window. Nothing may use the frame after this.
void CFrameWnd::PostNcDestroy() {
  CWinApp* app = AfxGetApp();
  if (app && app->m_pMainWnd == this) {
    // The main window going ends the program's message loop.
    app->m_pMainWnd = nullptr;
    ::PostQuitMessage(0);
  }
  delete this;
}

void CFrameWnd::OnDestroy() {
  // The frame gets WM_DESTROY before its children do, so the pointer is dropped before the view it
  // names is destroyed.
  m_pViewActive = nullptr;
  Default();
}

void CFrameWnd::OnClose() {
  CWinApp* app = AfxGetApp();
  if (app && app->m_pMainWnd == this) {
    app->CloseAllDocuments(FALSE);
    if (!m_hWnd) return;  // closing the documents took the window along
  } else if (CDocument* document = GetActiveDocument()) {
    // The last frame of a document closes the document, and with it the frame.
    if (!document->CanCloseFrame(this)) return;
    // Counts the document's views that live in other frames; what matters is whether there are
    // any. With a second frame on the document the count is 1 and just this window goes. With
    // none, closing the document takes this frame along, hence the return without DestroyWindow.
    int frames = 0;
    for (POSITION pos = document->GetFirstViewPosition(); pos;) {
      CView* view = document->GetNextView(pos);
      if (view && view->GetParentFrame() != this) ++frames;
    }
    if (frames == 0) {
      document->OnCloseDocument();
      return;
    }
  }
  DestroyWindow();
}

void CFrameWnd::OnSize(UINT type, int, int) {
  Default();
  // A minimized frame has no useful client area to share out, so the layout waits until it is
  // restored.
  if (type != SIZE_MINIMIZED) RecalcLayout();
}

void CFrameWnd::OnSetFocus(CWnd*) {
  // Passes the focus on to the view, so that typing reaches it when the frame is activated.
  if (m_pViewActive && m_pViewActive->m_hWnd) {
    m_pViewActive->SetFocus();
  } else {
    Default();
  }
}

void CFrameWnd::RecalcLayout(BOOL) {
  RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, AFX_IDW_PANE_FIRST);
}

BOOL CWnd::EnableToolTips(BOOL) {
  return TRUE;
}

void CWnd::RepositionBars(UINT first, UINT last, UINT left_over, UINT flag, LPRECT rect_param, LPCRECT clamp,
                          BOOL stretch) {
  if (!m_hWnd) return;
  const bool query = (flag & reposQuery) != 0;
  // The rectangle starts as the whole client area and shrinks with each bar; the pane gets the
  // rest. In 600 by 400, a top bar 30 high and a status bar 20 high leave the pane from y = 30 to
  // 380. Bars are taken in the stacking order of the child windows, so that order decides which
  // lies outermost.
  AFX_SIZEPARENTPARAMS layout{};
  if (clamp) {
    layout.rect = *clamp;
  } else {
    ::GetClientRect(m_hWnd, &layout.rect);
  }
  // Here rect_param holds margins to keep free on the four sides, not a rectangle.
  if ((flag & reposExtra) && rect_param) {
    layout.rect.left += rect_param->left;
    layout.rect.top += rect_param->top;
    layout.rect.right -= rect_param->right;
    layout.rect.bottom -= rect_param->bottom;
  }
  layout.bStretch = stretch;
  // A bar moves itself only when it is given a positioning token; a query
  // gives none.
  layout.hDWP = query ? nullptr : &layout;
  HWND pane = nullptr;
  for (HWND child : ChildWindows(m_hWnd)) {
    const UINT id = static_cast<UINT>(::GetDlgCtrlID(child));
    // Remembered and placed at the end, because bars that come later in the list still take their
    // share.
    if (id == left_over) {
      pane = child;
      continue;
    }
    // Hidden bars take no room. The style bit is tested instead of IsWindowVisible, which would
    // also be false for every bar while the frame itself is hidden.
    if (id < first || id > last || !(::GetWindowLongPtrA(child, GWL_STYLE) & WS_VISIBLE)) continue;
    // A nonzero answer means that the bar has dealt with the layout rectangle itself. Zero leads
    // to the plain placement below.
    if (::SendMessageA(child, WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout))) continue;
    // A plain child window as a bar: the status bar at the bottom, others on top.
    RECT bar{};
    ::GetWindowRect(child, &bar);
    // A bar gets no more height than is left.
    const int height = std::min<int>(bar.bottom - bar.top, layout.rect.bottom - layout.rect.top);
    const int width = layout.rect.right - layout.rect.left;
    if (id == AFX_IDW_STATUS_BAR) {
      if (!query) ::MoveWindow(child, layout.rect.left, layout.rect.bottom - height, width, height, TRUE);
      layout.rect.bottom -= height;
    } else {
      if (!query) ::MoveWindow(child, layout.rect.left, layout.rect.top, width, height, TRUE);
      layout.rect.top += height;
    }
  }
  RECT& r = layout.rect;
  // Keeps the rectangle from turning inside out when margins or bars need more than the window
  // has.
  r.right = std::max(r.right, r.left);
  r.bottom = std::max(r.bottom, r.top);
  // A query moves nothing and returns the room the pane would get.
  if (query) {
    if (rect_param) *rect_param = r;
    return;
  }
  if (pane) ::MoveWindow(pane, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

void CFrameWnd::SetActiveView(CView* view, BOOL notify) {
  CView* previous = m_pViewActive;
  if (view == previous) return;
  // Set before the notifications, so that a handler asking for the active view sees the new one.
  // The old view is told first, then the new one; null leaves the frame without an active view.
  m_pViewActive = view;
  if (notify && previous && previous->m_hWnd) previous->OnActivateView(FALSE, view, previous);
  if (notify && view && view->m_hWnd) view->OnActivateView(TRUE, view, previous);
}

CDocument* CFrameWnd::GetActiveDocument() {
  CView* view = GetActiveView();
  return view ? view->GetDocument() : nullptr;
}

void CFrameWnd::ActivateFrame(int show_command) {
  if (show_command == -1) {
    // With -1 a hidden frame is shown normally, a minimized one is restored and any other is just
    // shown.
    show_command = !IsWindowVisible() ? SW_SHOWNORMAL : IsIconic() ? SW_RESTORE : SW_SHOW;
  }
  ShowWindow(show_command);
}

void CFrameWnd::InitialUpdateFrame(CDocument* document, BOOL make_visible) {
  if (!GetActiveView()) {
    // The activation is silent here because the notification follows below, once the views are
    // updated and the frame is shown. A pane that is not a CView leaves the frame without an
    // active view.
    if (auto* view = DYNAMIC_DOWNCAST(CView, GetDescendantWindow(AFX_IDW_PANE_FIRST)))
      SetActiveView(view, FALSE);
  }
  if (make_visible) {
    // The views get their first update before the frame appears, so the first paint already shows
    // the document. The activation comes after showing and lets the view take the focus.
    SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE);
    ActivateFrame();
    if (CView* view = GetActiveView()) view->OnActivateView(TRUE, view, view);
  }
  (void)document;
  OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::OnUpdateFrameTitle(BOOL add_to_title) {
  CDocument* document = GetActiveDocument();
  // A document "Cheques" in a frame "Frame" gives "Cheques - Frame"; without a document or a
  // document title the frame's own title stands alone.
  if (add_to_title && document && !document->GetTitle().IsEmpty()) {
    CString text = document->GetTitle();
    text += " - ";
    text += m_strTitle;
    SetWindowText(text);
  } else {
    SetWindowText(m_strTitle);
  }
}

void CFrameWnd::ShowControlBar(CWnd* bar, BOOL show, BOOL) {
  if (!bar || !bar->m_hWnd) return;
  // SW_SHOWNA shows the bar without activating it. The layout afterwards gives the pane the room a
  // hidden bar frees, or takes it back for a shown one.
  bar->ShowWindow(show ? SW_SHOWNA : SW_HIDE);
  RecalcLayout();
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The active view (which asks its document) first, then this frame.
  CView* view = GetActiveView();
  if (view && view->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  // A document window leaves the application to its MDI frame, which asks
  // it after itself.
  if (IsMDIChild()) return FALSE;
  CWinApp* app = AfxGetApp();
  return app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CFrameWnd::PreTranslateMessage(MSG* msg) {
  // The range covers the keyboard messages. TRUE tells the caller that the message was used up as
  // an accelerator and must not be dispatched as a key.
  if (msg->message >= WM_KEYDOWN && msg->message <= WM_SYSCHAR && m_hAccelTable) {
    return ::TranslateAcceleratorA(m_hWnd, m_hAccelTable, msg) != 0;
  }
  return FALSE;
}

void CFrameWnd::UpdateMenuItems(CMenu* popup, BOOL disable_if_no_handler) {
  if (!popup) return;
  MenuItemCmdUI state;
  state.menu_ = popup->m_hMenu;
  const int count = ::GetMenuItemCount(popup->m_hMenu);
  for (int i = 0; i < count; ++i) {
    const UINT id = ::GetMenuItemID(popup->m_hMenu, i);
    // Separators, popups and the system's own commands have no handlers.
    if (id == 0 || id == static_cast<UINT>(-1) || id >= 0xF000) continue;
    // Items are addressed by position, while the id selects the handlers. DoUpdate sends the item
    // along this frame's command route, so the view and its document can set its state too.
    state.m_nIndex = static_cast<UINT>(i);
    state.m_nID = id;
    state.DoUpdate(this, disable_if_no_handler);
  }
}

void CFrameWnd::OnInitMenuPopup(CMenu* popup, UINT, BOOL system_menu) {
  if (system_menu) return;
  // Runs just before the popup opens, so the items show the present state. m_bAutoMenuEnable
  // decides whether items without a command handler are disabled.
  UpdateMenuItems(popup, m_bAutoMenuEnable);
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM) {
  // The frame itself has nothing to update; its bars answer the same message.
  return 0;
}

BOOL CFrameWnd::OnBarCheck(UINT id) {
  // The search also finds bars inside child frames, so the parent is checked to take just this
  // frame's own bar. The command then flips the bar's visibility.
  CWnd* bar = GetDescendantWindow(static_cast<int>(id));
  // A frame without that bar lets the command go on to the next frame.
  if (!bar || ::GetParent(bar->m_hWnd) != m_hWnd) return FALSE;
  ShowControlBar(bar, (bar->GetStyle() & WS_VISIBLE) == 0, FALSE);
  return TRUE;
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* ui) {
  CWnd* bar = GetDescendantWindow(static_cast<int>(ui->m_nID));
  if (!bar || ::GetParent(bar->m_hWnd) != m_hWnd) {
    // Leaves the item to the next target on the route, in step with OnBarCheck, which declines the
    // command in the same case.
    ui->ContinueRouting();
    return;
  }
  // The check mark follows the same style bit that OnBarCheck flips, so it stays right while the
  // frame itself is hidden.
  ui->SetCheck((bar->GetStyle() & WS_VISIBLE) != 0);
}
