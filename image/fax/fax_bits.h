// Bit-level access to coded data in the coder's inner order (stream bit k is
// bit k mod 8 of byte k / 8). Internal to the fax coder.
#pragma once

#include <cstdint>

namespace fax::detail {

inline std::uint32_t load_le32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}

inline std::uint16_t load_le16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

inline void store_le16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

// Reads codes through a 32-bit window loaded at the byte that holds the next
// bit. `limit` is the address one past the last byte of data; the window may
// look up to 4 bytes beyond it (the caller keeps that much readable), but a
// reader whose next bit lies beyond the data stops (`exhausted`), and a code
// that ended beyond it is caught by `overran`.
class BitReader {
 public:
  BitReader(const std::uint8_t* cursor, int offset, const std::uint8_t* end)
      : p_(cursor + (offset >> 3)),
        off_(static_cast<unsigned>(offset) & 7),
        limit_(end ? reinterpret_cast<std::uintptr_t>(end) : UINTPTR_MAX) {}

  bool exhausted() const { return reinterpret_cast<std::uintptr_t>(p_) >= limit_; }
  bool overran() const {
    auto p = reinterpret_cast<std::uintptr_t>(p_);
    return p > limit_ || (p == limit_ && off_ != 0);
  }
  // At least 24 valid bits, the next one in bit 0.
  std::uint32_t peek() const { return load_le32(p_) >> off_; }
  void skip(unsigned bits) {
    off_ += bits;
    p_ += off_ >> 3;
    off_ &= 7;
  }
  void align_to_byte() {
    if (off_ != 0) {
      off_ = 0;
      ++p_;
    }
  }
  void store(const std::uint8_t*& cursor, int& offset) const {
    cursor = p_;
    offset = static_cast<int>(off_);
  }

 private:
  const std::uint8_t* p_;
  unsigned off_;
  std::uintptr_t limit_;
};

// Appends codes to 16-bit little-endian words: the word at the cursor holds
// `pos` bits so far; completed words advance the cursor by 2 bytes.
class BitWriter {
 public:
  BitWriter(std::uint8_t* cursor, int pos)
      : cur_(cursor),
        pos_(static_cast<unsigned>(pos) & 15),
        acc_(pos_ ? load_le16(cursor) & ((1u << pos_) - 1) : 0) {}

  // code: at most 16 bits, inner order.
  void put(std::uint32_t code, unsigned length) {
    acc_ |= code << pos_;
    pos_ += length;
    if (pos_ >= 16) {
      store_le16(cur_, acc_);
      cur_ += 2;
      acc_ >>= 16;
      pos_ -= 16;
    }
  }
  // Stores the unfinished word and hands the position back.
  void finish(std::uint8_t*& cursor, int& pos) {
    store_le16(cur_, acc_);
    cursor = cur_;
    pos = static_cast<int>(pos_);
  }

 private:
  std::uint8_t* cur_;
  unsigned pos_;
  std::uint32_t acc_;
};

}  // namespace fax::detail
