// The bi-level quarter turn's inner kernels. Internal to image/raster; the
// test reaches each kernel the machine can run.
#pragma once

#include <cstddef>
#include <cstdint>

namespace raster::detail {

using Row = std::ptrdiff_t;

// Turns `rows` consecutive rows of the source sequence (each `src_step`
// bytes after the one before) by `byte_columns` full bytes (a multiple of
// `columns`) into rows / 8 bytes of each of 8 x byte_columns destination
// rows, `dst_step` bytes apart: source bit column x goes to the destination
// row at dst + x * dst_step, the first source row to its most significant bit.
// The turn walks the page in tiles of `tile` byte columns (a multiple of
// `columns`), the kernel going down the whole tile one band of rows after
// another.
struct BitTurnKernel {
  const char* name;
  int rows;
  int columns;
  int tile;
  void (*turn)(std::uint8_t* dst, Row dst_step, const std::uint8_t* src, Row src_step, int byte_columns);
};

// The kernels this machine can run, fastest first; the last one is always
// there.
const BitTurnKernel* bit_turn_kernels(int* count);

// The fastest kernel whose block fits in an image of `width` x `height`
// pixels (the plain one when none does).
const BitTurnKernel& bit_turn_kernel_for(int width, int height);

// The bi-level turn of `height` rows of `width` pixels with `kernel` (and
// plain 8x8 transposes for what the kernel does not take).
void turn_bits(const BitTurnKernel& kernel, std::uint8_t* dst_first, Row dst_step,
               const std::uint8_t* src_first, Row src_step, int width, int height);

}  // namespace raster::detail
