#include "image/fax/fax_strip_window.h"

#include <algorithm>
#include <cstring>

#include "image/fax/fax_bit_order.h"

namespace fax {
namespace {
// Beyond the data: the 4 bytes a decoder's window may read, and some slack.
constexpr std::size_t kPadding = 8;
}  // namespace

FaxStripWindow::FaxStripWindow(std::FILE* stream, std::size_t capacity)
    : stream_(stream), capacity_(capacity), buffer_(capacity + kPadding, 0) {
  fill_from(0);
}

const std::uint8_t* FaxStripWindow::slide(const std::uint8_t* keep) {
  const std::size_t from = static_cast<std::size_t>(keep - buffer_.data());
  const std::size_t kept = size_ - std::min(from, size_);
  std::memmove(buffer_.data(), buffer_.data() + from, kept);
  fill_from(kept);
  return buffer_.data();
}

void FaxStripWindow::fill_from(std::size_t at) {
  std::size_t got = 0;
  if (more_ && at < capacity_) {
    got = std::fread(buffer_.data() + at, 1, capacity_ - at, stream_);
    more_ = got == capacity_ - at;
  }
  filo_change(buffer_.data() + at, static_cast<int>(got));
  size_ = at + got;
  std::fill(buffer_.begin() + static_cast<std::ptrdiff_t>(size_), buffer_.end(), 0);
}

}  // namespace fax
