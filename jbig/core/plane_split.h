// Splitting a scan line of multi-level pixels into Gray-coded bit planes.
#pragma once

#include <cstdint>

// Whether the compressor can code `planes` planes of `bits`-bit pixels:
// bits 1, 2, 4 or 8 and 1 <= planes <= bits.
bool jbigPlanesValid(std::uint32_t planes, std::uint32_t bits);

// Splits one line of `width` pixels of `bits` bits each (packed, most
// significant bit first) into plane rows of (width + 7) / 8 bytes, pad bits
// clear. A pixel v is Gray-coded within its bits (v ^ (v >> 1)); plane k
// receives bit bits - 1 - k of the code, so plane 0 carries the most
// significant bit. 0, or -1 for a combination jbigPlanesValid refuses.
int jbigSplitPlanes(std::uint8_t* const* planeRows, std::uint32_t planes, std::uint32_t bits,
                    std::uint32_t width, const std::uint8_t* source);
