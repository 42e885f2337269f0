// ImageDesc: the page image a page window shows, as the document holds it and
// hands out copies of it. Filled from a driver's page record or by the file
// readers.
//
// Buffer layout: rows from top to bottom, `bytesPerRow` apart (a multiple of
// 4); bi-level 1 bit per pixel, leftmost pixel in the high bit, 1 = black;
// grey 0 = black, and 4-bit grey held one byte per pixel (value x 17) inside a
// document; colour three bytes per pixel in blue, green, red order.
#pragma once

#include <cstddef>
#include <cstdint>

// Who frees the pixels.
enum ImageOwner : std::int32_t {
  kImageOwnBuffer = 0,     // a buffer from AllocImageBuffer, freed by whoever holds the description
  kImageDriverPixels = 1,  // the driver's, handed back through the document's copy of the page record
};

struct ImageDesc {
  std::int32_t owner;            // an ImageOwner
  std::int32_t hasImage;         // nonzero when an image is held
  std::int32_t width;            // pixels
  std::int32_t height;           // rows
  std::int32_t samplesPerPixel;  // 1 (bi-level or grey) or 3 (colour)
  std::int32_t bitsPerSample;    // 1, 4 or 8
  std::int32_t bytesPerRow;
  std::uint8_t* pixels;      // the top row
  std::int32_t xResolution;  // dots per inch
  std::int32_t yResolution;
  char label[128];  // the page's MICR code line, at most 127 characters
};

// The largest pixel buffer a description may have: 1 GiB.
inline constexpr std::int64_t kMaxImageBytes = std::int64_t{1} << 30;

// Row length in bytes for a width, samples per pixel and bits per sample, as
// the document holds images (4-bit grey one byte per pixel), computed in 64
// bits; -1 for a layout other than 1 or 3 samples.
std::int64_t ImageRowBytes(std::int64_t width, int samples, int bits);

// True when an image of this size can be held: width and height above 0 and
// bytes per row x height within kMaxImageBytes.
bool IsImageSizeAcceptable(std::int64_t width, std::int64_t height, std::int64_t bytes_per_row);

// Pixel buffers that a description owns (kImageOwnBuffer) come from here and
// go back here; readers that hand a buffer to a document allocate it so. The
// buffer is zero-filled; null when the memory cannot be had or bytes is 0 or
// above kMaxImageBytes plus the slack of a rotation.
std::uint8_t* AllocImageBuffer(std::int64_t bytes);
void FreeImageBuffer(std::uint8_t* pixels);

// For tests: after `successes` more allocations, every AllocImageBuffer fails
// until this is called again; a negative count lets them all succeed.
void FailImageBufferAllocationsAfter(int successes);
