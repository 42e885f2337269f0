// The PNG reader of the module imgtool loads on first use (see png_reader.h).
#include <png.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "image/tiff/tiff_file.h"
#include "tools/imgtool/png_reader.h"

namespace {

// Appends to `bytes` until fread gives 0, which it does both at the end and on an error, so ferror
// tells the two apart. An empty stream counts as read.
bool ReadRest(std::FILE* in, std::vector<std::uint8_t>* bytes) {
  std::uint8_t chunk[1 << 16];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0) bytes->insert(bytes->end(), chunk, chunk + n);
  return !std::ferror(in);
}

// The bit depth and colour type of the header chunk, which comes first.
bool PngIsBilevel(const std::vector<std::uint8_t>& bytes) {
  // 8 bytes of signature, 8 of chunk length and type and 8 of width and height put the depth at
  // byte 24 and the colour type at byte 25, so at least 26 bytes are needed.
  constexpr std::size_t kDepth = 8 + 8 + 8, kColourType = kDepth + 1;
  return bytes.size() > kColourType && bytes[kDepth] == 1 && bytes[kColourType] == PNG_COLOR_TYPE_GRAY;
}

bool ReadPngStream(std::FILE* in, BufferImage* image, std::string* error) {
  std::vector<std::uint8_t> bytes;
  if (!ReadRest(in, &bytes)) {
    *error = "cannot read the PNG data";
    return false;
  }
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
    *error = std::string("bad PNG: ") + png.message;
    return false;
  }
  // The format libpng reports here does not tell 1 bit grey from 8 bit grey, so the header bytes
  // are looked at directly.
  const bool bilevel = PngIsBilevel(bytes);
  const bool colour = (png.format & PNG_FORMAT_FLAG_COLOR) != 0;
  const int bits = bilevel ? 1 : colour ? 24 : 8;
  const std::int64_t stride = TiffRowStride(png.width, bits);
  const std::int64_t samples_stride = std::int64_t{png.width} * (colour ? 3 : 1);
  // A 1 bit image passes through a buffer of one byte per pixel, so the larger stride counts: at
  // width 1000 that is 1000 bytes a row, not 128.
  if (png.width > 0x7FFFFFFF || png.height > 0x7FFFFFFF ||
      std::max(stride, samples_stride) * png.height > (std::int64_t{1} << 32)) {
    png_image_free(&png);
    *error = "image too large";
    return false;
  }
  png.format = colour ? PNG_FORMAT_BGR : PNG_FORMAT_GRAY;
  image->width = static_cast<std::int32_t>(png.width);
  image->height = static_cast<std::int32_t>(png.height);
  image->bits_per_pixel = bits;
  image->stride = stride;
  // The formats asked for have no alpha channel, so libpng needs this background to lay
  // transparent pixels on.
  png_color white{255, 255, 255};
  if (!bilevel) {
    // Rows land in the buffer as they are, each padded to its stride.
    image->pixels.resize(static_cast<std::size_t>(stride * image->height));
    const bool read =
        png_image_finish_read(&png, &white, image->pixels.data(), static_cast<png_int_32>(stride), nullptr);
    if (!read) *error = std::string("bad PNG: ") + png.message;
    png_image_free(&png);
    if (!read) return false;
    for (std::int32_t y = 0; y < image->height; ++y) {
      std::uint8_t* row = image->pixels.data() + y * stride;
      // resize left the buffer uninitialised and libpng fills only the samples: at width 5 in
      // colour, 15 bytes of 16.
      std::memset(row + samples_stride, 0, static_cast<std::size_t>(stride - samples_stride));
    }
    return true;
  }
  // One grey byte per pixel, 0 or 255, packed to bits with 1 for black.
  std::vector<std::uint8_t> grey(static_cast<std::size_t>(samples_stride * image->height));
  const bool read =
      png_image_finish_read(&png, &white, grey.data(), static_cast<png_int_32>(samples_stride), nullptr);
  if (!read) *error = std::string("bad PNG: ") + png.message;
  png_image_free(&png);
  if (!read) return false;
  image->pixels.assign(static_cast<std::size_t>(stride * image->height), 0);
  for (std::int32_t y = 0; y < image->height; ++y) {
    const std::uint8_t* from = grey.data() + y * samples_stride;
    std::uint8_t* to = image->pixels.data() + y * stride;
    // Pixel 10 is bit 0x20 of byte 1.
    for (std::int32_t x = 0; x < image->width; ++x)
      if (from[x] < 128) to[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
  }
  return true;
}

}  // namespace

// C linkage keeps the symbol unmangled, so that dlsym finds it by its plain name.
extern "C" bool ImgtoolPngModuleRead(std::FILE* in, BufferImage* image, std::string* error) {
  return ReadPngStream(in, image, error);
}
