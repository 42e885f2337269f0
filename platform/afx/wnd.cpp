#include <afx/handle_map.h>
#include <afx/wnd.h>
#include <afx/wnd_messages.h>

#include <memory>

// The CWnd of each window: permanent ones attached by the program (Attach,
// CreateEx), temporary ones made by FromHandle for a window without one and
// kept until the window is gone.
using WndMap = CHandleMap<HWND, CWnd>;

// Tells the map when a window is gone: its permanent CWnd loses the handle
// and its temporary one is freed.
struct WndAttachment : winplat::WindowExtension {
  void OnWindowDestroyed(HWND hwnd) override {
    if (CWnd* wnd = WndMap::Shared().LookupPermanent(hwnd)) {
      wnd->m_hWnd = nullptr;
      WndMap::Shared().RemovePermanent(hwnd, wnd);
    }
    WndMap::Shared().DeleteTemporary(hwnd);
  }
};

namespace {

constexpr char kAttachmentKey[] = "afx.wnd";
constexpr char kClassName[] = "AfxWnd";

// The CWnd whose window CreateEx is making on this thread; the first message
// of the new window attaches it.
thread_local CWnd* creating_wnd = nullptr;

// The message being handled on this thread, for Default().
struct CurrentMessage {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};
thread_local CurrentMessage current_message;

// Makes sure the map hears of the window's end.
void WatchWindow(HWND hwnd) {
  if (!winplat::GetWindowExtension(hwnd, kAttachmentKey)) {
    winplat::SetWindowExtension(hwnd, kAttachmentKey, std::make_shared<WndAttachment>());
  }
}

void AttachWnd(CWnd* wnd, HWND hwnd) {
  wnd->m_hWnd = hwnd;
  WndMap::Shared().SetPermanent(hwnd, wnd);
  WatchWindow(hwnd);
}

bool RegisterFrameworkClass() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = &CWnd::AfxWndProc;
  wc.lpszClassName = kClassName;
  return RegisterClassA(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

CWnd::~CWnd() {
  // A temporary wrapper is freed by the map, which it must not reach again.
  if (wrapper_) return;
  if (m_hWnd && FromHandlePermanent(m_hWnd) == this) {
    // A window must not outlive its object: the object is the window's
    // message handler.
    HWND hwnd = Detach();
    ::DestroyWindow(hwnd);
  }
}

const char* CWnd::FrameworkClassName() {
  static const bool registered = RegisterFrameworkClass();
  (void)registered;
  return kClassName;
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
  return hwnd ? WndMap::Shared().LookupPermanent(hwnd) : nullptr;
}

CWnd* CWnd::FromHandle(HWND hwnd) {
  if (!hwnd || !::IsWindow(hwnd)) return nullptr;
  CWnd* wnd = WndMap::Shared().FromHandle(hwnd, [hwnd] {
    auto wrapper = std::make_unique<CWnd>();
    wrapper->wrapper_ = true;
    wrapper->m_hWnd = hwnd;
    return wrapper;
  });
  if (wnd->wrapper_) WatchWindow(hwnd);
  return wnd;
}

BOOL CWnd::Attach(HWND hwnd) {
  // A temporary wrapper FromHandle made does not stand in the way; it stays
  // valid for whoever holds it until the window is gone.
  if (!hwnd || m_hWnd || FromHandlePermanent(hwnd)) return FALSE;
  AttachWnd(this, hwnd);
  return TRUE;
}

HWND CWnd::Detach() {
  HWND hwnd = m_hWnd;
  m_hWnd = nullptr;
  if (hwnd && !wrapper_) WndMap::Shared().RemovePermanent(hwnd, this);
  return hwnd;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCTA& cs) {
  if (!cs.lpszClass) cs.lpszClass = FrameworkClassName();
  return TRUE;
}

BOOL CWnd::Create(LPCSTR class_name, LPCSTR window_name, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                  void* context) {
  return CreateEx(0, class_name, window_name, style | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), context);
}

BOOL CWnd::CreateEx(DWORD ex_style, LPCSTR class_name, LPCSTR window_name, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu_or_id, LPVOID param) {
  if (m_hWnd) return FALSE;
  CREATESTRUCTA cs{};
  cs.dwExStyle = ex_style;
  cs.lpszClass = class_name;
  cs.lpszName = window_name;
  cs.style = static_cast<LONG>(style);
  cs.x = x;
  cs.y = y;
  cs.cx = width;
  cs.cy = height;
  cs.hwndParent = parent;
  cs.hMenu = menu_or_id;
  cs.lpCreateParams = param;
  if (!PreCreateWindow(cs)) {
    PostNcDestroy();
    return FALSE;
  }
  CWnd* outer = creating_wnd;
  creating_wnd = this;
  HWND hwnd = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x,
                                cs.y, cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
  if (creating_wnd == this) creating_wnd = outer;
  if (!hwnd) {
    // WM_NCDESTROY of the failed window already detached us.
    m_hWnd = nullptr;
    return FALSE;
  }
  if (!m_hWnd) AttachWnd(this, hwnd);  // a class whose procedure is not ours
  return TRUE;
}

BOOL CWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  return ::DestroyWindow(m_hWnd);
}

BOOL CWnd::PreTranslateMessage(MSG*) {
  return FALSE;
}

LRESULT CALLBACK CWnd::AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* wnd = FromHandlePermanent(hwnd);
  if (!wnd && creating_wnd && !creating_wnd->m_hWnd) {
    wnd = creating_wnd;
    creating_wnd = nullptr;
    AttachWnd(wnd, hwnd);
  }
  if (!wnd) return ::DefWindowProcA(hwnd, message, wParam, lParam);
  const LRESULT result = wnd->WindowProc(message, wParam, lParam);
  if (message == WM_NCDESTROY) wnd->OnNcDestroyed();
  return result;
}

void CWnd::OnNcDestroyed() {
  if (wrapper_) return;  // freed by the map when the window is gone
  Detach();
  PostNcDestroy();  // may delete this
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const CurrentMessage saved = current_message;
  current_message = {m_hWnd, message, wParam, lParam};
  LRESULT result = 0;
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  current_message = saved;
  return result;
}

LRESULT CWnd::Default() {
  const CurrentMessage& m = current_message;
  return DefWindowProc(m.message, m.wParam, m.lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND) {
    if (!OnCommand(wParam, lParam)) return FALSE;
    *result = 0;
    return TRUE;
  }
  if (message == WM_NOTIFY) return OnNotify(wParam, lParam, result);
  const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(message);
  if (!entry) return FALSE;
  *result = entry->pfn(this, wParam, lParam, nullptr);
  return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (lParam == 0) {
    // A menu item or accelerator: a command its update handler disabled in the
    // meantime is not carried out.
    CCmdUI state;
    state.m_nID = id;
    OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &state, nullptr);
    if (!state.m_bEnabled) return TRUE;
    return OnCmdMsg(id, CN_COMMAND, nullptr, nullptr);
  }
  return OnCmdMsg(id, code, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result) {
  NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
  if (!header) return FALSE;
  *result = 0;
  AFX_NOTIFY notify{result, header};
  // Notification codes are negative; their low word lands below -1 as an int.
  return OnCmdMsg(static_cast<UINT>(header->idFrom), static_cast<int>(header->code), &notify, nullptr);
}

void CWnd::GetWindowText(CString& text) const {
  const int length = GetWindowTextLength();
  text.GetBufferSetLength(length);
  ::GetWindowTextA(m_hWnd, text.GetBuffer(length), length + 1);
  text.ReleaseBuffer();
}

int CWnd::GetDlgItemText(int id, CString& text) const {
  HWND item = ::GetDlgItem(m_hWnd, id);
  const int length = ::GetWindowTextLengthA(item);
  ::GetWindowTextA(item, text.GetBuffer(length), length + 1);
  text.ReleaseBuffer();
  return text.GetLength();
}

void AfxHookWindowCreate(CWnd* wnd) {
  creating_wnd = wnd;
}

BOOL AfxUnhookWindowCreate() {
  CWnd* waiting = creating_wnd;
  creating_wnd = nullptr;
  return waiting == nullptr;
}
