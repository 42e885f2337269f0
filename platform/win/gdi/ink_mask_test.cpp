// A page's bits made into the PDF mask: every pixel of every byte value, in
// the whole words and in the bytes after them, lands where cairo reads it
// and is ink exactly when the page had it black.
#include "ink_mask.h"

#include <gtest/gtest.h>

#include <bit>
#include <vector>

namespace {

// Whether pixel `x` of a mask row is ink, as cairo reads it.
bool Ink(const std::vector<std::uint8_t>& mask, int x) {
  const int bit = std::endian::native == std::endian::little ? x % 8 : 7 - x % 8;
  return (mask[x / 8] >> bit) & 1;
}

TEST(InkMask, EveryPixelIsInkExactlyWhereThePageIsBlack) {
  // Every byte value at every place of buffers as long as a word and more,
  // with the bytes around it different so that a misplaced byte shows.
  for (std::size_t size : {1u, 7u, 8u, 9u, 15u, 16u, 17u, 24u, 31u}) {
    for (std::size_t at = 0; at < size; ++at) {
      for (unsigned value = 0; value < 256; ++value) {
        std::vector<std::uint8_t> page(size);
        for (std::size_t i = 0; i < size; ++i) page[i] = static_cast<std::uint8_t>(i * 37 + 11);
        page[at] = static_cast<std::uint8_t>(value);
        std::vector<std::uint8_t> mask = page;
        winplat::gdi::MakeInkMask(mask.data(), mask.size());
        for (int x = 0; x < static_cast<int>(size) * 8; ++x) {
          const bool white = (page[x / 8] >> (7 - x % 8)) & 1;
          ASSERT_EQ(Ink(mask, x), !white)
              << "size " << size << ", value " << value << " at byte " << at << ", pixel " << x;
        }
      }
    }
  }
}

}  // namespace
