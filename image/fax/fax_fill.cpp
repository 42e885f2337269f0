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

inline std::uint64_t load_be64(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
  return v;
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

// fill_image for a row from pixel 0 at the top bit of out[0], as the strip
// decoders paint every row, when the list never steps back (a decoder's
// never does): each changing element flips one bit of the cleared row, and a
// running parity over the row turns those flips into runs, 64 pixels at a
// time and without a branch per run. False, with the row's bytes undefined,
// for a list that steps back.
bool fill_whole_row(const std::int32_t* list, int width, std::uint8_t* out) {
  const std::size_t bytes = (static_cast<std::size_t>(width) + 7) / 8;
  std::memset(out, 0, bytes);
  if (*list >= width) return true;  // a white row
  const int first = *list;
  int last = 0;
  const std::int32_t* const begin = list;
  for (; *list < width; ++list) {
    const int x = *list;
    if (x < last) return false;
    out[x >> 3] = static_cast<std::uint8_t>(out[x >> 3] ^ (0x80u >> (x & 7)));
    last = x;
  }
  // Few runs over a long stretch (lines, text) are painted run by run, the
  // flipped bits cleared again: the parity below costs a word's work for
  // every 64 pixels between the first and the last element, a run only a
  // few stores.
  const std::size_t stretch_words = (static_cast<std::size_t>(last - first) >> 6) + 1;
  if (static_cast<std::size_t>(list - begin) < 4 * stretch_words) {
    for (const std::int32_t* x = begin; x < list; ++x) out[*x >> 3] = 0;
    for (const std::int32_t* run = begin; run < list; run += 2) {
      const int stop = run + 1 < list ? run[1] : width;
      if (stop > run[0]) paint_black(out, static_cast<unsigned>(run[0]), static_cast<unsigned>(stop));
    }
    return true;
  }
  // White before the word of the first element; past the byte of the last
  // one the colour no longer changes.
  std::size_t i = (static_cast<std::size_t>(first) >> 3) & ~std::size_t{7};
  const std::size_t changing = (static_cast<std::size_t>(last) >> 3) + 1;
  std::uint64_t carry = 0;  // all ones while the pixel before is black
  for (; i + 8 <= bytes && i < changing; i += 8) {
    const std::uint64_t v = running_parity(load_be64(out + i)) ^ carry;
    store_be64(out + i, v);
    carry = 0 - (v & 1);
  }
  for (; i < bytes && i < changing; ++i) {
    const auto v = static_cast<std::uint8_t>(running_parity(std::uint64_t{out[i]} << 56) >> 56 ^ carry);
    out[i] = v;
    carry = 0 - std::uint64_t{v & 1u};
  }
  if (i < bytes) std::memset(out + i, carry ? 0xFF : 0, bytes - i);
  // The bits beyond the row in its last byte are 0.
  const unsigned pixels_in_last_byte = static_cast<unsigned>(width) - 8 * static_cast<unsigned>(bytes - 1);
  out[bytes - 1] = static_cast<std::uint8_t>(out[bytes - 1] & (0xFF00u >> pixels_in_last_byte));
  return true;
}

}  // namespace

// The row's bytes are cleared first (keeping the bits above the first one),
// so only black runs need painting.
void fill_image(const std::int32_t* list, int start, int width, std::uint8_t* out, int first_bit) {
  if (width <= 0) return;
  if (start == 0 && (first_bit & 7) == 7 && fill_whole_row(list, width, out)) return;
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
