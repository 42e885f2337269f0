/*
 * Runs the main window from creation to destruction: the constructor loads the language texts,
 * OnCreate makes the bars and the menu, and OnClose, OnDestroy and OnQueryEndSession settle when
 * the window and the scanner may go. The private messages come in by two routes, from the queue
 * through PreTranslateMessage or through the message map, and both end in handlers that turn the
 * message parameters back into pointers and call the application object. That object's scanning
 * flag blocks closing, log-off and suspend. Page windows are remembered by index in an array of
 * four, which ReAllocChild fills and ForgetChild clears.
 */
#include "app/frames/main_frame.h"

#include "app/application/app_messages.h"
#include "app/application/test_app.h"
#include "app/document/test_doc.h"
#include "app/frames/child_frame.h"
#include "app/frames/main_menu.h"
#include "app/frames/page_windows.h"
#include "app/frames/tooltip_texts.h"
#include "app/frames/window_position.h"
#include "app/language/language_table.h"
#include "app/language/text_ids.h"
#include "app/res/command_ids.h"
#include "app/res/program_resources.h"
#include "app/settings/product_names.h"

#include <algorithm>
#include <iterator>
#include <vector>

IMPLEMENT_DYNAMIC(CMainFrame, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
ON_WM_CREATE()
ON_WM_CLOSE()
ON_WM_DESTROY()
ON_WM_SIZE()
ON_WM_QUERYENDSESSION()
ON_MESSAGE(WM_POWERBROADCAST, OnPowerBroadcast)
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 0, 0xFFFF, OnToolTipText)
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTW, 0, 0xFFFF, OnToolTipText)
ON_MESSAGE(WM_APP_SCANPAGE, OnScanPage)
ON_MESSAGE(WM_APP_BATCHEND, OnBatchEnd)
ON_MESSAGE(WM_APP_MICRCORRECTED, OnMicrCorrected)
ON_MESSAGE(WM_APP_PANELEVENT, OnPanelEvent)
ON_MESSAGE(WM_APP_BATCHPAGE, OnBatchPage)
END_MESSAGE_MAP()

namespace {

// The frames that exist; the program has one.
std::vector<const CMainFrame*> live_frames;

// The flag is read afresh at each call. Without an application object nothing counts as scanning,
// so closing and log-off go ahead.
bool Scanning() {
  const CTestApp* app = GetTestApp();
  return app && app->m_Scan.m_bScanning;
}

const char* AppTitle() {
  const CWinApp* app = AfxGetApp();
  return app ? app->m_pszAppName : nullptr;
}

void CloseScanner() {
  if (CScanner* scanner = GetAppScanner()) scanner->Close();
}

// The application's handlers of the private messages; null without an
// application object.
AppMessageHandlers* Handlers() {
  return GetTestApp();
}

PageMessage* AsPageMessage(LPARAM value) {
  return reinterpret_cast<PageMessage*>(value);
}

}  // namespace

// The texts must be loaded here, before the window exists, because OnCreate builds the menu bar
// from them.
CMainFrame::CMainFrame() {
  char language[16] = "none";
  CTestApp::ReadSetting("General Settings", "Language", "none", language, sizeof language);
  LoadLanguageTable(language, sizeof language);
  live_frames.push_back(this);
}

CMainFrame::~CMainFrame() {
  std::erase(live_frames, this);
}

// Compares addresses and does not dereference the argument, so a pointer to a frame already
// deleted may be passed. Null gives false, since it is not stored in the list.
bool CMainFrame::IsAlive(const CMainFrame* frame) {
  return std::find(live_frames.begin(), live_frames.end(), frame) != live_frames.end();
}

// The override toolbar needs both switches. With m_bPanelCommand 0 and m_bOverrideScan 1 the
// result is still IDR_TOOLBAR_NO_PANEL.
UINT CMainFrame::ToolbarResource() const {
  if (m_bPanelCommand && m_bOverrideScan) return IDR_TOOLBAR_OVERRIDE;
  return m_bPanelCommand ? IDR_MAINFRAME : IDR_TOOLBAR_NO_PANEL;
}

// Returning -1 makes the creation of the window fail. The base class goes first, as the bars are
// created as children of the finished frame window.
int CMainFrame::OnCreate(LPCREATESTRUCTA cs) {
  if (CMDIFrameWnd::OnCreate(cs) == -1) return -1;
  ReadWindowPlacement(m_hWnd);
  if (!m_wndToolBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR) ||
      !m_wndToolBar.LoadToolBar(ToolbarResource())) {
    return -1;
  }
  if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) ||
      !m_wndStatusBar.SetIndicators(kStatusIndicators, static_cast<int>(std::size(kStatusIndicators)))) {
    return -1;
  }
  SetTitle(GetProductTitle());
  SetWindowText(m_strTitle);
  if (!CreateMainMenu()) return -1;
  m_wndToolBar.EnableToolTips(TRUE);
  return 0;
}

// The new bar is complete before the old menu is touched, so a failure leaves the window with the
// menu it had. It may be called again: the bar of the earlier call is then the one destroyed.
BOOL CMainFrame::CreateMainMenu() {
  HMENU bar = BuildMainMenu(Switches());
  if (!bar) return FALSE;
  // The menu of the resource is replaced for good: it is never shown.
  HMENU resource_menu = ::GetMenu(m_hWnd);
  if (!::SetMenu(m_hWnd, bar)) {
    ::DestroyMenu(bar);
    return FALSE;
  }
  // SetMenu does not destroy the menu it replaces, and a menu no longer attached to a window is
  // not freed with it.
  if (resource_menu) ::DestroyMenu(resource_menu);
  // The framework goes back to this handle when it restores the frame's own menu, so it must not
  // keep naming the destroyed one.
  m_hMenuDefault = bar;
  return TRUE;
}

// Goes once round the page windows, hiding and showing the active one and then moving on. With
// four windows open and GetViewNumber() 4, the fourth MDINext comes back to the window that was
// active at the start.
void CMainFrame::CyclePageWindows(bool remember) {
  CMDIChildWnd* active = MDIGetActive();
  if (!active) return;
  if (remember) OutputDebugStringA("ReAllocChild\n");
  for (int i = 0; i < GetViewNumber() && active; ++i) {
    if (remember) {
      auto* child = DYNAMIC_DOWNCAST(CChildFrame, active);
      // An active child of another class gets -1: it is shown again like the others but not
      // recorded.
      const int index = child ? child->GetIndex() : -1;
      if (index >= 0 && index <= 3) m_pChildren[index] = child;
    }
    // Showing it again makes it take its place.
    active->ShowWindow(SW_HIDE);
    active->ShowWindow(SW_SHOW);
    MDINext();
    active = MDIGetActive();
  }
}

void CMainFrame::ReAllocChild() {
  CyclePageWindows(true);
}

void CMainFrame::ActivateChild(int index) {
  if (index < 0 || index > 3) return;
  if (CChildFrame* child = m_pChildren[index]) MDIActivate(child);
}

// Without this, ActivateChild and GetChild would hand out a pointer to a window that is gone.
void CMainFrame::ForgetChild(const CChildFrame* child) {
  for (CChildFrame*& remembered : m_pChildren) {
    if (remembered == child) remembered = nullptr;
  }
}

// With no active page window the answer is 0, the same as for the first one.
int CMainFrame::GetActiveChildIndex() {
  auto* child = DYNAMIC_DOWNCAST(CChildFrame, MDIGetActive());
  return child ? child->GetIndex() : 0;
}

CChildFrame* CMainFrame::GetChild(int index) const {
  return index >= 0 && index <= 3 ? m_pChildren[index] : nullptr;
}

// The base class goes first so that the client area has its new size before the page windows place
// themselves in it. A call with the default TRUE leaves them alone; FALSE places and records them
// again.
void CMainFrame::RecalcLayout(BOOL notify) {
  CMDIFrameWnd::RecalcLayout(notify);
  if (!notify) ReAllocChild();
}

BOOL CMainFrame::PreTranslateMessage(MSG* msg) {
  // The private messages up to the review dialog's Next and Previous are
  // handled here as they come from the queue; Next and Previous are only ever
  // posted and have no handler of their own. The frame translates no keys:
  // the application's shortcuts are translated by the page view that has the
  // focus, and page windows have no keys to close or move them.
  switch (msg->message) {
    // TRUE keeps the message from being dispatched, so the handler in the message map does not run
    // a second time for it.
    case WM_APP_SCANPAGE:
      OnScanPage(msg->wParam, msg->lParam);
      return TRUE;
    case WM_APP_BATCHEND:
      OnBatchEnd(msg->wParam, msg->lParam);
      return TRUE;
    case WM_APP_MICRCORRECTED:
      OnMicrCorrected(msg->wParam, msg->lParam);
      return TRUE;
    case WM_APP_MICRNEXT:
      if (AppMessageHandlers* app = Handlers()) app->OnMicrNext();
      return TRUE;
    case WM_APP_MICRPREV:
      if (AppMessageHandlers* app = Handlers()) app->OnMicrPrev();
      return TRUE;
    default:
      return FALSE;
  }
}

LRESULT CMainFrame::OnScanPage(WPARAM status, LPARAM message) {
  if (AppMessageHandlers* app = Handlers())
    app->OnPageScanned(AsPageMessage(message), static_cast<int>(status));
  return 0;
}

LRESULT CMainFrame::OnBatchEnd(WPARAM code, LPARAM message) {
  if (AppMessageHandlers* app = Handlers()) app->OnBatchPage(AsPageMessage(message), static_cast<int>(code));
  return 0;
}

LRESULT CMainFrame::OnMicrCorrected(WPARAM wparam, LPARAM text) {
  if (AppMessageHandlers* app = Handlers()) app->OnMicrCorrected(reinterpret_cast<const char*>(text), wparam);
  return 0;
}

LRESULT CMainFrame::OnPanelEvent(WPARAM action, LPARAM button) {
  // An open dialog or message box takes the button itself.
  HWND popup = ::GetLastActivePopup(m_hWnd);
  // GetLastActivePopup gives back the window itself when it has no popup, hence the comparison.
  if (popup && popup != m_hWnd) {
    ::SendMessageA(popup, WM_APP_PANELEVENT, action, button);
    return 0;
  }
  AppMessageHandlers* app = Handlers();
  if (!app) return 0;
  // Action 2 is passed on as held, other actions as not held: action 2 with button 4 becomes
  // OnPanelDoubleFeed(TRUE). Buttons other than 1, 2 and 4 do nothing.
  const BOOL held = action == 2;
  switch (button) {
    case 1:
      app->OnPanelStart(held);
      break;
    case 2:
      app->OnPanelStop(held);
      break;
    case 4:
      app->OnPanelDoubleFeed(held);
      break;
    default:
      break;
  }
  return 0;
}

LRESULT CMainFrame::OnBatchPage(WPARAM wait, LPARAM message) {
  // A null wait means that no thread waits, and the status passed on is 0. Otherwise the status is
  // read before the event is set and the structure is not touched afterwards, as the waiting
  // thread is then free to go on.
  auto* page_wait = reinterpret_cast<BatchPageWait*>(wait);
  if (AppMessageHandlers* app = Handlers())
    app->OnBatchPage(AsPageMessage(message), page_wait ? page_wait->status : 0);
  // The worker waits for this, whatever became of the page.
  if (page_wait) ::SetEvent(page_wait->event);
  return 0;
}

void CMainFrame::OnClose() {
  CTestApp* app = GetTestApp();
  if (Scanning()) {
    ::MessageBoxA(m_hWnd, GetLangString(kTextCloseWhileScanning), AppTitle(), MB_OK);
    return;
  }
  // While the scanner is still being opened the close is dropped without a message.
  if (app && app->m_pScanner && app->m_pScanner->IsOpening()) return;
  // The placement has to be read while the window exists, as the base class destroys it. A refused
  // close returns earlier and stores nothing.
  WriteWindowPlacement(m_hWnd);
  CMDIFrameWnd::OnClose();
}

void CMainFrame::OnDestroy() {
  // The scanned pages the page windows show go back to the driver while the
  // driver is still there.
  if (CWinApp* app = AfxGetApp()) {
    // Both loops have no step of their own: GetNextDocTemplate and GetNextDoc move the position
    // on, to null after the last entry.
    for (POSITION templates = app->GetFirstDocTemplatePosition(); templates;) {
      CDocTemplate* page_template = app->GetNextDocTemplate(templates);
      for (POSITION documents = page_template ? page_template->GetFirstDocPosition() : nullptr; documents;) {
        if (auto* document = dynamic_cast<CTestDoc*>(page_template->GetNextDoc(documents)))
          document->ClearImage();
      }
    }
  }
  CMDIFrameWnd::OnDestroy();
  // Comes last, after ClearImage has run for the documents.
  CloseScanner();
}

void CMainFrame::OnSize(UINT type, int cx, int cy) {
  CMDIFrameWnd::OnSize(type, cx, cy);
  // The windows are placed again for the new size, but the remembered pointers stay as they are.
  CyclePageWindows(false);
}

BOOL CMainFrame::OnQueryEndSession() {
  if (!CMDIFrameWnd::OnQueryEndSession()) return FALSE;
  if (Scanning()) return FALSE;
  CloseScanner();
  return TRUE;
}

LRESULT CMainFrame::OnPowerBroadcast(WPARAM event, LPARAM) {
  // During a scan other power events get the denial too, not just the suspend query.
  const LRESULT answer = Scanning() ? BROADCAST_QUERY_DENY : TRUE;
  // Windows has its answer before any box is shown.
  ::ReplyMessage(answer);
  if (event == PBT_APMQUERYSUSPEND)
    ::MessageBoxA(m_hWnd, GetLangString(kTextSuspendQuery), AppTitle(), MB_OK);
  // ReplyMessage has no effect on a message sent from the frame's own thread; there this return
  // value carries the answer.
  return answer;
}

BOOL CMainFrame::OnToolTipText(UINT, NMHDR* request, LRESULT* result) {
  // FALSE tells the framework that the request was not handled, so it goes on looking for another
  // handler.
  if (!AnswerToolTipRequest(request)) return FALSE;
  if (result) *result = 0;
  return TRUE;
}
