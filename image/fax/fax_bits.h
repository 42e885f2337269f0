// Bit-level access to coded data in the coder's inner order (stream bit k is
// bit k mod 8 of byte k / 8). Internal to the fax coder.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace fax::detail {

inline std::uint32_t load_le32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}

inline std::uint64_t load_le64(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}

inline std::uint16_t load_le16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

inline void store_le16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

// The two readers below share one interface: `ensure(n)` before each look at
// the next n bits (n at most 24), then `peek` (the next bit in bit 0) and
// `skip`; `exhausted` when the next bit lies beyond the data, `overran` when
// a code ended beyond it, `near_end(n)` when fewer than n bits of data are
// left; `store` hands the position back as a byte cursor and a bit offset.

// Reads codes through a 32-bit window loaded at the byte that holds the next
// bit, for callers that cannot say where their data ends: the window looks up
// to 4 bytes ahead, which the caller keeps readable.
class BitReader32 {
 public:
  BitReader32(const std::uint8_t* cursor, int offset)
      : p_(cursor + (offset >> 3)), off_(static_cast<unsigned>(offset) & 7) {}

  void ensure(unsigned) {}
  bool exhausted() const { return false; }
  bool overran() const { return false; }
  bool near_end(unsigned) const { return false; }
  // At least 24 valid bits, the next one in bit 0.
  std::uint32_t peek() const { return load_le32(p_) >> off_; }
  void skip(unsigned bits) {
    off_ += bits;
    p_ += off_ >> 3;
    off_ &= 7;
  }
  void store(const std::uint8_t*& cursor, int& offset) const {
    cursor = p_;
    offset = static_cast<int>(off_);
  }

 private:
  const std::uint8_t* p_;
  unsigned off_;
};

// Reads codes through a 64-bit buffer topped up to at least 56 bits, eight
// bytes at a time, whenever it holds fewer bits than asked for. It never
// reads at or beyond `end`: the bits there read as 0, and as no code is made
// of seven 0s (mode), thirteen (run) or eleven (uncompressed mode), a decoder
// that runs into them fails by itself; `overran` catches a code that ended
// there.
class BitReader64 {
 public:
  BitReader64(const std::uint8_t* cursor, int offset, const std::uint8_t* end)
      : base_(cursor + (offset >> 3)), size_(end > base_ ? static_cast<std::size_t>(end - base_) : 0) {
    refill();
    skip(static_cast<unsigned>(offset) & 7);
  }

  void ensure(unsigned bits) {
    if (count_ < bits) refill();
  }
  bool exhausted() const { return position() >= 8 * size_; }
  bool overran() const { return position() > 8 * size_; }
  bool near_end(unsigned bits) const { return position() + bits > 8 * size_; }
  std::uint32_t peek() const { return static_cast<std::uint32_t>(buffer_); }
  void skip(unsigned bits) {
    buffer_ >>= bits;
    count_ -= bits;
  }
  void store(const std::uint8_t*& cursor, int& offset) const {
    const std::size_t bit = position();
    cursor = base_ + bit / 8;
    offset = static_cast<int>(bit & 7);
  }

 private:
  void refill() {
    if (next_ + 8 <= size_) {
      buffer_ |= load_le64(base_ + next_) << count_;
      next_ += (63 - count_) >> 3;
      count_ |= 56;
    } else {
      refill_at_the_end();
    }
  }
  // The next unread bit, counted from bit 0 of the first byte.
  std::size_t position() const { return 8 * next_ - count_; }
  // Byte by byte; the bytes past the data are 0.
  void refill_at_the_end() {
    while (count_ < 56) {
      if (next_ < size_) buffer_ |= std::uint64_t{base_[next_]} << count_;
      ++next_;
      count_ += 8;
    }
  }

  const std::uint8_t* base_;
  std::size_t size_;
  std::size_t next_ = 0;      // the next byte to load into the buffer
  std::uint64_t buffer_ = 0;  // unread bits, the next in bit 0
  unsigned count_ = 0;        // valid bits in the buffer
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
