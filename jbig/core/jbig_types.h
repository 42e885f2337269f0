// The records and flag word of jbigcodec's interface, and of the codec core
// below it: plain C++, no Windows types (the one global-block handle of the
// options record is held as the address it is).
#pragma once

#include <cstddef>
#include <cstdint>

using JbigHandle = std::intptr_t;
inline constexpr JbigHandle kJbigInvalidHandle = -1;

// Flag word bits (options record and context).
#define JBIG_ENCODER 0x01
#define JBIG_DECODER 0x02
#define JBIG_NO_INDEX 0x08       // encoder: write no stripe-index trailer
#define JBIG_INDEX_ABSENT 0x10   // decoder: no valid trailer, the index was rebuilt by scanning
#define JBIG_KEEP_POLARITY 0x20  // Windows images keep their bits as they are
#define JBIG_OFFSET_VALID 0x40   // decoder: imageOffset and imageLength are valid
#define JBIG_MEMORY 0x80         // the coded data lie in memory, not in a file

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
  void* codedHandle;          // decoder input with JBIG_MEMORY: the global block (HGLOBAL) holding the data
  std::int16_t flags;
  std::uint16_t unused;
};

// An image in the caller's memory: rows top first, 1 bit per pixel, most
// significant bit leftmost, 1 = black.
struct JbigImage {
  std::uint32_t width;
  std::uint32_t height;
  std::int32_t stride;         // bytes from one row to the next
  std::uint32_t bitsPerPixel;  // 1 is the only value accepted or given
  std::uint32_t reserved1;
  std::uint32_t reserved2;
  std::uint8_t* topRow;
};
