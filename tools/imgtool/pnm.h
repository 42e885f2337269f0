// PBM, PGM and PPM (binary forms P4, P5, P6), the exchange format between
// imgtool and the oracle tools, converted to and from the image layer's buffer
// convention: rows top-down padded to 4 bytes; 1 bit with 1 = black; 4 and 8
// bit grey with 0 = black (4 bit packed, high nibble first); 24 bit colour in
// blue, green, red order.
#pragma once

#include <sys/uio.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tools/imgtool/input_bytes.h"

// Leaves new elements uninitialised: a page buffer that is written whole
// need not be cleared first. Page-sized blocks are mapped with huge pages
// where the system offers them, so that filling a page costs a few hundred
// page faults instead of thousands.
void* AllocatePageBuffer(std::size_t bytes);
void FreePageBuffer(void* block, std::size_t bytes);

template <class T>
struct DefaultInitAllocator {
  using value_type = T;
  DefaultInitAllocator() = default;
  template <class U>
  DefaultInitAllocator(const DefaultInitAllocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(AllocatePageBuffer(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) { FreePageBuffer(p, n * sizeof(T)); }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    if constexpr (sizeof...(Args) == 0) {
      ::new (static_cast<void*>(p)) U;
    } else {
      ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
  }
  template <class U>
  bool operator==(const DefaultInitAllocator<U>&) const {
    return true;
  }
};
using PixelBytes = std::vector<std::uint8_t, DefaultInitAllocator<std::uint8_t>>;

struct BufferImage {
  std::int32_t width = 0;
  std::int32_t height = 0;
  int bits_per_pixel = 0;  // 1, 4, 8 or 24
  std::int64_t stride = 0;
  PixelBytes pixels;
};

// The header of a binary PNM file: kind '4' (PBM), '5' (PGM) or '6' (PPM),
// the size and the maximum value (1 for PBM).
struct PnmHeader {
  char kind = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::int64_t maxval = 1;
};

// Reads the header up to the data (1 x 1 and larger; maximum values up to
// 255); false with a message in *error.
bool ReadPnmHeader(std::FILE* in, PnmHeader* header, std::string* error);

// A binary PBM file (P4) taken into memory whole (see InputBytes): its rows
// are used where they lie, no other copy made, nothing cleared first.
// Anything else (standard input, a pipe, PNG, PGM, a file cut short) is not
// loaded; ReadImageInput reads it.
class LoadedPbm {
 public:
  // False, with nothing said, when the path is not such a file.
  bool Load(const std::string& path);

  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int64_t stride = 0;  // (width + 7) / 8
  const std::uint8_t* top = nullptr;

 private:
  InputBytes file_;
};

// PBM gives 1 bit; PGM with a maximum value of 15 or less gives 4 bits
// (scaled to 0..15), any other PGM 8 bits (scaled to 0..255); PPM 24 bits.
// Maximum values above 255 are refused. Returns false with a message in
// *error.
bool ReadPnm(std::FILE* in, BufferImage* image, std::string* error);

// 1 bit as PBM, 4 bits as PGM with maximum 15, 8 bits as PGM, 24 as PPM.
bool WritePnm(std::FILE* out, const BufferImage& image);

// The same from rows held elsewhere, in the buffer layout but any stride.
struct PnmRows {
  std::int32_t width = 0;
  std::int32_t height = 0;
  int bits_per_pixel = 0;
  std::int64_t stride = 0;
  const std::uint8_t* top = nullptr;
};
bool WritePnmRows(std::FILE* out, const PnmRows& image);

// Writes the parts one after another, after what the stream holds, straight
// from where they lie (the stream flushed, then gathered writes to its
// descriptor; a stream without one, in memory, takes them as fwrite would);
// false on a failed write. The parts are used up.
bool WritePartsDirect(std::FILE* out, iovec* parts, std::size_t count);

// Writes `count` rows of `row_bytes` bytes, `stride` bytes apart, after what
// the stream holds, straight from where they lie (gathered writes to its
// descriptor, no copy through the stream's buffer); false on a failed write.
bool WriteRowsDirect(std::FILE* out, const std::uint8_t* first, std::size_t stride, std::size_t row_bytes,
                     std::size_t count);
