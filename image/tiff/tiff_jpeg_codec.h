// JPEG coding of whole pages for the TIFF file object. The TIFF object does
// not bind a JPEG library itself: the program around it installs a coder
// (the program's binds the maker's JPEG library by name around each use, see
// image/files/tiff_program_services.cpp). Without one, JPEG pages are
// refused as when that library is missing.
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

// The installed coder: both functions as above.
struct TiffJpegCoder {
  decltype(&TiffJpegEncode) encode;
  decltype(&TiffJpegDecode) decode;
};

// Installs `coder` (which must outlive its use; null: none) and returns the
// previous one.
const TiffJpegCoder* SetTiffJpegCoder(const TiffJpegCoder* coder);
