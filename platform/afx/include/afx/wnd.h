// CWnd: the framework's object for a window. It owns the window's handle,
// receives the window's messages through its message map and routes commands.
// Windows made by CWnd use the framework's window procedure, which finds the
// CWnd of a window through the framework's handle map (afx/handle_map.h).
#pragma once

#include <afx/cmd_target.h>
#include <afx/cstring.h>

#include <windows.h>

class CFrameWnd;
class CMenu;
class CFont;
class CDC;

class CWnd : public CCmdTarget {
  DECLARE_DYNCREATE(CWnd)

 public:
  CWnd() = default;
  ~CWnd() override;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  HWND m_hWnd = nullptr;
  operator HWND() const { return m_hWnd; }  // NOLINT: as in the framework
  HWND GetSafeHwnd() const { return m_hWnd; }

  // The CWnd attached to a window, or null (FromHandlePermanent). FromHandle
  // gives the attached one, or else a wrapper of the framework's, valid until
  // the window is gone.
  static CWnd* FromHandlePermanent(HWND hwnd);
  static CWnd* FromHandle(HWND hwnd);
  BOOL Attach(HWND hwnd);
  HWND Detach();

  // Creation. The class name may be null for the framework's own class.
  virtual BOOL Create(LPCSTR class_name, LPCSTR window_name, DWORD style, const RECT& rect, CWnd* parent,
                      UINT id, void* context = nullptr);
  BOOL CreateEx(DWORD ex_style, LPCSTR class_name, LPCSTR window_name, DWORD style, int x, int y, int width,
                int height, HWND parent, HMENU menu_or_id, LPVOID param = nullptr);
  virtual BOOL PreCreateWindow(CREATESTRUCTA& cs);
  virtual BOOL DestroyWindow();

  // Message handling.
  virtual BOOL PreTranslateMessage(MSG* msg);
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
  // Called after the window is gone (WM_NCDESTROY); self-deleting windows
  // override it with `delete this`.
  virtual void PostNcDestroy() {}
  // The default processing of the message being handled now.
  LRESULT Default();

  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
  }
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return ::PostMessageA(m_hWnd, message, wParam, lParam);
  }

  // State and relations.
  CWnd* GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
  CWnd* GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
  int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
  void SetWindowText(LPCSTR text) { ::SetWindowTextA(m_hWnd, text); }
  int GetWindowText(LPSTR buffer, int size) const { return ::GetWindowTextA(m_hWnd, buffer, size); }
  void GetWindowText(CString& text) const;
  int GetWindowTextLength() const { return ::GetWindowTextLengthA(m_hWnd); }
  BOOL EnableWindow(BOOL enable = TRUE) { return ::EnableWindow(m_hWnd, enable); }
  BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
  BOOL ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
  BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
  void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE) {
    ::MoveWindow(m_hWnd, x, y, width, height, repaint);
  }
  void MoveWindow(LPCRECT rect, BOOL repaint = TRUE) {
    MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
  }
  BOOL SetWindowPos(const CWnd* insert_after, int x, int y, int cx, int cy, UINT flags) {
    return ::SetWindowPos(m_hWnd, insert_after ? insert_after->m_hWnd : nullptr, x, y, cx, cy, flags);
  }
  void GetClientRect(LPRECT rect) const { ::GetClientRect(m_hWnd, rect); }
  void GetWindowRect(LPRECT rect) const { ::GetWindowRect(m_hWnd, rect); }
  // Places the visible control bars (children with ids first..last) along
  // the edges of the client area, or of clamp: a bar answering WM_SIZEPARENT
  // places itself; a plain child goes to the bottom as the status bar, to the
  // top otherwise, with its own height. The child left_over gets what is left.
  // reposQuery moves nothing and reports that rectangle in rect_param;
  // reposExtra first takes rect_param's sides off the client area.
  enum RepositionFlags { reposDefault = 0, reposQuery = 1, reposExtra = 2 };
  void RepositionBars(UINT first, UINT last, UINT left_over, UINT flag = reposDefault,
                      LPRECT rect_param = nullptr, LPCRECT clamp = nullptr, BOOL stretch = TRUE);
  // Lets the window's tools show tips (a toolbar's buttons ask their frame).
  virtual BOOL EnableToolTips(BOOL enable = TRUE);
  // A DC on the client area, released (and freed) with ReleaseDC.
  CDC* GetDC();
  int ReleaseDC(CDC* dc);
  void Invalidate(BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, erase); }
  void InvalidateRect(LPCRECT rect, BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, rect, erase); }
  void UpdateWindow() { ::UpdateWindow(m_hWnd); }
  CWnd* SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
  void BringWindowToTop() { ::BringWindowToTop(m_hWnd); }
  // The caption's (small) or the large icon; the window does not own it.
  HICON SetIcon(HICON icon, BOOL big) {
    return reinterpret_cast<HICON>(
        SendMessage(WM_SETICON, big ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
  }
  HICON GetIcon(BOOL big) const {
    return reinterpret_cast<HICON>(::SendMessageA(m_hWnd, WM_GETICON, big ? ICON_BIG : ICON_SMALL, 0));
  }
  CWnd* GetLastActivePopup() const { return FromHandle(::GetLastActivePopup(m_hWnd)); }
  UINT_PTR SetTimer(UINT_PTR id, UINT elapse_ms, TIMERPROC proc) {
    return ::SetTimer(m_hWnd, id, elapse_ms, proc);
  }
  BOOL KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
  // The font the window (a control) draws with; GetFont gives null for the
  // system font.
  void SetFont(CFont* font, BOOL redraw = TRUE);
  CFont* GetFont() const;
  int MessageBox(LPCSTR text, LPCSTR caption = nullptr, UINT type = MB_OK) {
    return ::MessageBoxA(m_hWnd, text, caption, type);
  }

  // Dialog items.
  void SetDlgItemText(int id, LPCSTR text) { ::SetWindowTextA(::GetDlgItem(m_hWnd, id), text); }
  int GetDlgItemText(int id, LPSTR buffer, int size) const {
    return ::GetWindowTextA(::GetDlgItem(m_hWnd, id), buffer, size);
  }
  int GetDlgItemText(int id, CString& text) const;
  // Check boxes and radio buttons of this window (BST_UNCHECKED, BST_CHECKED,
  // BST_INDETERMINATE).
  void CheckDlgButton(int id, UINT check);
  UINT IsDlgButtonChecked(int id) const;
  LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::SendMessageA(::GetDlgItem(m_hWnd, id), message, wParam, lParam);
  }
  // The desktop as a parent (its handle is null): windows made with it have
  // no owner.
  static CWnd* GetDesktopWindow();

  // Frames, menus, placement and scroll bars.
  CFrameWnd* GetParentFrame() const;
  CFrameWnd* GetTopLevelFrame() const;
  CMenu* GetMenu() const;
  BOOL SetMenu(CMenu* menu);
  void DrawMenuBar() { ::DrawMenuBar(m_hWnd); }
  BOOL GetWindowPlacement(WINDOWPLACEMENT* placement) const {
    return ::GetWindowPlacement(m_hWnd, placement);
  }
  BOOL SetWindowPlacement(const WINDOWPLACEMENT* placement) {
    return ::SetWindowPlacement(m_hWnd, placement);
  }
  BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
  BOOL IsZoomed() const { return ::IsZoomed(m_hWnd); }
  DWORD GetStyle() const { return static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_STYLE)); }
  DWORD GetExStyle() const { return static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_EXSTYLE)); }
  BOOL SetScrollInfo(int bar, LPSCROLLINFO info, BOOL redraw = TRUE) {
    ::SetScrollInfo(m_hWnd, bar, info, redraw);
    return TRUE;
  }
  BOOL GetScrollInfo(int bar, LPSCROLLINFO info, UINT mask = SIF_ALL) {
    info->cbSize = sizeof(SCROLLINFO);
    info->fMask = mask;
    return ::GetScrollInfo(m_hWnd, bar, info);
  }
  int GetScrollPos(int bar) const { return ::GetScrollPos(m_hWnd, bar); }
  int SetScrollPos(int bar, int pos, BOOL redraw = TRUE) { return ::SetScrollPos(m_hWnd, bar, pos, redraw); }
  void SetScrollRange(int bar, int min_pos, int max_pos, BOOL redraw = TRUE) {
    ::SetScrollRange(m_hWnd, bar, min_pos, max_pos, redraw);
  }
  void GetScrollRange(int bar, int* min_pos, int* max_pos) const {
    ::GetScrollRange(m_hWnd, bar, min_pos, max_pos);
  }
  void ShowScrollBar(UINT bar, BOOL show = TRUE) { ::ShowScrollBar(m_hWnd, static_cast<int>(bar), show); }
  // The largest position the bar can reach (max - page + 1, at least min).
  int GetScrollLimit(int bar);
  void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL deep = TRUE);
  CWnd* GetDescendantWindow(int id) const;

  // The window procedure of windows made by the framework.
  static LRESULT CALLBACK AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  // The class name registered for the framework's windows.
  static const char* FrameworkClassName();

 protected:
  // Handlers with the default processing, for derived classes to extend.
  int OnCreate(LPCREATESTRUCTA) { return static_cast<int>(Default()); }
  void OnDestroy() { Default(); }
  void OnClose() { Default(); }
  void OnSize(UINT, int, int) { Default(); }
  void OnPaint() { Default(); }
  void OnTimer(UINT_PTR) { Default(); }

 private:
  void OnNcDestroyed();
  bool wrapper_ = false;  // made by FromHandle for a window without a CWnd
  friend struct WndAttachment;
  DECLARE_MESSAGE_MAP()
};

// The window created next on this thread becomes wnd's (for windows that
// another window creates on the framework's behalf, such as MDI children).
// AfxUnhookWindowCreate ends the wait; TRUE when the window was attached.
void AfxHookWindowCreate(CWnd* wnd);
BOOL AfxUnhookWindowCreate();
