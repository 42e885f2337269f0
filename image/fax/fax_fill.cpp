#include "image/fax/fax_fill.h"

#include <bit>
#include <cstddef>
#include <cstring>

namespace fax {
namespace {

// Sets bits [from, to) of the row at `out`, counted from the top bit of out[0].
inline void paint_black(std::uint8_t* out, unsigned from, unsigned to) {
  std::uint8_t* first = out + (from >> 3);
  std::uint8_t* last = out + ((to - 1) >> 3);
  const unsigned head = 0xFFu >> (from & 7);
  const unsigned tail = 0xFF00u >> (((to - 1) & 7) + 1) & 0xFFu;
  if (first == last) {
    *first = static_cast<std::uint8_t>(*first | (head & tail));
    return;
  }
  *first = static_cast<std::uint8_t>(*first | head);
  for (std::uint8_t* p = first + 1; p < last; ++p) *p = 0xFF;
  *last = static_cast<std::uint8_t>(*last | tail);
}

inline void store_be64(std::uint8_t* p, std::uint64_t v) {
  if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
  std::memcpy(p, &v, sizeof v);
}

// Paints a whole row that starts at the top bit of out[0], 64 pixels at a
// time: each word of the row is put together in a register and written once,
// white words included, so the row needs no clearing first.
class RowWords {
 public:
  RowWords(std::uint8_t* out, int width)
      : out_(out), bytes_((static_cast<std::size_t>(width) + 7) / 8), whole_(bytes_ / 8) {}

  // Sets pixels [from, to), to > from, at or after the last ones set.
  void black(unsigned from, unsigned to) {
    const std::size_t first = from >> 6, last = (to - 1) >> 6;
    if (first != word_) move_to(first, 0);
    const std::uint64_t head = ~std::uint64_t{0} >> (from & 63);
    // Pixels up to and including to - 1 within its word.
    const std::uint64_t tail = ~(~std::uint64_t{0} >> ((to - 1) & 63) >> 1);
    if (first == last) {
      bits_ |= head & tail;
      return;
    }
    bits_ |= head;
    move_to(last, ~std::uint64_t{0});
    bits_ = tail;
  }
  // Writes the last word set and the white ones after it.
  void finish() { move_to((bytes_ + 7) / 8, 0); }

 private:
  // Writes the current word, fills the words up to `word` with `between`, and
  // makes `word` the current one, still empty.
  void move_to(std::size_t word, std::uint64_t between) {
    put(word_, bits_);
    for (++word_; word_ < word; ++word_) put(word_, between);
    bits_ = 0;
  }
  void put(std::size_t word, std::uint64_t bits) {
    std::uint8_t* p = out_ + 8 * word;
    if (word < whole_) {
      store_be64(p, bits);
      return;
    }
    for (std::size_t i = 8 * word; i < bytes_; ++i, bits <<= 8) *p++ = static_cast<std::uint8_t>(bits >> 56);
  }

  std::uint8_t* out_;
  std::size_t bytes_;  // bytes of the row
  std::size_t whole_;  // words that lie wholly inside them
  std::size_t word_ = 0;
  std::uint64_t bits_ = 0;  // the current word, the first pixel in the top bit
};

// fill_image for a row from pixel 0 at the top bit of out[0], as the strip
// decoders paint every row.
void fill_whole_row(const std::int32_t* list, int width, std::uint8_t* out) {
  RowWords row(out, width);
  int p = 0;
  for (;;) {
    const int white_end = *list++;
    if (white_end >= width) break;
    if (white_end > p) p = white_end;
    const int black_end = *list++;
    if (black_end > p) {
      row.black(static_cast<unsigned>(p), static_cast<unsigned>(black_end < width ? black_end : width));
      p = black_end;
    }
    if (black_end >= width) break;
  }
  row.finish();
}

}  // namespace

// The row's bytes are cleared first (keeping the bits above the first one),
// so only black runs need painting.
void fill_image(const std::int32_t* list, int start, int width, std::uint8_t* out, int first_bit) {
  if (width <= 0) return;
  if (start == 0 && (first_bit & 7) == 7) {
    fill_whole_row(list, width, out);
    return;
  }
  const unsigned lead = 7 - (static_cast<unsigned>(first_bit) & 7);  // bits of out[0] kept
  const std::uint8_t kept = static_cast<std::uint8_t>(out[0] & (0xFF00u >> lead));
  std::memset(out, 0, (lead + static_cast<unsigned>(width) + 7) / 8);
  out[0] |= kept;
  const int end = start + width;
  int p = start;
  for (;;) {
    const int white_end = *list++;  // white run [p, white_end)
    if (white_end >= end) return;
    if (white_end > p) p = white_end;
    const int black_end = *list++;
    if (black_end > p) {
      const int stop = black_end < end ? black_end : end;
      paint_black(out, lead + static_cast<unsigned>(p - start), lead + static_cast<unsigned>(stop - start));
      p = black_end;
    }
    if (black_end >= end) return;
  }
}

}  // namespace fax
