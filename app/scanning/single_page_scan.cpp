// The single-page scan: its two commands, the handler of its worker's page
// and end messages, and the driver parameters set back after it.
#include "app/application/test_app.h"

#include "app/document/test_doc.h"
#include "app/helpers/path_helpers.h"
#include "app/helpers/string_helpers.h"
#include "app/language/language_table.h"
#include "app/language/text_ids.h"
#include "app/scanner/driver_error_text.h"
#include "app/scanning/kept_pages.h"
#include "app/scanning/rm_check_dlg.h"
#include "app/scanning/scan_message_box.h"
#include "app/scanning/scan_page_thread.h"
#include "app/scanning/scanned_page.h"
#include "app/scanning/scanner_events.h"
#include "image/tiff/tiff_tags.h"

void CTestApp::OnScanPage() {
  // The last scan counts as running until its worker has ended.
  if (m_Scan.m_bScanning) return;
  if (!OpenScanner()) return;
  m_Scan.m_bScanning = 1;
  m_Scan.m_bBatchToFile = 0;
  ResetAllViews();
  m_pScanner->ParSet(KDX_PAR_EVENT_CALLBACK, reinterpret_cast<std::intptr_t>(&DecidePocket));
  if (CheckPocketsFull()) {
    CRmCheckdlg pockets;
    if (pockets.DoModal() != IDOK) {
      m_Scan.m_bScanning = 0;
      return;
    }
  }
  m_Scan.FileArray.RemoveAll();
  m_Scan.MicrList.RemoveAll();
  m_Scan.m_nPageCount = 0;
  m_Scan.m_nCurrentPage = -1;
  m_Output.m_OutputName.m_nWindowCounter = 0;
  DeleteTempFiles();
  EndScanPageThread(0);
  m_Scan.m_hScanPageThread = ::CreateThread(nullptr, 0, ScanPageThread, MainWindowHandle(), 0, nullptr);
  if (!m_Scan.m_hScanPageThread) {
    m_Scan.m_bScanning = 0;
    return;
  }
  BeginWaitCursor();
}

void CTestApp::OnScanPageWithOverride() {
  if (m_Scan.m_bScanning || !OpenScanner()) return;
  for (const std::int32_t number :
       {static_cast<std::int32_t>(KDX_PAR_436), static_cast<std::int32_t>(KDX_PAR_FEEDER)}) {
    std::int32_t value = 0;
    m_pScanner->ParGet(number, &value);
    m_Scan.RestoreQueue.emplace_back(number, value);
  }
  m_pScanner->ParSet(KDX_PAR_436, 1);
  m_pScanner->ParSet(KDX_PAR_FEEDER, 1);
  OnScanPage();
}

void CTestApp::RestoreQueuedParams() {
  for (const auto& [number, value] : m_Scan.RestoreQueue) {
    if (m_pScanner) m_pScanner->ParSet(number, value);
  }
  m_Scan.RestoreQueue.clear();
}

namespace {

// Waits (at most timeout_ms, or for good with INFINITE) for a scan worker to
// end and forgets its handle.
void EndWorker(HANDLE* worker, DWORD timeout_ms) {
  HANDLE thread = *worker;
  if (!thread) return;
  // Messages the worker sends meanwhile are taken (a window that is gone
  // turns them away), so it cannot stay waiting on this thread.
  const DWORD start = ::GetTickCount();
  while (::WaitForSingleObject(thread, 10) == WAIT_TIMEOUT &&
         (timeout_ms == INFINITE || ::GetTickCount() - start < timeout_ms)) {
    MSG ignored;
    ::PeekMessageA(&ignored, nullptr, 0, 0, PM_NOREMOVE);
  }
  ::CloseHandle(thread);
  *worker = nullptr;
}

}  // namespace

void CTestApp::EndScanPageThread(DWORD timeout_ms) {
  EndWorker(&m_Scan.m_hScanPageThread, timeout_ms);
}

void CTestApp::EndBatchThread(DWORD timeout_ms) {
  EndWorker(&m_Scan.m_hBatchThread, timeout_ms);
}

void CTestApp::RememberTempName(const char* name) {
  // The first empty slot; a sheet of more images keeps the further names
  // beside them, so that every file is deleted in the end.
  for (char* slot : m_Scan.m_pTempNames) {
    if (!slot[0]) {
      CopyString(slot, MAX_PATH, name);
      return;
    }
  }
  m_Scan.m_TempNamesBeyond.emplace_back(name);
}

int CTestApp::KeepScannedPage(ScannedPage& page) {
  char name[MAX_PATH] = {};
  const bool named = MakeTempFileName(name, sizeof name, MAX_PATH) != 0;
  if (named) RememberTempName(name);

  const int window = NextViewIndex();
  CTestDoc* document = window >= 0 && window < 4 ? m_Windows.m_pPageDocs[window] : nullptr;
  int result = -1;
  if (named && document) {
    const int shown = ShowPageInNextView(page.record(), name);
    page.GivenToDocument();
    if (shown == 0) {
      SetPageTitle(page.message()->micr);
      result = SaveImageTiff(page.record(), name, kTiffCompressionNone, page.code_line()) == 0 ? 0 : -1;
    }
  }
  // A page the window copied, or never took, is done with the driver's pixels.
  page.HandBackPixels();
  if (result != 0) return result;

  // Listed only once kept in its file, so the two lists stay parallel.
  ListKeptPage(*this, name, page.code_line());
  return 0;
}

void CTestApp::OnPageScanned(PageMessage* message, int status) {
  const HWND main = MainWindowHandle();
  ScannedPage page = ScannedPage::FromMessage(message, m_pScanner);
  if (status != 0) {
    ShowScanMessageBox(main, GetDriverErrorText(status), m_pszAppName, MB_OK);
  } else if (page) {
    if (KeepScannedPage(page) != 0)
      ShowScanMessageBox(main, GetLangString(kTextSaveFailed), m_pszAppName, MB_OK);
  }
  page = ScannedPage();  // a page not kept goes back; its blocks are freed
  if (message) return;
  // The worker's end: the scan is over.
  if (m_Scan.m_bDoubleFeedMode) SetDoubleFeedDetect(1);
  RestoreQueuedParams();
  m_Scan.m_bScanning = 0;
  EndWaitCursor();
}
