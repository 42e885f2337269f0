/*
 * Reverses the bits of each byte in place, eight bytes at a time, with a table for the remaining
 * bytes.
 */
#include "image/fax/fax_bit_order.h"

#include <cstring>

#include "image/fax/fax_tables.h"

namespace fax {
namespace {

// Reverses the bits within each of the eight bytes of v.
std::uint64_t reverse_bytes_bits(std::uint64_t v) {
  // Swaps neighbouring bits, then pairs, then nibbles: 0x01 becomes 0x02, 0x08, 0x80.
  v = (v >> 1 & 0x5555555555555555u) | (v & 0x5555555555555555u) << 1;
  v = (v >> 2 & 0x3333333333333333u) | (v & 0x3333333333333333u) << 2;
  return (v >> 4 & 0x0F0F0F0F0F0F0F0Fu) | (v & 0x0F0F0F0F0F0F0F0Fu) << 4;
}

}  // namespace

void filo_change(std::uint8_t* buffer, int length) {
  int i = 0;
  for (; i + 8 <= length; i += 8) {
    std::uint64_t v;
    // memcpy accepts any alignment.
    std::memcpy(&v, buffer + i, 8);
    v = reverse_bytes_bits(v);
    std::memcpy(buffer + i, &v, 8);
  }
  const std::uint8_t* reverse = fax_tables().reverse;
  for (; i < length; ++i) buffer[i] = reverse[buffer[i]];
}

}  // namespace fax
