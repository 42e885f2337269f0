/*
 * Keeps the unread tail of a stream at the front of one fixed buffer and tops it up with freshly
 * read, bit-reversed bytes.
 */
#include "image/fax/fax_strip_window.h"

#include <algorithm>
#include <cstring>

#include "image/fax/fax_bit_order.h"

namespace fax {
FaxStripWindow::FaxStripWindow(std::FILE* stream, std::size_t capacity)
    : stream_(stream), capacity_(capacity), buffer_(new std::uint8_t[capacity]) {
  fill_from(0);
}

const std::uint8_t* FaxStripWindow::slide(const std::uint8_t* keep) {
  const std::size_t from = static_cast<std::size_t>(keep - buffer_.get());
  const std::size_t kept = size_ - std::min(from, size_);
  // The two ranges may overlap, hence memmove. Kept bytes are already reversed, so fill_from
  // reverses only what it reads after them.
  std::memmove(buffer_.get(), buffer_.get() + from, kept);
  fill_from(kept);
  return buffer_.get();
}

void FaxStripWindow::fill_from(std::size_t at) {
  std::size_t got = 0;
  if (more_ && at < capacity_) {
    got = std::fread(buffer_.get() + at, 1, capacity_ - at, stream_);
    more_ = got == capacity_ - at;
  }
  filo_change(buffer_.get() + at, static_cast<int>(got));
  size_ = at + got;
}

}  // namespace fax
