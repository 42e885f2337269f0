// JPEG coding of whole pages for the TIFF file object, through the JPEG
// library (bound by name around each use). The library works on files: the
// stream passes through a private temporary file ("tc" prefix, created
// exclusively in the private temporary folder) that is removed on every path.
#pragma once

#include <cstdint>
#include <vector>

// Codes a page of 1 (grey) or 3 (colour, blue, green, red) samples per pixel,
// rows stride bytes apart; 0 with the stream, or -1.
int TiffJpegEncode(const std::uint8_t* pixels, std::int32_t width, std::int32_t length, std::int32_t dpi,
                   int samples, std::int32_t stride, int quality, std::vector<std::uint8_t>* stream);

// Decodes a stream whose size and components the caller has checked against
// the page into rows stride bytes apart; 0 or -1.
int TiffJpegDecode(const std::vector<std::uint8_t>& stream, std::uint8_t* buffer, std::int32_t width,
                   std::int32_t length, std::int32_t stride);
