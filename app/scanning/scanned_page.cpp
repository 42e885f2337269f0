/*
 * Carries one page from the driver to its receiver while keeping track of who must give the pixels
 * back. Two things are owned separately: message_ stands for the heap blocks to delete,
 * owns_pixels_ for the ReleaseImage call still due. Read builds a page, IntoMessage and
 * FromMessage pass it between owners as a raw pointer, and Free ends whatever is still held.
 * ReleaseImage needs the record, so pixels go back before the blocks are deleted.
 */
#include "app/scanning/scanned_page.h"

#include "app/document/test_doc.h"
#include "app/helpers/string_helpers.h"

#include <atomic>
#include <cstring>
#include <new>
#include <utility>

namespace {

// Allocations left before one fails; negative: none fails.
std::atomic<int> allocations_before_failure{-1};

// The blocks of a page come from here: null when memory is short, never an
// exception that would end the program.
template <class T>
T* NewPageBlock() {
  // Counts down without a lock; a failed exchange reloads left and tries again. Set to 2, two
  // calls take it to 1 and 0 and succeed, the third sees 0, leaves -1 and fails, and later calls
  // succeed again.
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

ScannedPage::~ScannedPage() {
  Free();
}

// The source loses both its message and its claim on the pixels, so its destructor has nothing to
// release.
ScannedPage::ScannedPage(ScannedPage&& other) noexcept
    : scanner_(other.scanner_),
      message_(std::exchange(other.message_, nullptr)),
      owns_pixels_(std::exchange(other.owns_pixels_, false)),
      ocr_text_(std::move(other.ocr_text_)),
      ocr_length_(other.ocr_length_) {}

ScannedPage& ScannedPage::operator=(ScannedPage&& other) noexcept {
  if (this != &other) {
    // The page held so far goes back before the new one is taken over; without the self check
    // above, a self-move would free the page it is meant to keep.
    Free();
    scanner_ = other.scanner_;
    message_ = std::exchange(other.message_, nullptr);
    owns_pixels_ = std::exchange(other.owns_pixels_, false);
    ocr_text_ = std::move(other.ocr_text_);
    ocr_length_ = other.ocr_length_;
  }
  return *this;
}

void ScannedPage::Free() {
  HandBackPixels();
  if (message_) {
    delete message_->record;
    delete message_->micr;
    delete message_;
    message_ = nullptr;
  }
  ocr_text_.reset();
}

KdxResult ScannedPage::Read(CScanner& scanner, ScannedPage* page, void (*note)(const char* text)) {
  *page = ScannedPage();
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
  auto* message = NewPageBlock<PageMessage>();
  if (!message) {
    // No ScannedPage owns the page yet, so it is handed back by hand, while its record still
    // exists.
    scanner.ReleaseImage(record);
    delete record;
    return kdx::kErrOutOfMemory;
  }
  message->record = record;
  ScannedPage read = FromMessage(message, &scanner);

  std::int32_t reading = 0;
  code = scanner.ParGet(KDX_PAR_MICR, &reading);
  if (code != kdx::kOk) return code;  // the page read goes back with `read`
  if (reading) {
    char text[kdx::kMicrTextSize] = {};
    std::int32_t flag = 0;
    scanner.ParGet(KDX_PAR_MICR_TEXT, text);
    text[sizeof text - 1] = '\0';
    scanner.ParGet(KDX_PAR_MICR_FLAG, &flag);
    OutputDebugStringA(text);
    if (flag) {
      // A cheque whose code line cannot be kept ends the scan rather than be
      // named and logged without it.
      message->micr = NewPageBlock<MicrText>();
      if (!message->micr) return kdx::kErrOutOfMemory;
      CopyString(message->micr->text, sizeof message->micr->text, text);
    }
  }
  *page = std::move(read);
  return kdx::kOk;
}

ScannedPage ScannedPage::FromMessage(PageMessage* message, CScanner* scanner) {
  ScannedPage page;
  page.scanner_ = scanner;
  page.message_ = message;
  page.owns_pixels_ = message && message->record;
  return page;
}

PageMessage* ScannedPage::IntoMessage() {
  // The pixels travel with the message; its receiver's owner hands them back.
  owns_pixels_ = false;
  // The OCR text does not travel with the message, so a caller that wants it must use it before
  // this call.
  ocr_text_.reset();
  return std::exchange(message_, nullptr);
}

KdxResult ScannedPage::ReadOcrText() {
  ocr_text_.reset();
  std::int32_t length = 0;
  const KdxResult status = scanner_ ? scanner_->ParGet(KDX_PAR_OCR_LENGTH, &length) : kdx::kErrNotConnected;
  if (status != kdx::kOk || length <= 0) return status;
  // One byte more than the driver's length keeps the text terminated: length 7 gives 8 zeroed
  // bytes, and ocr_length_ is 7 again.
  const std::size_t size = static_cast<std::size_t>(length) + 1;
  std::unique_ptr<char[]> text(new (std::nothrow) char[size]);
  if (!text) return status;  // no memory: the text is skipped
  std::memset(text.get(), 0, size);
  scanner_->ParGet(KDX_PAR_OCR_TEXT, text.get());
  text[size - 1] = '\0';
  ocr_text_ = std::move(text);
  ocr_length_ = size - 1;
  return status;
}

void ScannedPage::GivenToDocument() {
  if (message_ && message_->record && CTestDoc::KeepsDriverPixels(*message_->record)) owns_pixels_ = false;
}

void ScannedPage::HandBackPixels() {
  if (!owns_pixels_) return;
  // Cleared before the call, so a second call or the destructor finds nothing left to hand back.
  owns_pixels_ = false;
  if (scanner_ && message_ && message_->record) scanner_->ReleaseImage(message_->record);
}
