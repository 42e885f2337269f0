// A little-endian TIFF file of one page in one strip, written byte by byte,
// for tests that need a file no writer would make (a strip cut short) or a
// strip of their own around which outside tools read the page.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace test_support {

// The header, the strip at offset 8 (padded to an even length) and one IFD
// after it: the given entries (tag, type 3 or 4, one value each) with
// StripOffsets (8) and StripByteCounts (the strip's size) added, in tag
// order.
std::vector<std::uint8_t> OneStripTiff(std::vector<std::array<std::uint32_t, 3>> entries,
                                       const std::vector<std::uint8_t>& strip);

}  // namespace test_support
