// Windows BMP files as the system writes and reads them: uncompressed,
// 1, 4, 8 or 24 bits per pixel, grey palettes for 4 and 8 bits, a black and
// white palette for 1 bit. Buffers follow the image layer's convention: rows
// top-down padded to 4 bytes, 1 bit with 1 = black, grey with 0 = black,
// colour in blue, green, red order.
#pragma once

#include <dib/row_stride.h>
#include <cstdint>

// What ReadInfo reports. A 4- or 8-bit file whose palette is not the grey
// ramp is reported as 24 bits: it is read as colour.
struct BmpInfo {
  std::int32_t width;
  std::int32_t height;
  std::int32_t bit_count;   // 1, 4, 8, 24, or the file's own value for other depths
  std::int32_t resolution;  // dots per inch
  std::int32_t height_again;
};

// Results: 0 success; -1 the file cannot be opened (or written); -2 a read
// failed; -3 not a BMP file of ours (bad signature, compression, header kind,
// sizes or palette).
class CBmpFile {
 public:
  // Writes the whole file, rows bottom-up; `stride` is the source's row step.
  int WriteImage(const char* path, const std::uint8_t* pixels, int width, int height, int resolution,
                 int bit_count, int stride);

  int ReadInfo(const char* path, BmpInfo* info);

  // Reads the pixels into `buffer`, which the caller made for `made_for` (the
  // result of ReadInfo): height x the row size of its depth. A file that no
  // longer matches it is refused (-3) and the buffer is left alone.
  int ReadImage(const char* path, std::uint8_t* buffer, const BmpInfo& made_for, int* width, int* height);

  // Is the palette (4 bytes an entry: blue, green, red, 0) the 16-step grey
  // ramp (17i) or the 256-step identity ramp? Fewer entries are not.
  static bool IsGrey16Palette(const std::uint8_t* palette, int entries);
  static bool IsGrey256Palette(const std::uint8_t* palette, int entries);

  // Copies (width + 7) / 8 bytes inverted.
  static void InvertBits(std::uint8_t* target, const std::uint8_t* source, int width);

  // Expands one 4- or 8-bit row through a 256-entry palette to blue, green,
  // red bytes.
  static void PaletteToRgb(std::uint8_t* target, const std::uint8_t* source, int width, int bit_count,
                           const std::uint8_t* palette);

  // The row size of a depth in buffers and files: padded to 4 bytes.
  static std::int64_t RowSize(std::int64_t width, int bit_count) { return dib::RowStride(width, bit_count); }
};
