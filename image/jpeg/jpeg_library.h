// The JPEG library (veljpeg.dll, here libveljpeg.so): the three functions the
// system calls and the header record they share.
//
// Rows are top-down, `stride` bytes apart, 8 bits per sample; colour samples
// are in the callers' order, blue, green, red. Files are JFIF with the
// density in dots per inch.
#pragma once

#include <cstdint>

// What read_JPEG_header reports. The original library handed its callers its
// whole 32-bit decompression object (432 bytes) to pick fields from at fixed
// offsets, which cannot hold on a 64-bit build; callers now read this record.
struct JpegHeaderRecord {
  std::int32_t width;
  std::int32_t height;
  std::int32_t components;  // 3 for colour, 1 for grey
  std::int32_t density;     // horizontal density in dots per inch; 0 when the file gives none
};

// save_JPEG kinds.
constexpr int kJpegKindGrey = 1;
constexpr int kJpegKindColour = 2;

extern "C" {
// Writes a JPEG file; 0 on success, nonzero on failure (a partial file is
// removed). Quality 0..100.
int save_JPEG(const char* path, const unsigned char* pixels, int width, int height, int dpi, int kind,
              int stride, int quality);

// Nonzero on success.
int read_JPEG_header(const char* path, JpegHeaderRecord* header);

// Decodes into the caller's buffer of `stride` x *height bytes: colour files
// as three bytes a pixel, grey files as one. Writes no more than *width
// pixels of *height rows and `stride` bytes a row; fails when a row of the
// file's samples does not fit the stride, and when the data is damaged (cut
// short, bad codes: whatever the JPEG library warns about). On success *width
// and *height are the pixels and rows written. Nonzero on success.
int read_JPEG_file(const char* path, unsigned char* pixels, int* width, int* height, int stride);
}

// The same functions bound by name from a loaded library.
using SaveJpegFunction = decltype(&save_JPEG);
using ReadJpegHeaderFunction = decltype(&read_JPEG_header);
using ReadJpegFileFunction = decltype(&read_JPEG_file);
