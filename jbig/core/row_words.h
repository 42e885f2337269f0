// Rows read eight bytes at a time, to pass over white stretches quickly.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

// Eight bytes of a row in memory order: the first in the lowest bits.
inline std::uint64_t jbigRowWord(const std::uint8_t* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

// The first byte of such a word that is not zero (8 for none).
inline unsigned jbigFirstSetByte(std::uint64_t word) {
  return static_cast<unsigned>(std::countr_zero(word)) / 8;
}
