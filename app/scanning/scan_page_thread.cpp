#include "app/scanning/scan_page_thread.h"

#include "app/application/app_messages.h"
#include "app/scanner/scanner.h"
#include "app/scanning/ocr_log.h"
#include "app/scanning/scanned_page.h"

bool SendScanMessage(HWND main_window, int status, PageMessage* message) {
  // Handled means the handler took the page; a window gone never saw it.
  return ::SendMessageTimeoutA(main_window, WM_APP_SCANPAGE, static_cast<WPARAM>(status),
                               reinterpret_cast<LPARAM>(message), SMTO_BLOCK, INFINITE, nullptr) != 0;
}

DWORD WINAPI ScanPageThread(LPVOID main_window) {
  const HWND window = static_cast<HWND>(main_window);
  CScanner* scanner = GetAppScanner();
  KdxResult code = kdx::kErrNotConnected;
  bool delivered = false;
  if (scanner) {
    scanner->ParSet(KDX_PAR_172, 1);
    scanner->ParSet(KDX_PAR_17, 0);
    code = scanner->StartScan();
  }
  while (code == kdx::kOk) {
    ScannedPage page;
    code = ScannedPage::Read(*scanner, &page, [](const char* text) {
      OutputDebugStringA(text);
      OutputDebugStringA("\n");
    });
    if (code != kdx::kOk) break;
    const KdxResult status = page.ReadOcrText();
    if (const char* text = page.ocr_text()) {
      WriteOcrLog(text, page.ocr_length());
      OutputDebugStringA(text);
    }
    PageMessage* message = page.IntoMessage();
    if (!SendScanMessage(window, status, message)) {
      page = ScannedPage::FromMessage(message, scanner);  // nobody took it: it goes back
      code = kdx::kErrGeneral;
      break;
    }
    delivered = true;
  }
  // The end always reaches the window, so the scan counts as running until
  // the worker is done; the normal end after the sheet's images is silent.
  const int end = delivered && code == kdx::kEndNoPaper ? kdx::kOk : code;
  SendScanMessage(window, end, nullptr);
  return 1;
}
