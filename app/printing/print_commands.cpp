// The Print, Print Setup and print format commands of the application.
#include "app/printing/print_commands.h"
#include "app/application/test_app.h"
#include "app/document/test_doc.h"
#include "app/language/language_table.h"
#include "app/language/text_ids.h"
#include "app/printing/printing_dlg.h"
#include "app/res/command_ids.h"
#include "app/settings/product_names.h"

#include <afx/print_dialog.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

namespace {

std::function<void(int)>& SheetHook() {
  static std::function<void(int)> hook;
  return hook;
}

void FreeDialogBlocks(PRINTDLGA& pd) {
  if (pd.hDevMode) GlobalFree(pd.hDevMode);
  if (pd.hDevNames) GlobalFree(pd.hDevNames);
  pd.hDevMode = pd.hDevNames = nullptr;
}

// The copies the job makes itself: the printer is given one copy of each
// page, so a printer that makes no copies of its own (the spool printers)
// and one that does print the same number.
void TakeCopiesFromPrinter(PRINTDLGA& pd) {
  if (!pd.hDevMode) return;
  if (auto* settings = static_cast<DEVMODEA*>(GlobalLock(pd.hDevMode))) {
    settings->dmCopies = 1;
    settings->dmCollate = DMCOLLATE_FALSE;
    GlobalUnlock(pd.hDevMode);
  }
}

// The sheets of the job in order: page numbers from 1, each page `copies`
// times, together (collated: the range again and again) or one after the
// other.
std::vector<int> SheetOrder(int from, int to, int copies, bool collate) {
  std::vector<int> sheets;
  copies = std::max(copies, 1);
  if (collate) {
    for (int c = 0; c < copies; ++c)
      for (int page = from; page <= to; ++page) sheets.push_back(page);
  } else {
    for (int page = from; page <= to; ++page)
      for (int c = 0; c < copies; ++c) sheets.push_back(page);
  }
  return sheets;
}

}  // namespace

void SetPrintSheetHookForTesting(std::function<void(int)> hook) {
  SheetHook() = std::move(hook);
}

int CTestApp::GetPrintMode() const {
  return m_Print.m_nPrintMode;
}

void CTestApp::OnPrintFormat(UINT id) {
  m_Print.m_nPrintMode = static_cast<int>(id);
}

void CTestApp::OnUpdatePrintFormat(CCmdUI* cmd) {
  cmd->SetRadio(static_cast<int>(cmd->m_nID) == m_Print.m_nPrintMode);
  cmd->Enable(!IsBusy());
}

void CTestApp::ShowNoPrinter() {
  char text[128];
  std::snprintf(text, sizeof text, "%s", GetLangString(kTextNoPrinter));
  ::MessageBoxA(MainWindowHandle(), text, GetProductTitle(), MB_OK);
}

void CTestApp::OnFilePrintSetup() {
  CPrintDialog dialog(TRUE, PD_USEDEVMODECOPIESANDCOLLATE, m_pMainWnd);
  dialog.m_pd.hwndOwner = MainWindowHandle();
  LoadPrinterSelection(&dialog.m_pd);
  if (dialog.DoModal() == IDOK) {
    SavePrinterSelection(dialog.m_pd.hDevMode, dialog.m_pd.hDevNames);
  } else if (CommDlgExtendedError() == PDERR_NODEFAULTPRN) {
    ShowNoPrinter();
  }
  FreeDialogBlocks(dialog.m_pd);
}

void CTestApp::OnFilePrint() {
  const CString document_name = GetProductTitle();
  g_bPrintAbort = 0;

  const int page_count = m_Scan.m_nPageCount;
  CPrintDialog dialog(FALSE, PD_NOSELECTION | PD_USEDEVMODECOPIESANDCOLLATE, m_pMainWnd);
  dialog.m_pd.hwndOwner = MainWindowHandle();
  LoadPrinterSelection(&dialog.m_pd);
  dialog.m_pd.nMinPage = 1;
  dialog.m_pd.nMaxPage = static_cast<WORD>(std::clamp(page_count, 1, 0xFFFF));
  dialog.m_pd.nFromPage = 1;
  dialog.m_pd.nToPage = 1;
  dialog.m_pd.nCopies = 1;
  if (dialog.DoModal() != IDOK) {
    if (CommDlgExtendedError() == PDERR_NODEFAULTPRN) ShowNoPrinter();
    FreeDialogBlocks(dialog.m_pd);
    return;
  }
  SavePrinterSelection(dialog.m_pd.hDevMode, dialog.m_pd.hDevNames);
  const int copies = dialog.GetCopies();
  const bool collate = dialog.GetCollate() != FALSE;
  int from = 1, to = std::max(page_count, 1);
  if (dialog.PrintRange()) {
    from = dialog.GetFromPage();
    to = dialog.GetToPage();
  }
  from = std::clamp<int>(from, dialog.m_pd.nMinPage, dialog.m_pd.nMaxPage);
  to = std::clamp<int>(to, dialog.m_pd.nMinPage, dialog.m_pd.nMaxPage);
  if (from > to) std::swap(from, to);

  // The job prints the copies itself (see TakeCopiesFromPrinter).
  if (HDC given = dialog.GetPrinterDC()) ::DeleteDC(given);
  dialog.m_pd.hDC = nullptr;
  TakeCopiesFromPrinter(dialog.m_pd);
  HDC hdc = dialog.CreatePrinterDC();
  FreeDialogBlocks(dialog.m_pd);
  if (!hdc) {
    ::MessageBoxA(MainWindowHandle(), "ERROR", "Printer error", MB_OK | MB_ICONWARNING);
    return;
  }
  CDC dc;
  dc.Attach(hdc);

  // The user can neither close windows nor page while the job runs.
  CWnd* main = m_pMainWnd;
  auto progress = std::make_unique<PrintingDlg>(main);
  g_hPrintingDlg = progress->m_hWnd;
  if (main) main->EnableWindow(FALSE);

  DOCINFOA info{};
  info.cbSize = sizeof info;
  info.lpszDocName = document_name;
  if (::SetAbortProc(hdc, PrintAbortProc) < 0 || ::StartDocA(hdc, &info) <= 0) {
    ::MessageBoxA(MainWindowHandle(), "ERROR", "Printer error", MB_OK | MB_ICONWARNING);
  } else {
    CTestDoc* document = m_Windows.m_pPageDocs[0];
    for (int page : SheetOrder(from, to, copies, collate)) {
      if (g_bPrintAbort) break;
      if (SheetHook()) SheetHook()(page);
      // A page that cannot be loaded is reported and left out; window 0
      // still holds the page before it, which must not print in its place.
      if (page_count > 1 && LoadPage(0, page - 1) < 0) {
        ::MessageBoxA(MainWindowHandle(), GetLangString(kTextCannotShowPage), m_pszAppName, MB_OK);
        continue;
      }
      if (::StartPage(hdc) <= 0) break;
      if (document) document->PrintPage(&dc, nullptr);
      if (::EndPage(hdc) < 0) break;
    }
    ::EndDoc(hdc);
  }

  if (main) main->EnableWindow(TRUE);
  dc.Detach();
  ::DeleteDC(hdc);
  if (g_hPrintingDlg) progress->DestroyWindow();
  g_hPrintingDlg = nullptr;
  progress.reset();
  // Window 0 must not go on showing the last printed page under the current
  // page's place (Save As and Image information act on what it shows).
  if (page_count > 1 && LoadPage(0, m_Scan.m_nCurrentPage) < 0) {
    if (CTestDoc* window = m_Windows.m_pPageDocs[0]) {
      window->ClearImage();
      window->RedrawViews();
    }
  }
}
