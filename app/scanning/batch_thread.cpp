#include "app/scanning/batch_thread.h"

#include "app/application/app_messages.h"
#include "app/log/program_log.h"
#include "app/scanner/scanner.h"
#include "app/scanning/ocr_log.h"
#include "app/scanning/scanned_page.h"
#include "app/scanning/scanner_events.h"

namespace {

void Log(const char* text) {
  if (IsLogEnabled()) LogPrintf("%s", text);
}

// Posts the page and waits until the main window has handled it. The window
// cannot close while a batch runs; should it be gone all the same, nobody
// takes the page and the worker ends instead of waiting for ever.
KdxResult HandOverPage(HWND window, CScanner& scanner, ScannedPage page) {
  BatchPageWait wait{kdx::kOk, ::CreateEventA(nullptr, TRUE, FALSE, nullptr)};
  if (!wait.event) return kdx::kErrGeneral;
  PageMessage* message = page.IntoMessage();
  if (!::PostMessageA(window, WM_APP_BATCHPAGE, reinterpret_cast<WPARAM>(&wait),
                      reinterpret_cast<LPARAM>(message))) {
    ::CloseHandle(wait.event);
    ScannedPage::FromMessage(message, &scanner);  // nobody took it: it goes back
    return kdx::kErrGeneral;
  }
  KdxResult result = kdx::kOk;
  while (::WaitForSingleObject(wait.event, 200) == WAIT_TIMEOUT) {
    // The handler runs on the window's thread, so a window that is gone now
    // never started on the page unless it set the event meanwhile.
    if (!::IsWindow(window) && ::WaitForSingleObject(wait.event, 0) == WAIT_TIMEOUT) {
      ScannedPage::FromMessage(message, &scanner);
      result = kdx::kErrGeneral;
      break;
    }
  }
  ::CloseHandle(wait.event);
  return result;
}

}  // namespace

DWORD WINAPI ScanBatchThread(LPVOID main_window) {
  const HWND window = static_cast<HWND>(main_window);
  Log("ScanBatchThread Start");
  CScanner* scanner = GetAppScanner();
  KdxResult code = scanner ? kdx::kOk : kdx::kErrNotConnected;
  const std::pair<std::int32_t, std::int32_t> batch_setup[] = {
      {KDX_PAR_172, 0}, {KDX_PAR_19, 0}, {KDX_PAR_8, 0}, {KDX_PAR_17, 1}};
  for (const auto& [number, value] : batch_setup) {
    if (code == kdx::kOk) code = scanner->ParSet(number, value);
  }
  if (code == kdx::kOk) {
    BatchStopFlag = 0;
    code = scanner->StartScan();
    if (code != kdx::kOk && IsLogEnabled()) LogPrintf("KdxStartScan failed! : %d", code);
  }
  while (code == kdx::kOk) {
    ScannedPage page;
    code = ScannedPage::Read(*scanner, &page, Log);
    if (code != kdx::kOk) break;
    // A failed OCR-length query ends the run like a failed MICR query: the
    // page goes back instead of on, so no worker reads on beside a restarted
    // one.
    code = page.ReadOcrText();
    if (code != kdx::kOk) break;
    if (const char* text = page.ocr_text()) {
      WriteOcrLog(text, page.ocr_length());
      OutputDebugStringA(text);
    }
    code = HandOverPage(window, *scanner, std::move(page));
  }
  if (IsLogEnabled()) LogPrintf("catch error!!! : %d", code);
  // Sent: the worker waits until the end of the run is handled, a restart
  // included, and touches the driver no more afterwards.
  ::SendMessageTimeoutA(window, WM_APP_BATCHEND, static_cast<WPARAM>(code), 0, SMTO_BLOCK, INFINITE, nullptr);
  return 1;
}
