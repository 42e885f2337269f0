// The JBIG file's integers are big-endian.
#pragma once

#include <cstdint>

// Puts the most significant byte first whatever the host's byte order, because shifts work on
// values: 0x01020304 is stored as 01 02 03 04.
inline void jbigPutUint32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 24);
  p[1] = static_cast<std::uint8_t>(v >> 16);
  p[2] = static_cast<std::uint8_t>(v >> 8);
  p[3] = static_cast<std::uint8_t>(v);
}

inline std::uint32_t jbigGetUint32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
