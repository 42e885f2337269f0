#include "image/fax/fax_fill.h"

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

}  // namespace

// The row's bytes are cleared first (keeping the bits above the first one),
// so only black runs need painting.
void fill_image(const std::int32_t* list, int start, int width, std::uint8_t* out, int first_bit) {
  if (width <= 0) return;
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
