// Painting and printing of views: the parts that draw through device contexts.
#include <afx/scroll_view.h>

#include <afx/document.h>

#include <win/printers.h>

#include <algorithm>

#if __has_include(<afx/dc.h>)
#include <afx/dc.h>

void CView::OnPaint() {
  CPaintDC dc(this);
  OnPrepareDC(&dc);
  OnDraw(&dc);
}

void CView::OnPrepareDC(CDC* dc, CPrintInfo* info) {
  // Printing stops after the last page when the view does not say otherwise.
  if (info && info->m_nMaxPage == 0xFFFF) info->m_bContinuePrinting = info->m_nCurPage == 1;
  (void)dc;
}

void CScrollView::OnPrepareDC(CDC* dc, CPrintInfo* info) {
  // On the screen the drawing follows the scroll position; a printed page
  // starts at the top left.
  if (dc && !dc->IsPrinting()) {
    const POINT pos = GetScrollPosition();
    ::SetViewportOrgEx(dc->m_hDC, -pos.x, -pos.y, nullptr);
  }
  CView::OnPrepareDC(dc, info);
}

void CView::OnFilePrint() {
  CPrintInfo info;
  if (!OnPreparePrinting(&info) || !info.m_hPrinterDC) return;
  CDC dc;
  dc.Attach(info.m_hPrinterDC);
  dc.m_bPrinting = TRUE;
  OnBeginPrinting(&dc, &info);
  const CString title = m_pDocument ? m_pDocument->GetTitle() : CString();
  DOCINFOA doc{};
  doc.cbSize = sizeof doc;
  doc.lpszDocName = title;
  if (dc.StartDoc(&doc) > 0) {
    RunPrintLoop(&info) ? dc.EndDoc() : dc.AbortDoc();
  }
  OnEndPrinting(&dc, &info);
  dc.Detach();  // the DC belongs to the print information
}

BOOL CView::RunPrintLoop(CPrintInfo* info) {
  CDC* dc = CDC::FromHandle(info->m_hPrinterDC);
  dc->m_bPrinting = TRUE;
  const UINT from = std::max(info->GetFromPage(), info->GetMinPage());
  const UINT to = std::min(info->GetToPage(), info->GetMaxPage());
  for (UINT page = from; page <= to; ++page) {
    info->m_nCurPage = page;
    OnPrepareDC(dc, info);
    if (!info->m_bContinuePrinting) break;
    if (dc->StartPage() <= 0) return FALSE;
    info->m_rectDraw = RECT{0, 0, dc->GetDeviceCaps(HORZRES), dc->GetDeviceCaps(VERTRES)};
    OnPrint(dc, info);
    if (dc->EndPage() < 0) return FALSE;
  }
  return TRUE;
}

#else
// Until device-context objects exist, a view paints and prints nothing.
void CView::OnFilePrint() {}
BOOL CView::RunPrintLoop(CPrintInfo*) { return FALSE; }
void CView::OnPaint() { Default(); }
void CView::OnPrepareDC(CDC*, CPrintInfo*) {}
void CScrollView::OnPrepareDC(CDC*, CPrintInfo*) {}
#endif

BOOL CView::OnPreparePrinting(CPrintInfo* info) { return DoPreparePrinting(info); }

BOOL CView::DoPreparePrinting(CPrintInfo* info) {
  // The default printer, with the whole page range.
  winplat::PrinterConfig printer;
  if (!winplat::DefaultPrinter(&printer)) return FALSE;
  DEVMODEA settings{};
  winplat::FillDevMode(printer, &settings);
  HDC dc = ::CreateDCA(nullptr, printer.name.c_str(), nullptr, &settings);
  if (!dc) return FALSE;
  if (info->m_hPrinterDC) ::DeleteDC(info->m_hPrinterDC);
  info->m_hPrinterDC = dc;
  info->m_nFromPage = info->GetMinPage();
  info->m_nToPage = info->GetMaxPage();
  return TRUE;
}
void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}
void CView::OnPrint(CDC* dc, CPrintInfo*) { OnDraw(dc); }
void CView::OnEndPrinting(CDC*, CPrintInfo*) {}
CPrintInfo::~CPrintInfo() {
  if (m_hPrinterDC) ::DeleteDC(m_hPrinterDC);
}
