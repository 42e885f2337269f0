#include "app/scanning/scan_page_thread.h"

#include "app/application/app_messages.h"
#include "app/helpers/string_helpers.h"
#include "app/scanner/scanner.h"
#include "app/scanning/ocr_log.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <new>

namespace {

// Allocations left before one fails; negative: none fails.
std::atomic<int> allocations_before_failure{-1};

// The blocks of a page come from here: null when memory is short, never an
// exception that would end the program.
template <class T>
T* NewPageBlock() {
  int left = allocations_before_failure.load();
  while (left >= 0 && !allocations_before_failure.compare_exchange_weak(left, left - 1)) {
  }
  if (left == 0) return nullptr;
  return new (std::nothrow) T{};
}

}  // namespace

void FailPageAllocationAfter(int allocations) {
  allocations_before_failure = allocations;
}

KdxResult ReadCodeLine(CScanner& scanner, MicrText** code_line) {
  *code_line = nullptr;
  std::int32_t reading = 0;
  const KdxResult result = scanner.ParGet(KDX_PAR_MICR, &reading);
  if (result != kdx::kOk || !reading) return result;
  char text[kdx::kMicrTextSize] = {};
  std::int32_t flag = 0;
  scanner.ParGet(KDX_PAR_MICR_TEXT, text);
  text[sizeof text - 1] = '\0';
  scanner.ParGet(KDX_PAR_MICR_FLAG, &flag);
  OutputDebugStringA(text);
  if (flag) {
    // A cheque whose code line cannot be kept ends the scan rather than be
    // named and logged without it.
    auto* micr = NewPageBlock<MicrText>();
    if (!micr) return kdx::kErrOutOfMemory;
    CopyString(micr->text, sizeof micr->text, text);
    *code_line = micr;
  }
  return kdx::kOk;
}

KdxResult LogOcrText(CScanner& scanner) {
  std::int32_t length = 0;
  const KdxResult status = scanner.ParGet(KDX_PAR_OCR_LENGTH, &length);
  if (status != kdx::kOk || length <= 0) return status;
  const std::size_t size = static_cast<std::size_t>(length) + 1;
  std::unique_ptr<char[]> text(new (std::nothrow) char[size]);
  if (!text) return status;  // no memory: the text is skipped
  std::memset(text.get(), 0, size);
  scanner.ParGet(KDX_PAR_OCR_TEXT, text.get());
  text[size - 1] = '\0';
  WriteOcrLog(text.get(), size - 1);
  OutputDebugStringA(text.get());
  return status;
}

void DiscardPageMessage(PageMessage* message) {
  if (!message) return;
  if (message->record) {
    if (CScanner* scanner = GetAppScanner()) scanner->ReleaseImage(message->record);
    delete message->record;
  }
  delete message->micr;
  delete message;
}

bool SendScanMessage(HWND main_window, int status, PageMessage* message) {
  // Handled means the handler took the page; a window gone never saw it.
  return ::SendMessageTimeoutA(main_window, WM_APP_SCANPAGE, static_cast<WPARAM>(status),
                               reinterpret_cast<LPARAM>(message), SMTO_BLOCK, INFINITE, nullptr) != 0;
}

KdxResult ReadPageMessage(CScanner& scanner, PageMessage** message, void (*note)(const char* text)) {
  *message = nullptr;
  note("Before KdxReadPage");
  auto* record = NewPageBlock<PageRecord>();
  if (!record) return kdx::kErrOutOfMemory;
  record->size = sizeof(PageRecord);
  KdxResult code = scanner.ReadPage(record);
  if (code != kdx::kOk) {
    delete record;
    return code;
  }
  note("After KdxReadPage");
  auto* read = NewPageBlock<PageMessage>();
  if (!read) {
    scanner.ReleaseImage(record);
    delete record;
    return kdx::kErrOutOfMemory;
  }
  read->record = record;
  code = ReadCodeLine(scanner, &read->micr);
  if (code != kdx::kOk) {
    DiscardPageMessage(read);
    return code;
  }
  *message = read;
  return kdx::kOk;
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
    PageMessage* message = nullptr;
    code = ReadPageMessage(*scanner, &message, [](const char* text) {
      OutputDebugStringA(text);
      OutputDebugStringA("\n");
    });
    if (code != kdx::kOk) break;
    const KdxResult status = LogOcrText(*scanner);
    if (!SendScanMessage(window, status, message)) {
      DiscardPageMessage(message);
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
