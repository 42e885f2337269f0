// Between the coders' images and the Windows graphics formats: packed DIBs
// in global memory, monochrome bitmaps, and the polarity rule.
#pragma once

#include <windows.h>

#include <cstdint>

#include "context.h"
#include "handles.h"

// Internal conversion codes; they never reach a caller as such.
inline constexpr std::uint32_t kJbigDibUnsupported = 0x80030057u;  // a core header or a 4-bit destination
inline constexpr std::uint32_t kJbigDibFailure = 0x80000000u;

inline constexpr std::uint32_t kJbigCoreHeaderSize = 12;

// Windows' DIB row: whole 32-bit words.
inline std::uint64_t jbigDibRowBytes(std::uint64_t width) {
  return ((width + 7) / 8 + 3) & ~std::uint64_t{3};
}
// A monochrome device bitmap's row: whole 16-bit words.
inline std::uint64_t jbigBitmapRowBytes(std::uint64_t width) {
  return ((width + 7) / 8 + 1) & ~std::uint64_t{1};
}

// The bytes of a header's colour table (or bit-field masks), judged from the
// header alone; -1 when the header is too short to say or the table is
// absurdly large. `available` is how many header bytes may be read.
std::int64_t jbigDibColorTableSize(const void* header, std::uint64_t available);
// Where a header's pixel bits start (after the header and its colour table),
// or null as for jbigDibColorTableSize.
std::uint8_t* jbigDibBits(void* header, std::uint64_t available);

// A new packed DIB (moveable global memory): a 40-byte header with the size,
// one plane and the bit count, every later field 0, then a colour table of 2
// to the power of the bit count entries (from `palette` when given, else
// zeros) and the rows; its handle, or null.
HGLOBAL jbigCreateDib(std::uint32_t width, std::uint32_t height, std::uint16_t bitCount,
                      const RGBQUAD* palette);
// A packed DIB's fields through its handle; -1 (0xFFFF for the bit count)
// when it cannot be locked or is too short for its header.
std::int64_t jbigDibWidth(HGLOBAL dib);
std::int64_t jbigDibHeight(HGLOBAL dib);
std::uint32_t jbigDibBitCount(HGLOBAL dib);

// The palettes of the library's 1-bit DIBs: entry 0 white and 1 black, or
// the reverse when the bits keep their polarity.
void jbigFillMonoPalette(RGBQUAD* table, bool keepPolarity);

// Inverts the first (width + 7) / 8 bytes of every row of the current image.
void jbigInvertImage(JbigContext* ctx);
// A monochrome bitmap holding the image's bits as they are; null on failure.
HBITMAP jbigImageToBitmap(const JbigImageBlock& image);
// Copies the image into a packed 1-bit DIB of its size, bottom-up; 0 or an
// internal code.
std::uint32_t jbigImageToDib(HGLOBAL dib, const JbigImageBlock& image);
// Writes the image as the scan lines the header describes; *written gets the
// lines written. 0 or an internal code.
std::uint32_t jbigImageToDibBits(const JbigImageBlock& image, void* bits, const BITMAPINFO* info,
                                 std::uint32_t* written);
// Whether jbigImageToDibBits can write for this header (1 bit per pixel,
// a width and a height); 0 or an internal code.
std::uint32_t jbigCheckDibBitsTarget(const BITMAPINFO* info);

// Reopens the input and decodes layers up to `layer` (-1: the next one);
// the bytes of stripe data decoded, or -1. The input stays open.
std::int64_t jbigDecodeToLayer(JbigContext* ctx, int layer);
