// The page view: zoom, fit, scrolling, commands and their update handlers.
// Drawing is in view_drawing.cpp.
#include "app/view/test_view.h"

#include "app/application/test_app.h"
#include "app/application/views_lock.h"
#include "app/document/test_doc.h"
#include "app/res/command_ids.h"
#include "app/view/view_geometry.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CTestView, CScrollView)

BEGIN_MESSAGE_MAP(CTestView, CScrollView)
ON_COMMAND(ID_ZOOM_IN, OnZoomIn)
ON_COMMAND(ID_ZOOM_OUT, OnZoomOut)
ON_COMMAND(ID_FIT_WINDOW, OnFitWindow)
ON_COMMAND(ID_FIT_WIDTH, OnFitWidth)
ON_COMMAND(ID_PSEUDO_GRAY, OnPseudoGray)
ON_COMMAND(ID_SCROLL_UP, OnScrollUp)
ON_COMMAND(ID_SCROLL_DOWN, OnScrollDown)
ON_COMMAND(ID_SCROLL_LEFT, OnScrollLeft)
ON_COMMAND(ID_SCROLL_RIGHT, OnScrollRight)
ON_UPDATE_COMMAND_UI(ID_ZOOM_IN, OnUpdateZoomIn)
ON_UPDATE_COMMAND_UI(ID_ZOOM_OUT, OnUpdateZoomOut)
ON_UPDATE_COMMAND_UI(ID_FIT_WINDOW, OnUpdateFitWindow)
ON_UPDATE_COMMAND_UI(ID_FIT_WIDTH, OnUpdateFitWidth)
ON_UPDATE_COMMAND_UI(ID_PSEUDO_GRAY, OnUpdatePseudoGray)
ON_COMMAND(ID_SELECT_SCANNER, OnSelectScanner)
ON_UPDATE_COMMAND_UI(ID_SELECT_SCANNER, OnUpdateSelectScanner)
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_SIZE()
ON_MESSAGE(WM_ERASEBKGND, OnEraseBkgnd)
ON_MESSAGE(WM_MOUSEWHEEL, OnMouseWheel)
END_MESSAGE_MAP()

namespace {

constexpr int kMinZoom = 10;
constexpr int kMaxZoom = 100;
constexpr int kWheelDelta = 120;
constexpr int kWheelLinesPerNotch = 3;

}  // namespace

CTestView::CTestView() : m_nPrintFormat(ID_PRINT_ACTUAL_SIZE) {
  OutputDebugStringA("CTestView Enter\n");
  // The setting is read, but every view starts with pseudo-grey on, whatever
  // it holds.
  char pseudo_gray[32] = "FALSE";
  CTestApp::ReadSetting("General Settings", "BinaryPseudoGray", "FALSE", pseudo_gray, sizeof pseudo_gray);
  m_bPseudoGray = TRUE;
  OutputDebugStringA("CTestView Exit\n");
}

CTestView::~CTestView() {
  ReleaseBitmap();
}

// The cast is unchecked: the view must be attached to a CTestDoc. A null document stays null,
// which callers test for.
CTestDoc* CTestView::GetDocument() const {
  return static_cast<CTestDoc*>(m_pDocument);
}

void CTestView::OnInitialUpdate() {
  CScrollView::OnInitialUpdate();
  SetScrollSizes(MM_TEXT, SIZE{100, 100});
}

// Shortcuts are translated for this view's own window before the base class sees the message. TRUE
// marks the message as consumed, so it is not dispatched a second time as a plain key.
BOOL CTestView::PreTranslateMessage(MSG* msg) {
  const CTestApp* app = GetTestApp();
  HACCEL table = app ? app->m_hAccelTable : nullptr;
  if (table && ::TranslateAcceleratorA(m_hWnd, table, msg)) return TRUE;
  return CScrollView::PreTranslateMessage(msg);
}

BOOL CTestView::OnPreparePrinting(CPrintInfo* info) {
  // The page limit has to be set before DoPreparePrinting, which shows the print dialog with that
  // range.
  info->SetMaxPage(1);
  return DoPreparePrinting(info);
}

void CTestView::OnBeginPrinting(CDC*, CPrintInfo*) {}

void CTestView::OnEndPrinting(CDC*, CPrintInfo*) {}

void CTestView::DoPrint(CDC* dc, CPrintInfo* info) {
  OnPrint(dc, info);
}

void CTestView::ReleaseBitmap() {
  if (m_hBitmap) ::DeleteObject(m_hBitmap);
  // Clearing the handle makes a repeated call harmless, as when the destructor runs after a zoom
  // step has already released the bitmap.
  m_hBitmap = nullptr;
}

bool CTestView::HoldsImage() const {
  const CTestDoc* document = GetDocument();
  return document && document->HasImage();
}

void CTestView::ClientExtent(int* right, int* bottom) const {
  RECT client{};
  // Before the window exists the rectangle stays zeroed, so both extents come out as 0.
  if (m_hWnd) GetClientRect(&client);
  *right = client.right;
  *bottom = client.bottom;
}

int CTestView::GetZoomPercent() {
  const CTestDoc* document = GetDocument();
  if (!document || !document->HasImage()) return 100;
  ImageDesc image{};
  document->GetImageInfo(&image);
  int right = 0, bottom = 0;
  ClientExtent(&right, &bottom);
  // The stored zoom may be a fit mode, which becomes a percentage from the image and the current
  // client area. A page of 1700 x 2200 fitted to an 800 x 600 window gives 601 * 100 / 2200 = 27.
  return EffectiveZoomPercent(image.width, image.height, right, bottom, m_nZoom);
}

void CTestView::AdjustScrollBars() {
  const CTestDoc* document = GetDocument();
  if (!m_hWnd || !document || !document->HasImage()) return;
  ImageDesc image{};
  document->GetImageInfo(&image);
  int right = 0, bottom = 0;
  ClientExtent(&right, &bottom);
  const std::int64_t zoom = std::min(GetZoomPercent(), kMaxZoom);
  // Sets one bar in zoomed pixels. A height of 2200 at 100 % with 584 client rows gives maximum
  // 2200 and page 585, so a saved position beyond 1615 is pulled back to 1615. If the page exceeds
  // the maximum, the saved position is left as it was.
  auto fit = [&](int bar, std::int64_t extent, int client, int* saved) {
    const int maximum = static_cast<int>(extent * zoom / 100);
    const int page = client + 1;
    int position = *saved;
    if (position > maximum - page && maximum - page >= 0) position = maximum - page;
    SCROLLINFO info{
        sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, maximum, static_cast<UINT>(page), position, 0};
    SetScrollInfo(bar, &info, TRUE);
    *saved = position;
  };
  fit(SB_HORZ, image.width, right, &m_nSavedX);
  fit(SB_VERT, image.height, bottom, &m_nSavedY);
}

void CTestView::ZoomIn() {
  if (!HoldsImage()) return;
  const int zoom = GetZoomPercent();
  if (zoom >= kMaxZoom) return;
  // The step starts from the effective percentage, so leaving a fit mode continues from the size
  // on screen: 47 becomes 470 / 8 = 58. The result is capped, as 97 would give 121.
  m_nZoom = std::min(std::max(zoom, kMinZoom) * 10 / 8, kMaxZoom);
  ReleaseBitmap();
  AdjustScrollBars();
  DrawNow();
}

void CTestView::ZoomOut() {
  if (!HoldsImage()) return;
  const int zoom = GetZoomPercent();
  if (zoom <= kMinZoom) return;
  // Division rounds down, 46 giving 36, and the lower bound catches the last step, where 12 would
  // give 9.
  m_nZoom = std::max(zoom * 8 / 10, kMinZoom);
  ReleaseBitmap();
  AdjustScrollBars();
  Invalidate(FALSE);
}

void CTestView::FitToWindow() {
  if (!HoldsImage()) return;
  // Stores the mode, not a percentage, so GetZoomPercent follows later changes of the window size.
  m_nZoom = kZoomFitWindow;
  AdjustScrollBars();
  Invalidate(FALSE);
}

void CTestView::FitToWidth() {
  if (!HoldsImage()) return;
  m_nZoom = kZoomFitWidth;
  AdjustScrollBars();
  Invalidate(FALSE);
}

void CTestView::OnZoomIn() {
  // The command handlers hold the lock around the whole zoom change; the zoom methods they call
  // take none themselves.
  ViewsLock lock;
  ZoomIn();
}

void CTestView::OnZoomOut() {
  ViewsLock lock;
  ZoomOut();
}

void CTestView::OnFitWindow() {
  ViewsLock lock;
  FitToWindow();
}

void CTestView::OnFitWidth() {
  ViewsLock lock;
  FitToWidth();
}

void CTestView::OnPseudoGray() {
  m_bPseudoGray = !m_bPseudoGray;
  DrawNow();
}

void CTestView::OnScrollUp() {
  // Shares the scroll bar's own path, so keys and bar move by the same step. The position argument
  // is ignored for line codes.
  OnVScroll(SB_LINEUP, 0, nullptr);
}

void CTestView::OnScrollDown() {
  OnVScroll(SB_LINEDOWN, 0, nullptr);
}

void CTestView::OnScrollLeft() {
  OnHScroll(SB_LINELEFT, 0, nullptr);
}

void CTestView::OnScrollRight() {
  OnHScroll(SB_LINERIGHT, 0, nullptr);
}

void CTestView::OnUpdateZoomIn(CCmdUI* cmd) {
  // Uses the same conditions as ZoomIn, so the item is enabled just when the command would have an
  // effect.
  cmd->Enable(HoldsImage() && GetZoomPercent() < kMaxZoom);
}

void CTestView::OnUpdateZoomOut(CCmdUI* cmd) {
  cmd->Enable(HoldsImage() && GetZoomPercent() > kMinZoom);
}

void CTestView::OnUpdateFitWindow(CCmdUI* cmd) {
  // Compares the stored mode: a percentage that happens to equal the fitted one still leaves the
  // item enabled.
  cmd->Enable(HoldsImage() && m_nZoom != kZoomFitWindow);
}

void CTestView::OnUpdateFitWidth(CCmdUI* cmd) {
  cmd->Enable(HoldsImage() && m_nZoom != kZoomFitWidth);
}

void CTestView::OnUpdatePseudoGray(CCmdUI* cmd) {
  cmd->SetCheck(m_bPseudoGray ? 1 : 0);
}

void CTestView::Scroll(int bar, UINT code, UINT pos) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  // Codes above SB_THUMBTRACK, such as SB_TOP and SB_ENDSCROLL, must stop here, or the default
  // case would take them for thumb positions.
  if (code > SB_THUMBTRACK || !GetScrollInfo(bar, &info, SIF_ALL)) return;
  const int page = static_cast<int>(info.nPage);
  // An eighth of the page plus one, so that a tiny page still moves: 585 / 8 + 1 = 74.
  const int step = page / 8 + 1;
  const int limit = info.nMax - page;
  int position = info.nPos;
  switch (code) {
    case SB_LINEUP:
      if (position > info.nMin) position = std::max(position - step, 0);
      break;
    case SB_LINEDOWN:
      // When the whole extent fits, the limit is negative and this test keeps the position from
      // moving below zero.
      if (position < limit) position = std::min(position + step, limit);
      break;
    case SB_PAGEUP:
      position = std::max(position - page, info.nMin);
      break;
    case SB_PAGEDOWN:
      // The outer maximum guards against a negative limit. With page 585 and limit 1615, a page
      // down from 1170 stops at 1615 instead of 1755.
      position = std::max(std::min(position + page, limit), info.nMin);
      break;
    default:  // the thumb's position, dragged or dropped
      position = static_cast<int>(pos);
      break;
  }
  SetScrollPos(bar, position, TRUE);
  Invalidate(FALSE);
}

void CTestView::OnHScroll(UINT code, UINT pos, CScrollBar*) {
  Scroll(SB_HORZ, code, pos);
}

void CTestView::OnVScroll(UINT code, UINT pos, CScrollBar*) {
  Scroll(SB_VERT, code, pos);
}

void CTestView::OnSize(UINT, int, int) {
  // Showing or hiding a scroll bar changes the client area too, so this also refits the bars after
  // such a change.
  AdjustScrollBars();
}

// Drawing covers the whole client area; nothing is erased first.
LRESULT CTestView::OnEraseBkgnd(WPARAM, LPARAM) {
  return TRUE;
}

// The wheel moves the bar that can scroll (the vertical one first) by the
// view's own line step, three lines a notch, so bars and picture stay in step.
LRESULT CTestView::OnMouseWheel(WPARAM wParam, LPARAM) {
  // The high word is unsigned; the cast to short restores the sign, since a turn of -120 arrives
  // as 65416.
  const int delta = static_cast<short>(HIWORD(wParam));
  // Multiplying first keeps part of a notch: 60 * 3 / 120 is 1 line, where 60 / 120 would already
  // be 0.
  const int lines = delta * kWheelLinesPerNotch / kWheelDelta;
  if (lines == 0) return 0;
  const int bar = winplat::IsScrollBarVisible(m_hWnd, SB_VERT) ? SB_VERT : SB_HORZ;
  const UINT code = lines > 0 ? SB_LINEUP : SB_LINEDOWN;
  for (int i = 0; i < std::abs(lines); ++i) Scroll(bar, code, 0);
  return 1;
}

void InvertBuffer(BYTE* buffer, int length) {
  // The complement turns pages' 1 = black into the palette's 0 = black; a second call restores the
  // bytes. A length of zero or less changes nothing.
  for (int i = 0; i < length; ++i) buffer[i] = static_cast<BYTE>(~buffer[i]);
}
