// The batch pages on the user-interface thread: each page named, shown in the
// next page window with its label, saved or printed, listed and logged; a page
// that cannot be stops the batch.
#include "app/application/test_app.h"

#include "app/application/app_messages.h"
#include "app/application/views_lock.h"
#include "app/document/test_doc.h"
#include "app/helpers/string_helpers.h"
#include "app/language/language_table.h"
#include "app/language/text_ids.h"
#include "app/micr/micrlog.h"
#include "app/output/output_name.h"
#include "app/output/overwrite_question.h"
#include "app/scanning/kept_pages.h"
#include "app/scanning/scanned_page.h"
#include "app/scanning/scanner_events.h"
#include "app/settings/product_names.h"

#include <strings.h>
#include <cstdio>

namespace {

// What the print commands show when the printer fails, and its caption.
constexpr char kPrinterError[] = "ERROR";
constexpr char kPrinterErrorCaption[] = "Printer error";

}  // namespace

void CTestApp::OnBatchPage(PageMessage* message, int status) {
  ScannedPage page = ScannedPage::FromMessage(message, m_pScanner);
  if (BatchStopFlag) {
    if (page) return;  // dropped: it goes back with `page`
    StopBatchByApplication();
    return;
  }
  if (page && status == 0) {
    HandleBatchPage(std::move(page));
    return;
  }
  // A page the worker marked as failed goes back and ends the run like its
  // end message.
  page = ScannedPage();
  if (m_Scan.m_bDoubleFeedMode) SetDoubleFeedDetect(1);
  if (status != 0) EndBatchRun(status);
}

void CTestApp::FailBatchPage(ScannedPage page, CTestDoc* window, const char* text) {
  BatchStopFlag = 1;
  if (window) {
    window->ClearImage();
    window->RedrawViews();
  }
  if (text) {
    const CString caption =
        text == kPrinterError ? CString(kPrinterErrorCaption) : CString(GetProductTitle());
    ::MessageBoxA(MainWindowHandle(), text, caption, MB_OK);
  }
  if (m_pScanner) m_pScanner->AbortScan();
  page = ScannedPage();  // what is still the page's own goes back
}

void CTestApp::HandleBatchPage(ScannedPage page) {
  const PageRecord* record = page.record();
  const char* code_line = page.code_line();
  const bool to_file = m_Scan.m_bBatchToFile != 0;
  const OutputOptions options = m_Output.m_BatchOptions;  // as the batch started
  CWaitCursor wait;
  ++m_Scan.m_nImagesCounted;

  char path[MAX_PATH] = "Untitled";
  if (to_file) {
    // Only a TIFF batch writes a multi-page file.
    if (strcasecmp(m_Output.m_OutputName.m_strExtension, "tif") != 0) m_Output.m_bMultiPage = 0;
    if (MakeOutputFileName(path, sizeof path, code_line, options.micr) != 0) {
      FailBatchPage(std::move(page), nullptr, GetLangString(kTextMicrLogFailed));
      return;
    }
    // Only the first page of a file asks before replacing it.
    char plain[MAX_PATH];
    CopyString(plain, sizeof plain, path);
    int page_number = 1;
    SplitPageSuffix(plain, &page_number);
    const char* asked = page_number == 1 ? plain : page_number == 0 ? path : nullptr;
    const bool go_on = !asked || ConfirmOverwrite(asked, &m_Output.m_bAskOverwrite);
    // The question's box took the cursor; the page is not done yet.
    if (asked) wait.Restore();
    if (!go_on) {
      FailBatchPage(std::move(page), nullptr, nullptr);
      return;
    }
  }

  const int index = NextViewIndex();
  CTestDoc* window = index >= 0 && index < 4 ? m_Windows.m_pPageDocs[index] : nullptr;
  int shown = -1;
  {
    ViewsLock views;
    if (window) {
      shown = ShowPageInNextView(record, path);
      page.GivenToDocument();
    }
    LARGE_INTEGER now{};
    ::QueryPerformanceCounter(&now);
    m_Scan.ScanSpeedTimes[1] = now.QuadPart;
    if (m_Scan.ScanSpeedTimes[0] == 0) m_Scan.ScanSpeedTimes[0] = m_Scan.ScanSpeedTimes[1];
    if (shown == 0) SetPageTitle(page.message()->micr);
  }
  if (shown != 0) {
    FailBatchPage(std::move(page), nullptr, to_file ? GetLangString(kTextSaveFailed) : kPrinterError);
    return;
  }

  if (!to_file) {
    // The printer refusing the page stops the batch like a failed save.
    const bool printed = ::StartPage(m_Print.m_dcPrinter) > 0;
    if (printed) {
      window->PrintPage(&m_Print.m_dcPrinter, nullptr);
      ::EndPage(m_Print.m_dcPrinter);
    }
    if (!printed) {
      FailBatchPage(std::move(page), nullptr, kPrinterError);
      return;
    }
    page = ScannedPage();  // printed: a page the window copied goes back
    if (m_Scan.m_bDoubleFeedMode) SetDoubleFeedDetect(1);
    return;
  }

  const bool log_micr = m_Scan.m_bMicrRead && options.micr.log;
  const char* log_file = options.micr.log_file.c_str();
  CMicrlog log;
  if (log_micr && !log.Open(log_file)) {
    FailBatchPage(std::move(page), window, GetLangString(kTextMicrLogFailed));
    return;
  }
  const int saved = SaveScannedPage(page.message(), path, sizeof path, options);
  char line[48];
  std::snprintf(line, sizeof line, "SaveScannedPage %d\n", saved);
  OutputDebugStringA(line);
  // Saved or not, a page the window copied is done with the driver's pixels.
  page.HandBackPixels();
  if (saved != 0) {
    // Nothing is deleted: the writers put a file in place whole or not at
    // all, so the file at the path (the one the user agreed to replace, or
    // a multi-page file with its earlier pages) is still what it was.
    FailBatchPage(std::move(page), window, GetLangString(kTextSaveFailed));
    return;
  }

  ListKeptPage(*this, path, code_line);
  if (log_micr && !log.AppendEntry(log_file, path, m_Output.m_szMicrA)) {
    // The page stays saved, listed and shown.
    FailBatchPage(std::move(page), nullptr, GetLangString(kTextMicrLogFailed));
    return;
  }
  if (m_Scan.m_bDoubleFeedMode) SetDoubleFeedDetect(1);
}
