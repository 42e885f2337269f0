// jbigcodec: JBIG (ITU-T T.82) bi-level images between files or memory and
// row buffers, with a stripe index kept in a trailing comment segment.
//
// A handle is the address of the library's coding context, or -1 for none;
// every export that takes one checks it against the live contexts first.
// Records keep their field order; fields that hold addresses or handles are
// pointer-sized, so on a 64-bit build the records are larger than the 52 and
// 28 bytes of a 32-bit one.
#pragma once

#include <windows.h>

#include <cstdint>

using JbigHandle = std::intptr_t;
inline constexpr JbigHandle kJbigInvalidHandle = -1;

// Flag word bits (options record and context).
#define JBIG_ENCODER 0x01
#define JBIG_DECODER 0x02
#define JBIG_NO_INDEX 0x08        // encoder: write no stripe-index trailer
#define JBIG_INDEX_ABSENT 0x10    // decoder: no valid trailer, the index was rebuilt by scanning
#define JBIG_KEEP_POLARITY 0x20   // Windows images keep their bits as they are
#define JBIG_OFFSET_VALID 0x40    // decoder: imageOffset and imageLength are valid
#define JBIG_MEMORY 0x80          // the coded data lie in memory, not in a file

// The caller's options: the header values and the flag word, in both directions.
struct JbigOptions {
  std::uint32_t xd;  // width in pixels
  std::uint32_t yd;  // height in lines
  std::uint32_t l0;  // lines per stripe at the lowest resolution
  std::uint8_t dl;
  std::uint8_t d;  // number of differential layers
  std::uint8_t p;  // number of bit planes
  std::uint8_t mx;
  std::uint8_t my;
  // Order and option bits, 0 or 1 each (the encoder reads bit 0).
  std::uint8_t hitolo;
  std::uint8_t seq;
  std::uint8_t ileave;
  std::uint8_t smid;
  std::uint8_t lrltwo;
  std::uint8_t vlength;
  std::uint8_t tpdon;
  std::uint8_t tpbon;
  std::uint8_t dpon;
  std::uint8_t dppriv;
  std::uint8_t dplast;
  std::uint32_t imageOffset;  // decoder input with JBIG_OFFSET_VALID: offset of the BIH in the file
  std::uint32_t imageLength;  // decoder input with JBIG_OFFSET_VALID: bytes of the image, 0 up to the end
  std::uint8_t* codedData;    // encoder output with JBIG_MEMORY (free with HeapFree on the process heap)
  std::uint32_t codedBytes;   // with JBIG_MEMORY: encoder output, decoder input
  HGLOBAL codedHandle;        // decoder input with JBIG_MEMORY: the global block holding the data
  std::int16_t flags;
  std::uint16_t unused;
};

// An image in the caller's memory: rows top first, 1 bit per pixel, most
// significant bit leftmost, 1 = black.
struct JbigImage {
  std::uint32_t width;
  std::uint32_t height;
  std::int32_t stride;  // bytes from one row to the next
  std::uint32_t bitsPerPixel;  // 1 is the only value accepted or given
  std::uint32_t reserved1;
  std::uint32_t reserved2;
  std::uint8_t* topRow;
};

extern "C" {
JbigOptions* WINAPI jbigEncodeCreatDefaultOptions(JbigOptions* options, std::uint32_t xd, std::uint32_t yd, int d,
                                                 std::int16_t flags);
JbigHandle WINAPI jbigEncodeProlog(const char* fileName, JbigOptions* options);
int WINAPI jbigEncodeSetOrgDataFromRect(JbigHandle handle, const JbigImage* image);
int WINAPI jbigEncode(JbigHandle handle);
// The record's address, or -1.
std::intptr_t WINAPI jbigEncodeGetImageAddress(JbigHandle handle, JbigImage* image);
int WINAPI jbigEncodeEpilog(JbigHandle handle);

JbigHandle WINAPI jbigDecodeProlog(const char* fileName, JbigOptions* options);
int WINAPI jbigDecodeGetMaxLayer(JbigHandle handle);
int WINAPI jbigDecodeGetImageSize(JbigHandle handle, std::uint32_t* width, std::uint32_t* height, int layer);
std::intptr_t WINAPI jbigDecodeGetImageAddress(JbigHandle handle, JbigImage* image);
int WINAPI jbigDecodeGetDecodedBytes(JbigHandle handle);
int WINAPI jbigDecodeEpilog(JbigHandle handle);

int WINAPI jbigAddPatInfo(const char* destination, const char* source);
int WINAPI jbigDelPatInfo(const char* destination, const char* source);
}
