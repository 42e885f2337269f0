/*
 * Creates child controls and carries out the longer control operations: reading item texts into a
 * CString and managing the tools of a tooltip. Item texts are read in two steps, length first and
 * then the characters, so the buffer fits the item. The tooltip calls all build their tool
 * description in one helper, because the tooltip control recognizes a tool by the window and id in
 * it.
 */
#include <afx/controls.h>

IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CIPAddressCtrl, CWnd)
IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

BOOL AfxCreateControl(CWnd* control, LPCSTR class_name, LPCSTR text, DWORD style, const RECT& rect,
                      CWnd* parent, UINT id) {
  // The rectangle holds edges while window creation wants a size: {10, 10, 210, 40} becomes 200 by
  // 30 at (10, 10). For a child window the menu argument carries the control id.
  return control->CreateEx(0, class_name, text, style | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                           rect.bottom - rect.top, parent ? parent->GetSafeHwnd() : nullptr,
                           reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)));
}

namespace {

// Reads an item's text of `length` characters with the given message.
void ReadItem(HWND hwnd, UINT message, int index, int length, CString& text) {
  // The length query answers a bad index with a negative error code. Emptying the text keeps the
  // caller from seeing an old value and keeps a negative size away from GetBuffer.
  if (length < 0) {
    text.Empty();
    return;
  }
  ::SendMessageA(hwnd, message, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.GetBuffer(length)));
  text.ReleaseBuffer(length);
}

}  // namespace

void CComboBox::GetLBText(int index, CString& text) const {
  ReadItem(m_hWnd, CB_GETLBTEXT, index, GetLBTextLen(index), text);
}

void CListBox::GetText(int index, CString& text) const {
  ReadItem(m_hWnd, LB_GETTEXT, index, GetTextLen(index), text);
}

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style) {
  // A tooltip is a popup rather than a child, so it does not go through AfxCreateControl and has
  // no control id.
  return CreateEx(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | style, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                  CW_USEDEFAULT, parent ? parent->GetSafeHwnd() : nullptr, nullptr);
}

void CToolTipCtrl::FillInToolInfo(TOOLINFOA& info, CWnd* wnd, UINT_PTR tool_id) {
  info = TOOLINFOA{};
  info.cbSize = sizeof info;
  if (tool_id == 0) {
    // The window itself is the tool, within its parent.
    info.hwnd = ::GetParent(wnd->GetSafeHwnd());
    // Tells the tooltip that uId is a window handle and not a plain number.
    info.uFlags = TTF_IDISHWND;
    info.uId = reinterpret_cast<UINT_PTR>(wnd->GetSafeHwnd());
  } else {
    info.hwnd = wnd->GetSafeHwnd();
    info.uId = tool_id;
  }
}

BOOL CToolTipCtrl::AddTool(CWnd* wnd, LPCSTR text, LPCRECT rect, UINT_PTR tool_id) {
  if (!wnd) return FALSE;
  TOOLINFOA info;
  FillInToolInfo(info, wnd, tool_id);
  if (rect) {
    info.rect = *rect;
  } else if (tool_id == 0) {
    // When a whole window is the tool, the tooltip watches that window's mouse messages itself.
    // Tools given by rectangle or id lack this flag, so their messages have to come through
    // RelayEvent.
    info.uFlags |= TTF_SUBCLASS;
  }
  info.lpszText = const_cast<LPSTR>(text);
  return static_cast<BOOL>(SendMessage(TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info)));
}

void CToolTipCtrl::DelTool(CWnd* wnd, UINT_PTR tool_id) {
  if (!wnd) return;
  TOOLINFOA info;
  // Must be given the same window and id as AddTool, or the tooltip finds no such tool.
  FillInToolInfo(info, wnd, tool_id);
  SendMessage(TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::UpdateTipText(LPCSTR text, CWnd* wnd, UINT_PTR tool_id) {
  if (!wnd) return;
  TOOLINFOA info;
  FillInToolInfo(info, wnd, tool_id);
  info.lpszText = const_cast<LPSTR>(text);
  SendMessage(TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::GetText(CString& text, CWnd* wnd, UINT_PTR tool_id) const {
  text.Empty();
  if (!wnd) return;
  TOOLINFOA info;
  FillInToolInfo(info, wnd, tool_id);
  // Serves as both the buffer size and the limit sent with the message, so the two cannot drift
  // apart.
  constexpr int kSize = 256;
  info.lpszText = text.GetBuffer(kSize);
  ::SendMessageA(m_hWnd, TTM_GETTEXTA, kSize, reinterpret_cast<LPARAM>(&info));
  // Without a length, the string is measured up to its terminator.
  text.ReleaseBuffer();
}
