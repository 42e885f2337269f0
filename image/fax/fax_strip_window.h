// The window through which the strip decoders read coded data from a stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "image/fax/fax_failure.h"

namespace fax {

// Holds up to `capacity` bytes of the stream, bit-reversed into the coder's
// inner order; the decoders read nothing past end(). Reads go on only while
// every read filled the window; a short read or a read error ends the data.
class FaxStripWindow {
 public:
  FaxStripWindow(std::FILE* stream, std::size_t capacity);

  const std::uint8_t* begin() const { return buffer_.get(); }
  const std::uint8_t* end() const { return buffer_.get() + size_; }
  std::size_t capacity() const { return capacity_; }
  // The last read filled the window: the stream may hold more.
  bool more() const { return more_; }

  // Moves the data from `keep` on to the start of the window and fills the
  // rest from the stream; gives the new address of the byte `keep` held.
  const std::uint8_t* slide(const std::uint8_t* keep);

 private:
  void fill_from(std::size_t at);

  std::FILE* stream_;
  std::size_t capacity_;
  std::unique_ptr<std::uint8_t[]> buffer_;  // not cleared: only read bytes are used
  std::size_t size_ = 0;
  bool more_ = true;
};

// Decodes one row (or code) with step(cursor, offset, end), which gives a
// FaxFailure. Slides the window first when the cursor has passed its middle,
// and once more when the step fails while the stream still holds data, so
// that any row whose code fits in a window is read whole; the step itself
// never reads past the window. A row whose data still ends in a full window
// is longer than the window: kCodeTooLong.
template <class Step>
FaxFailure decode_in_window(FaxStripWindow& window, const std::uint8_t*& cursor, int& offset, Step&& step) {
  if (window.more() && static_cast<std::size_t>(cursor - window.begin()) > window.capacity() / 2) {
    cursor = window.slide(cursor);
  }
  const std::uint8_t* c = cursor;
  int o = offset;
  FaxFailure result = step(c, o, window.end());
  if (result != FaxFailure::kNone && window.more() && cursor != window.begin()) {
    cursor = window.slide(cursor);
    c = cursor;
    o = offset;
    result = step(c, o, window.end());
  }
  cursor = c;
  offset = o;
  if (result == FaxFailure::kDataEnded && window.more()) return FaxFailure::kCodeTooLong;
  return result;
}

}  // namespace fax
