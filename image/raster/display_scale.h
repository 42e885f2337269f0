// Scaling a rectangle of a page image into the rows the page view hands to the
// display as a bitmap. Rectangles are given by inclusive corners; the
// destination corners only give the size (dw = x1-x0+1, dh = y1-y0+1) and the
// buffer always starts at its first row. Nothing is allocated.
#pragma once

#include <cstdint>

// Depth 1: nearest pixel, rows top-down, each (dw + 15) / 16 * 2 bytes. Only
// the pixels the reduction reaches are written (black sets the bit, white
// clears it); the caller clears the buffer first. A reduction leaves the last
// row and the last column as the caller put them.
// Depth 8 and 24: block average (plain copy at equal size), rows bottom-up as
// in a device-independent bitmap, each padded to 4 bytes.
// An empty source or destination rectangle writes nothing.
void scale_for_display(std::uint8_t* dst, int x0, int y0, int x1, int y1, const std::uint8_t* src, int sx0,
                       int sy0, int sx1, int sy1, int bits_per_pixel, int src_stride);

// The integer mean of the 8-bit pixels in columns c0..c1 and rows r0..r1
// (inclusive); 255 for an empty block.
int average_grey_block(const std::uint8_t* src, int stride, int c0, int c1, int r0, int r1);

// The same for one channel of 24-bit pixels: `channel` is the address of that
// channel's byte in the image's first pixel (pixels are three bytes apart).
int average_rgb_block(const std::uint8_t* channel, int stride, int c0, int c1, int r0, int r1);
