// What the toolbar and the status bar share: creation as a child of the
// frame, painting, the idle update, and taking their place in the frame's
// layout.
#include <afx/control_bars.h>
#include <afx/dc.h>
#include <afx/wnd_messages.h>

#include <algorithm>

// Creates a bar as a child window and answers its paint, idle and layout messages, leaving height,
// drawing and item state to the virtuals of the derived bar. The align bits that CreateBar keeps
// in m_dwStyle decide which edge OnSizeParent claims. Each bar shrinks the rectangle it is handed,
// so the order in which bars are asked decides who gets the outer place.
IMPLEMENT_DYNAMIC(CControlBar, CWnd)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
ON_WM_PAINT()
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
END_MESSAGE_MAP()

BOOL CControlBar::CreateBar(CWnd* parent, DWORD style, UINT id) {
  if (!parent || !parent->m_hWnd) return FALSE;
  m_dwStyle = style & (CBRS_ALIGN_ANY | CBRS_BORDER_ANY | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_GRIPPER);
  // A new bar spans the top or the bottom of the frame's client area until
  // the frame lays it out.
  CRect client;
  parent->GetClientRect(client);
  const int height = BarHeight();
  const int y = (m_dwStyle & CBRS_ALIGN_BOTTOM) ? client.bottom - height : 0;
  // The CBRS bits stay in m_dwStyle; only the visible and disabled bits reach the window style,
  // and WS_CHILD is forced.
  const DWORD window_style = (style & (WS_VISIBLE | WS_DISABLED)) | WS_CHILD;
  return CreateEx(0, nullptr, nullptr, window_style, 0, y, client.Width(), height, parent->m_hWnd,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)));
}

// 32767 means as long as there is room: OnSizeParent cuts it down to what is left.
CSize CControlBar::CalcFixedLayout(BOOL, BOOL horizontal) {
  return horizontal ? CSize(32767, BarHeight()) : CSize(BarHeight(), 32767);
}

CWnd* CControlBar::GetTarget() const {
  return CWnd::FromHandlePermanent(::GetParent(m_hWnd));
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM) {
  if (IsWindowVisible()) {
    if (CWnd* target = GetTarget()) OnUpdateCmdUI(target, static_cast<BOOL>(wParam));
  }
  return 0;
}

void CControlBar::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(client);
  dc.FillSolidRect(client, ::GetSysColor(COLOR_BTNFACE));
  Draw(dc.m_hDC, client);
}

LRESULT CControlBar::OnSizeParent(WPARAM, LPARAM lParam) {
  auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
  const DWORD align = m_dwStyle & CBRS_ALIGN_ANY;
  if (!layout || !align) return FALSE;
  RECT& room = layout->rect;
  const bool horizontal = (align & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0;
  CSize size = CalcFixedLayout(layout->bStretch, horizontal ? TRUE : FALSE);
  // A bar never takes more than is left.
  size.cx = std::min<LONG>(size.cx, std::max<LONG>(room.right - room.left, 0));
  size.cy = std::min<LONG>(size.cy, std::max<LONG>(room.bottom - room.top, 0));
  // In a room of 800 by 600, a top bar 42 high gets 0 to 42 and leaves room.top at 42; a bottom
  // bar 20 high then gets 580 to 600 and leaves room.bottom at 580.
  CRect place(room);
  if (align & CBRS_ALIGN_TOP) {
    place.bottom = place.top + size.cy;
    room.top += size.cy;
  } else if (align & CBRS_ALIGN_BOTTOM) {
    place.top = place.bottom - size.cy;
    room.bottom -= size.cy;
  } else if (align & CBRS_ALIGN_LEFT) {
    place.right = place.left + size.cx;
    room.left += size.cx;
  } else {
    place.left = place.right - size.cx;
    room.right -= size.cx;
  }
  if (horizontal) {
    layout->sizeTotal.cy += size.cy;
    layout->sizeTotal.cx = std::max(layout->sizeTotal.cx, size.cx);
  } else {
    layout->sizeTotal.cx += size.cx;
    layout->sizeTotal.cy = std::max(layout->sizeTotal.cy, size.cy);
  }
  // Without hDWP the message only measures: the rectangle and sizeTotal change, but the window
  // stays where it is.
  if (layout->hDWP) MoveWindow(place.left, place.top, place.Width(), place.Height(), TRUE);
  return TRUE;
}

BOOL CControlBar::EnableToolTips(BOOL enable) {
  m_dwStyle = enable ? (m_dwStyle | CBRS_TOOLTIPS) : (m_dwStyle & ~static_cast<DWORD>(CBRS_TOOLTIPS));
  return TRUE;
}
