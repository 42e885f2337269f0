// Reading UTF-8, which stands in for the ANSI code page: one character at a
// time, so that each caller decides what an invalid byte becomes.
#pragma once

#include <cstddef>

namespace winplat {

// Decodes the character at the start of bytes (length n): its code point
// into *code_point and its length in bytes (1 to 4). 0 when the bytes there
// are not UTF-8: a stray continuation byte, a sequence cut short, an overlong
// form, a surrogate or a value above U+10FFFF.
inline std::size_t DecodeUtf8(const unsigned char* bytes, std::size_t n, char32_t* code_point) {
  if (n == 0) return 0;
  const unsigned char lead = bytes[0];
  if (lead < 0x80) {
    *code_point = lead;
    return 1;
  }
  const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 0;
  if (length == 0 || length > n) return 0;
  char32_t c = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    if ((bytes[k] & 0xC0) != 0x80) return 0;
    c = (c << 6) | (bytes[k] & 0x3F);
  }
  const char32_t minimum = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
  if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  *code_point = c;
  return length;
}

}  // namespace winplat
