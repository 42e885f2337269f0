/*
 * Scrolls a view over an area larger than its window, with the scroll bars themselves as the only
 * record of the position. SetScrollSizes stores the sizes, and UpdateBars turns them and the
 * client area into bar ranges, again on each resize. Bar messages go through OnScroll and the
 * wheel through ScrollToPosition; both redraw only if the position changed.
 */
#include <afx/scroll_view.h>

#include <algorithm>

IMPLEMENT_DYNAMIC(CScrollView, CView)

const SIZE CScrollView::sizeDefault = {0, 0};

BEGIN_MESSAGE_MAP(CScrollView, CView)
ON_WM_SIZE()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_MESSAGE(WM_MOUSEWHEEL, OnMouseWheelMessage)
END_MESSAGE_MAP()

void CScrollView::SetScrollSizes(int map_mode, SIZE total, const SIZE& page, const SIZE& line) {
  map_mode_ = map_mode;
  total_ = SIZE{std::max<LONG>(total.cx, 0), std::max<LONG>(total.cy, 0)};
  page_ = page;
  line_ = line;
  // Defaults: a page is a tenth of the total, a line a tenth of a page.
  if (page_.cx == 0) page_.cx = total_.cx / 10;
  if (page_.cy == 0) page_.cy = total_.cy / 10;
  // Lines come after pages because they derive from them: a total of 3000 gives a page of 300 and
  // a line of 30. A total under 10 gives 0, which is why users of these values raise them to at
  // least 1.
  if (line_.cx == 0) line_.cx = page_.cx / 10;
  if (line_.cy == 0) line_.cy = page_.cy / 10;
  // Without a window the sizes are only stored; OnSize sets the bars later.
  if (m_hWnd) {
    UpdateBars();
    Invalidate(TRUE);
  }
}

void CScrollView::GetDeviceScrollSizes(int& map_mode, SIZE& total, SIZE& page, SIZE& line) const {
  map_mode = map_mode_;
  total = total_;
  page = page_;
  line = line_;
}

POINT CScrollView::GetScrollPosition() const {
  return POINT{GetScrollPos(SB_HORZ), GetScrollPos(SB_VERT)};
}

void CScrollView::ScrollToPosition(POINT position) {
  const POINT before = GetScrollPosition();
  SetScrollPos(SB_HORZ, position.x);
  SetScrollPos(SB_VERT, position.y);
  // The position is read back rather than compared with the request, since the bar limits it to
  // its range.
  if (GetScrollPosition().x != before.x || GetScrollPosition().y != before.y) Invalidate(TRUE);
}

void CScrollView::UpdateBars() {
  if (!m_hWnd) return;
  RECT client{};
  GetClientRect(&client);
  // A bar whose whole range fits the client area hides.
  for (int bar : {SB_HORZ, SB_VERT}) {
    const LONG total = bar == SB_HORZ ? total_.cx : total_.cy;
    const LONG view = bar == SB_HORZ ? client.right : client.bottom;
    SCROLLINFO info{sizeof(SCROLLINFO),
                    SIF_RANGE | SIF_PAGE,
                    0,
                    std::max<int>(static_cast<int>(total) - 1, 0),
                    static_cast<UINT>(std::max<LONG>(view, 0)),
                    0,
                    0};
    ::SetScrollInfo(m_hWnd, bar, &info, TRUE);
  }
}

void CScrollView::OnSize(UINT type, int cx, int cy) {
  CView::OnSize(type, cx, cy);
  UpdateBars();
}

BOOL CScrollView::OnScroll(int bar, UINT code, UINT pos) {
  SCROLLINFO info{};
  if (!GetScrollInfo(bar, &info, SIF_ALL)) return FALSE;
  // The last position that still fills the window: a total of 3000 in a client height of 500 gives
  // 2999 - 499 = 2500.
  const int limit = std::max(info.nMin, info.nMax - std::max(static_cast<int>(info.nPage) - 1, 0));
  const int line = std::max<int>(bar == SB_HORZ ? line_.cx : line_.cy, 1);
  const int page = std::max<int>(bar == SB_HORZ ? page_.cx : page_.cy, 1);
  int target = info.nPos;
  switch (code) {
    case SB_LINEUP:
      target -= line;
      break;
    case SB_LINEDOWN:
      target += line;
      break;
    case SB_PAGEUP:
      target -= page;
      break;
    case SB_PAGEDOWN:
      target += page;
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      target = static_cast<int>(pos);
      break;
    case SB_TOP:
      target = info.nMin;
      break;
    case SB_BOTTOM:
      target = limit;
      break;
    default:
      return FALSE;  // SB_ENDSCROLL and unknown codes
  }
  target = std::clamp(target, info.nMin, limit);
  if (target == info.nPos) return FALSE;
  SetScrollPos(bar, target);
  Invalidate(TRUE);
  return TRUE;
}

void CScrollView::OnHScroll(UINT code, UINT pos, CScrollBar*) {
  OnScroll(SB_HORZ, code, pos);
}

void CScrollView::OnVScroll(UINT code, UINT pos, CScrollBar*) {
  OnScroll(SB_VERT, code, pos);
}

LRESULT CScrollView::OnMouseWheelMessage(WPARAM wParam, LPARAM) {
  constexpr int kWheelDelta = 120;
  constexpr int kLinesPerNotch = 3;
  const int delta = static_cast<short>(HIWORD(wParam));
  // A hidden vertical bar loses its style bit, and the wheel then moves the horizontal one.
  const int bar = (GetStyle() & WS_VSCROLL) ? SB_VERT : SB_HORZ;
  const int line = std::max<int>(bar == SB_VERT ? line_.cy : line_.cx, 1);
  const int page = std::max<int>(bar == SB_VERT ? page_.cy : page_.cx, 1);
  // Rolling forward gives a positive delta and moves towards the start: 120 with a line of 20
  // gives -60. The division comes before the line size, so a delta under 40 moves nothing, and one
  // message moves at most a page.
  const int distance = std::clamp(-delta * kLinesPerNotch / kWheelDelta * line, -page, page);
  if (distance == 0) return 0;
  POINT pos = GetScrollPosition();
  (bar == SB_VERT ? pos.y : pos.x) += distance;
  ScrollToPosition(pos);
  return 1;
}
