// Unscaled copies of a page rectangle into the bottom-up band buffers that
// printing hands to the printer.
#pragma once

#include <cstdint>

// Copies dh = y1-y0+1 rows starting at source row sy0, the lowest of them
// into the band's first row. Rows start at pixel sx0 (a 1-bit row at byte
// sx0 / 8) and are (dw + 31) / 32 * 4 bytes (1 bit), (dw + 3) / 4 * 4 bytes
// (8 bits) or (3 * dw + 3) / 4 * 4 bytes (24 bits, of which the 3 * dw pixel
// bytes are copied). For 1 and 8 bits the whole band row is copied, except
// that no more than the rest of a source row (src_stride bytes from its start)
// is read: the band row's remaining bytes are set to 0.
void copy_dib_band(std::uint8_t* dst, int x0, int y0, int x1, int y1, const std::uint8_t* src, int sx0,
                   int sy0, int sx1, int sy1, int bits_per_pixel, int src_stride);
