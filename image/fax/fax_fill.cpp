#include "image/fax/fax_fill.h"

#include <cstring>

namespace fax {

void fill_image(const std::int32_t* list, int start, int width, std::uint8_t* out,
                int first_bit) {
  if (width <= 0) return;
  first_bit &= 7;
  // `used` bits of the byte in `acc` are taken, counted from the top.
  unsigned used = 7 - static_cast<unsigned>(first_bit);
  unsigned acc = out[0] & (0xFF00u >> used) & 0xFFu;
  const int end = start + width;
  int p = start;
  for (unsigned colour = 0;; colour ^= 1) {
    const int e = *list++;
    if (e <= p) continue;
    const int stop = e < end ? e : end;
    unsigned run = static_cast<unsigned>(stop - p);
    if (used + run < 8) {
      if (colour) acc |= (0xFFu >> used) & ~(0xFFu >> (used + run));
      used += run;
    } else {
      if (colour) acc |= 0xFFu >> used;
      *out++ = static_cast<std::uint8_t>(acc);
      run -= 8 - used;
      const unsigned whole = run >> 3;
      std::memset(out, colour ? 0xFF : 0x00, whole);
      out += whole;
      used = run & 7;
      acc = colour ? (0xFF00u >> used) & 0xFFu : 0u;
    }
    p = e;
    if (e >= end) break;
  }
  if (used != 0) *out = static_cast<std::uint8_t>(acc);
}

}  // namespace fax
