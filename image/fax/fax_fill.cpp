#include "image/fax/fax_fill.h"

#include <algorithm>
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

// Each bit of `v` (the first pixel in the top bit) becomes the exclusive or of
// itself and every bit before it.
inline std::uint64_t running_parity(std::uint64_t v) {
  v ^= v >> 1;
  v ^= v >> 2;
  v ^= v >> 4;
  v ^= v >> 8;
  v ^= v >> 16;
  v ^= v >> 32;
  return v;
}

// Stores the first `bytes` (1..8) bytes of the word `v`, first pixel in its
// top bit.
inline void store_be_head(std::uint8_t* p, std::uint64_t v, std::size_t bytes) {
  if (bytes == 8) {
    store_be64(p, v);
    return;
  }
  for (std::size_t i = 0; i < bytes; ++i) p[i] = static_cast<std::uint8_t>(v >> (56 - 8 * i));
}

// fill_image for a row from pixel 0 at the top bit of out[0], as the strip
// decoders paint every row: the changing elements of one word of the row
// are gathered as flipped bits in a register, and a running parity turns
// them into its runs, 64 pixels at a time without a branch per run; a word
// without a change is stored whole in the colour before it. Every byte of
// the row is written once. A list may step back only when `kMayStepBack`
// (the decoders' lists never do); such a list gives false, with the row's
// bytes undefined.
template <bool kMayStepBack>
bool fill_whole_row(const std::int32_t* list, int width, std::uint8_t* out) {
  const std::size_t bytes = (static_cast<std::size_t>(width) + 7) / 8;
  if (*list >= width) {  // a white row
    std::memset(out, 0, bytes);
    return true;
  }
  if (*list < 0) return false;
  // Whole words of one colour: from word `from` up to the word `to`.
  auto fill_words = [out](std::size_t from, std::size_t to, std::uint64_t colour) {
    if (to > from) std::memset(out + 8 * from, static_cast<int>(colour & 0xFF), 8 * (to - from));
  };
  std::size_t word = static_cast<std::size_t>(*list) >> 6;  // the word whose changes are gathered
  fill_words(0, word, 0);
  std::uint64_t carry = 0;  // all ones while the pixel before the word is black
  int last = 0;
  for (;;) {
    // The word's changes; an element at the width or past it (the list's
    // closing ones) ends the row.
    const int word_end =
        static_cast<int>(std::min<std::size_t>(64 * word + 64, static_cast<std::size_t>(width)));
    std::uint64_t flips = 0;
    int x;
    while ((x = *list) < word_end) {
      if constexpr (kMayStepBack) {
        if (x < last) return false;
        last = x;
      }
      flips ^= std::uint64_t{1} << (63 - (x & 63));
      ++list;
    }
    const std::uint64_t v = running_parity(flips) ^ carry;
    if (x >= width) {
      // The last word with a change, possibly the row's last and partial,
      // then the colour it ends with to the end of the row.
      const std::size_t rest = bytes - 8 * word;
      store_be_head(out + 8 * word, v, rest < 8 ? rest : 8);
      if (rest > 8) std::memset(out + 8 * word + 8, (v & 1) ? 0xFF : 0, rest - 8);
      // The bits beyond the row in its last byte are 0.
      const unsigned pixels_in_last_byte =
          static_cast<unsigned>(width) - 8 * static_cast<unsigned>(bytes - 1);
      out[bytes - 1] = static_cast<std::uint8_t>(out[bytes - 1] & (0xFF00u >> pixels_in_last_byte));
      return true;
    }
    // A whole word: the row goes on past it.
    store_be64(out + 8 * word, v);
    carry = 0 - (v & 1);
    const std::size_t at = static_cast<std::size_t>(x) >> 6;
    fill_words(word + 1, at, carry);
    word = at;
  }
}

}  // namespace

// The row's bytes are cleared first (keeping the bits above the first one),
// so only black runs need painting.
void fill_image(const std::int32_t* list, int start, int width, std::uint8_t* out, int first_bit) {
  if (width <= 0) return;
  if (start == 0 && (first_bit & 7) == 7 && fill_whole_row<true>(list, width, out)) return;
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

void fill_decoded_row(const std::int32_t* list, int width, std::uint8_t* out) {
  // A list that begins left of the row (none that a decoder makes) is
  // painted as fill_image paints it.
  if (width > 0 && !fill_whole_row<false>(list, width, out)) fill_image(list, 0, width, out, 7);
}

}  // namespace fax
