// Integer stepping shared by the scalers: the sequence
// floor((k * num + start) / den) for k = 0, 1, 2, ... without a division per step.
#pragma once

#include <cstdint>

class FloorSteps {
 public:
  // num >= 0, start >= 0, den > 0.
  FloorSteps(std::int64_t num, std::int64_t den, std::int64_t start = 0)
      : whole_(num / den), frac_(num % den), den_(den), value_(start / den), rest_(start % den) {}

  std::int64_t value() const { return value_; }

  void next() {
    value_ += whole_;
    rest_ += frac_;
    if (rest_ >= den_) {
      rest_ -= den_;
      ++value_;
    }
  }

 private:
  std::int64_t whole_, frac_, den_;
  std::int64_t value_, rest_;
};

// Row length in bytes of the display and band buffers.
inline std::int64_t bytes_per_row_2(std::int64_t pixels_1bit) {
  return (pixels_1bit + 15) / 16 * 2;
}
inline std::int64_t bytes_per_row_4(std::int64_t bytes) {
  return (bytes + 3) / 4 * 4;
}

// a / b, in 32 bits when both fit: the display blocks are small, and a 64-bit
// division per pixel costs more than summing the block.
inline std::uint64_t quotient(std::uint64_t a, std::uint64_t b) {
  if ((a | b) <= 0xFFFFFFFFu) return std::uint32_t(a) / std::uint32_t(b);
  return a / b;
}

// count * 255 / area: the 0..255 share of `count` in `area`.
inline std::uint64_t scaled_share(std::uint64_t count, std::uint64_t area) {
  return quotient(count * 255, area);
}
