// Images and the stripe index are row arrays: one block of row addresses
// (behind a small header) and one block holding every row, both plain
// zeroed heap blocks.
#pragma once

#include <cstddef>
#include <cstdint>

// The largest block a row array may take: sizes come from file headers, so
// they are checked before anything is allocated.
inline constexpr std::uint64_t kJbigMaxImageBytes = 512ull << 20;

struct JbigRowArrayHeader {
  std::size_t rowSize;
  std::size_t rowCount;
  void* self;
  std::size_t selfSize;
  std::uint8_t* data;
  std::size_t dataSize;
};

// The address of the first row address, or null when the sizes pass the cap
// or a block cannot be had. Both blocks start zeroed.
std::uint8_t** jbigAllocRows(std::uint64_t rows, std::uint64_t rowSize);
// 1 when both blocks were freed; null is ignored (0).
int jbigFreeRows(std::uint8_t** rows);
void jbigSetRowPointers(std::uint8_t** rows);
inline const JbigRowArrayHeader* jbigRowHeader(std::uint8_t** rows) {
  return reinterpret_cast<const JbigRowArrayHeader*>(rows) - 1;
}

// The stride of the coders' images: room for a spare byte after the last
// pixel, so templates and the typical-line test read zeros right of the image.
inline std::uint64_t jbigImageStride(std::uint64_t width) {
  return ((width + 15) / 8 + 5) & ~std::uint64_t{3};
}
