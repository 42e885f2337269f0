// ScannedPage: one page image the driver gave and what came with it (its
// record, its code line, its OCR text), owned by one object at a time: the
// worker that read it, the message that carries it to the main window, the
// handler that shows and saves it. The pixels are the driver's until they are
// handed back, exactly once: the owner hands them back when it dies, unless a
// page window's document has them by then (the document hands them back when
// it drops the page).
#pragma once

#include "app/application/app_messages.h"
#include "app/scanner/scanner.h"

#include <memory>

class ScannedPage {
 public:
  ScannedPage() = default;
  ~ScannedPage();
  ScannedPage(ScannedPage&& other) noexcept;
  ScannedPage& operator=(ScannedPage&& other) noexcept;
  ScannedPage(const ScannedPage&) = delete;
  ScannedPage& operator=(const ScannedPage&) = delete;

  // Reads the next page and its code line. kOk with *page holding them; or
  // the driver's code (kErrOutOfMemory when a block of the page cannot be
  // had) with *page empty and the page read so far handed back. The code
  // line's text and flag start empty for every page, so a failed query never
  // passes on the previous cheque's line. note() is told "Before
  // KdxReadPage" and "After KdxReadPage".
  static KdxResult Read(CScanner& scanner, ScannedPage* page, void (*note)(const char* text));
  // The page a message carried: from now on this owner's, its pixels going
  // back to `scanner`. Null gives an empty owner.
  static ScannedPage FromMessage(PageMessage* message, CScanner* scanner);
  // Gives the page up to a message for the main window, which takes it with
  // FromMessage; null for an empty owner.
  PageMessage* IntoMessage();

  // The OCR-length query's result; the page's OCR text, when it has one and
  // memory allows, is kept for ocr_text().
  KdxResult ReadOcrText();

  explicit operator bool() const { return message_ != nullptr; }
  // The blocks as the Part's message holds them; the owner keeps them.
  PageMessage* message() const { return message_; }
  const PageRecord* record() const { return message_ ? message_->record : nullptr; }
  // The code line, or null when the page has none.
  const char* code_line() const { return message_ && message_->micr ? message_->micr->text : nullptr; }
  // The OCR text (null when none was read) and its length as the driver gave it.
  const char* ocr_text() const { return ocr_text_.get(); }
  std::size_t ocr_length() const { return ocr_text_ ? ocr_length_ : 0; }

  // A page window's document was given the page (CTestDoc::SetPageImage)
  // and took or refused it: either way the driver's pixels are the
  // document's now, unless it copies such a page
  // (CTestDoc::KeepsDriverPixels).
  void GivenToDocument();
  // Hands the pixels back now when they are still this owner's.
  void HandBackPixels();

 private:
  void Free();

  CScanner* scanner_ = nullptr;
  PageMessage* message_ = nullptr;
  bool owns_pixels_ = false;
  std::unique_ptr<char[]> ocr_text_;
  std::size_t ocr_length_ = 0;
};

// For tests: after `allocations` more page blocks (a page's record, message
// and code line, in this order), the next one cannot be had (once);
// negative: every one can.
void FailPageAllocationAfter(int allocations);
