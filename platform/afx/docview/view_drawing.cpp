// Painting and printing of views: the parts that draw through device contexts.
#include <afx/scroll_view.h>

#include <afx/dc.h>
#include <afx/document.h>
#include <afx/print_dialog.h>
#include <afx/win_app.h>

#include <algorithm>

namespace {

// Shown when the printer refuses to start the job.
constexpr char kJobNotStarted[] = "The document could not be printed: the printer did not start the job.";

}  // namespace

void CView::OnPaint() {
  CPaintDC dc(this);
  OnPrepareDC(&dc);
  OnDraw(&dc);
}

void CView::OnPrepareDC(CDC*, CPrintInfo* info) {
  // A document whose length the view did not give prints one page.
  if (info) info->m_bContinuePrinting = info->GetMaxPage() != 0xFFFF || info->m_nCurPage == 1;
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

BOOL CView::OnPreparePrinting(CPrintInfo* info) {
  return DoPreparePrinting(info);
}

BOOL CView::DoPreparePrinting(CPrintInfo* info) {
  CWinApp* app = AfxGetApp();
  if (!info || !info->m_pPD || !app) return FALSE;
  PRINTDLGA& pd = info->m_pPD->m_pd;
  // The whole document unless the user narrows it.
  pd.nFromPage = static_cast<WORD>(info->GetMinPage());
  pd.nToPage = static_cast<WORD>(info->GetMaxPage());
  if (info->m_bDirect || info->m_bPreview) {
    // No questions: the selected printer, or the dialog when there is none.
    if (!pd.hDC) {
      if (!app->GetPrinterDeviceDefaults(&pd) && app->DoPrintDialog(info->m_pPD) != IDOK) return FALSE;
      if (!pd.hDC && !info->m_pPD->CreatePrinterDC()) return FALSE;
    }
  } else if (app->DoPrintDialog(info->m_pPD) != IDOK) {
    return FALSE;
  }
  return pd.hDC != nullptr;
}

void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}
void CView::OnPrint(CDC* dc, CPrintInfo*) {
  OnDraw(dc);
}
void CView::OnEndPrinting(CDC*, CPrintInfo*) {}

void CView::OnFilePrint() {
  CPrintInfo info;
  if (!OnPreparePrinting(&info) || !info.m_pPD->m_pd.hDC) return;
  CDC dc;
  dc.Attach(info.m_pPD->m_pd.hDC);  // the print information deletes it
  dc.m_bPrinting = TRUE;
  OnBeginPrinting(&dc, &info);
  const CString title = m_pDocument ? m_pDocument->GetTitle() : CString();
  DOCINFOA doc{};
  doc.cbSize = sizeof doc;
  doc.lpszDocName = title;
  if (dc.StartDoc(&doc) <= 0) {
    OnEndPrinting(&dc, &info);
    dc.Detach();
    AfxMessageBox(kJobNotStarted, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  RunPrintLoop(&dc, &info) ? dc.EndDoc() : dc.AbortDoc();
  OnEndPrinting(&dc, &info);
  dc.Detach();
}

BOOL CView::RunPrintLoop(CDC* dc, CPrintInfo* info) {
  auto clamp = [info](UINT page) {
    return std::clamp(page, info->GetMinPage(), std::max(info->GetMinPage(), info->GetMaxPage()));
  };
  const UINT from = clamp(info->GetFromPage());
  const UINT to = clamp(info->GetToPage());
  const int step = to >= from ? 1 : -1;
  // The printer makes no copies of its own: each is printed here, as whole
  // sets when collated, else each page repeated.
  const int copies = std::max(info->m_pPD->GetCopies(), 1);
  const bool collate = info->m_pPD->GetCollate() != FALSE;
  const int sets = collate ? copies : 1;
  const int repeats = collate ? 1 : copies;
  for (int set = 0; set < sets; ++set) {
    for (UINT page = from;; page = static_cast<UINT>(static_cast<int>(page) + step)) {
      for (int repeat = 0; repeat < repeats; ++repeat) {
        info->m_nCurPage = page;
        OnPrepareDC(dc, info);
        if (!info->m_bContinuePrinting) return TRUE;
        info->m_rectDraw = CRect(0, 0, dc->GetDeviceCaps(HORZRES), dc->GetDeviceCaps(VERTRES));
        if (dc->StartPage() <= 0) return FALSE;
        // Starting a page resets the DC, so the view prepares it again.
        OnPrepareDC(dc, info);
        OnPrint(dc, info);
        if (dc->EndPage() < 0) return FALSE;
      }
      if (page == to) break;
    }
  }
  return TRUE;
}
