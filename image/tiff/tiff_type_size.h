// Sizes of the TIFF 6.0 field types, shared by the TIFF file object and the
// file-level TIFF tools (append, in-place tag rewrite).
#pragma once

#include <cstdint>

// Bytes of one value of the given field type: 1 BYTE, 2 ASCII, 6 SBYTE,
// 7 UNDEFINED: 1; 3 SHORT, 8 SSHORT: 2; 4 LONG, 9 SLONG, 11 FLOAT: 4;
// 5 RATIONAL, 10 SRATIONAL, 12 DOUBLE: 8. Type 0 counts as 1 byte and any type
// above 12 as 8 bytes, so that an unknown entry is never sized too small.
constexpr int TiffTypeSize(std::uint16_t type) {
  switch (type) {
    case 0:
    case 1:
    case 2:
    case 6:
    case 7:
      return 1;
    case 3:
    case 8:
      return 2;
    case 4:
    case 9:
    case 11:
      return 4;
    default:
      return 8;
  }
}
