// Coded data in files is in T.4/T.6 order (first bit = most significant bit
// of the first byte); the coder works least-significant-bit first. Every
// buffer is turned over with filo_change on its way in and out.
#pragma once

#include <cstdint>

namespace fax {

// Reverses the order of the bits in each of `length` bytes, in place.
void filo_change(std::uint8_t* buffer, int length);

}  // namespace fax
