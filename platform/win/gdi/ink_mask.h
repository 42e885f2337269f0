// A black and white page's bytes (a set bit is white, the leftmost pixel in
// a byte's top bit) made into cairo's one-bit mask in place: a set bit is
// ink, and cairo keeps the leftmost pixel of a byte in its lowest bit on
// little-endian machines. Eight bytes at a time: this runs over every byte
// of a printed page.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace winplat::gdi {

// The bits of each byte of `v` inverted and, on little-endian machines, in
// the opposite order.
constexpr std::uint64_t InkBytes(std::uint64_t v) {
  v = ~v;
  if constexpr (std::endian::native == std::endian::little) {
    v = ((v >> 1) & 0x5555555555555555u) | ((v & 0x5555555555555555u) << 1);
    v = ((v >> 2) & 0x3333333333333333u) | ((v & 0x3333333333333333u) << 2);
    v = ((v >> 4) & 0x0F0F0F0F0F0F0F0Fu) | ((v & 0x0F0F0F0F0F0F0F0Fu) << 4);
  }
  return v;
}

inline void MakeInkMask(std::uint8_t* bytes, std::size_t size) {
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t v;
    std::memcpy(&v, bytes + i, 8);
    v = InkBytes(v);
    std::memcpy(bytes + i, &v, 8);
  }
  for (; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(InkBytes(bytes[i]));
}

}  // namespace winplat::gdi
