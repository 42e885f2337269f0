// Grey display of bi-level pages: each destination pixel shows how much of
// its source block is black.
#pragma once

#include <cstdint>

// Reduces a bi-level source rectangle (inclusive corners) to 8-bit grey, 255
// white and 0 black, rows bottom-up and padded to 4 bytes. Each block reaches
// one column and one row into its neighbours' so that thin lines survive the
// reduction. Writes nothing when either rectangle is empty.
void scale_pseudo_gray(std::uint8_t* dst, int x0, int y0, int x1, int y1, const std::uint8_t* src, int sx0,
                       int sy0, int sx1, int sy1, int src_stride);

// 0..255: the share of black pixels in columns c0..c1 and rows r0..r1
// (inclusive) of a bi-level image; 255 for an empty block.
int black_density(const std::uint8_t* src, int stride, int c0, int c1, int r0, int r1);
