// Raster subcommands over PNM (or PNG) images: quarter turns, display scaling,
// pseudo-grey reduction and band copies, as the page view and printing use
// them. Outputs are PNM again, top-down.
#include <cstdio>
#include <string>
#include <vector>

#include "image/raster/band_copy.h"
#include "image/raster/display_scale.h"
#include "image/raster/pseudo_gray.h"
#include "image/raster/rotate.h"
#include "image/tiff/tiff_file.h"
#include "tools/imgtool/command_registry.h"
#include "tools/imgtool/image_input.h"
#include "tools/imgtool/pnm.h"

namespace {

std::int64_t BufferStride(std::int64_t width, int bits) {
  return (width * bits + 31) / 32 * 4;
}

int WriteOutput(const std::string& path, const BufferImage& image) {
  std::FILE* out = ImgtoolOpenOutput(path);
  if (!out) return 1;
  return ImgtoolFinishOutput(out, path, WritePnm(out, image)) ? 0 : 1;
}

// An image buffer; cleared unless the caller writes every pixel itself.
BufferImage Blank(std::int32_t width, std::int32_t height, int bits, bool cleared = true) {
  BufferImage image;
  image.width = width;
  image.height = height;
  image.bits_per_pixel = bits;
  image.stride = BufferStride(width, bits);
  if (cleared) {
    image.pixels.assign(static_cast<std::size_t>(image.stride * height), 0);
  } else {
    image.pixels.resize(static_cast<std::size_t>(image.stride * height));
  }
  return image;
}

// Rows of `row_bytes` bytes, bottom-up or top-down, into a PNM buffer.
BufferImage FromRows(const std::vector<std::uint8_t>& rows, std::int64_t row_bytes, bool bottom_up,
                     std::int32_t width, std::int32_t height, int bits) {
  BufferImage image = Blank(width, height, bits);
  const std::int64_t used = (std::int64_t{width} * bits + 7) / 8;
  for (std::int32_t y = 0; y < height; ++y) {
    const std::uint8_t* from = rows.data() + (bottom_up ? height - 1 - y : y) * row_bytes;
    std::copy(from, from + used, image.pixels.begin() + y * image.stride);
  }
  return image;
}

bool IsRasterDepth(const BufferImage& image) {
  if (image.bits_per_pixel == 1 || image.bits_per_pixel == 8 || image.bits_per_pixel == 24) return true;
  std::fprintf(stderr, "imgtool: %d-bit images are not handled here\n", image.bits_per_pixel);
  return false;
}

// rotate left|right IN OUT
int RunRotate(const std::vector<std::string>& args) {
  if (args.size() != 3 || (args[0] != "left" && args[0] != "right")) return ImgtoolUsage("rotate");
  BufferImage in;
  if (!ReadImageInput(args[1], &in) || !IsRasterDepth(in)) return 1;
  // The turn writes every pixel of the output.
  BufferImage out = Blank(in.height, in.width, in.bits_per_pixel, false);
  auto turn = args[0] == "left" ? rotate_left : rotate_right;
  turn(in.bits_per_pixel, out.pixels.data(), static_cast<int>(out.stride), in.pixels.data(),
       static_cast<int>(in.stride), in.width, in.height);
  return WriteOutput(args[2], out);
}

bool ParseSize(const std::vector<std::string>& args, std::size_t at, int* width, int* height) {
  return ImgtoolParseInt(args[at], "WIDTH", width) && ImgtoolParseInt(args[at + 1], "HEIGHT", height) &&
         *width > 0 && *height > 0;
}

// The output image, and the rows it is made in, must stay within what a page
// may take: arguments far beyond it fail with a message, not on memory.
bool OutputFits(std::int64_t width, std::int64_t height, int bits) {
  const std::int64_t row_bytes = BufferStride(width, bits);
  if (row_bytes <= kTiffMaxImageBytes / height) return true;
  std::fprintf(stderr, "imgtool: a %lld x %lld image of %d bits per pixel is larger than %lld bytes\n",
               static_cast<long long>(width), static_cast<long long>(height), bits,
               static_cast<long long>(kTiffMaxImageBytes));
  return false;
}

// scale IN OUT WIDTH HEIGHT: the whole image, as the page view draws it.
int RunScale(const std::vector<std::string>& args) {
  int width = 0, height = 0;
  if (args.size() != 4 || !ParseSize(args, 2, &width, &height)) return ImgtoolUsage("scale");
  BufferImage in;
  if (!ReadImageInput(args[0], &in) || !IsRasterDepth(in) || !OutputFits(width, height, in.bits_per_pixel))
    return 1;
  const bool bilevel = in.bits_per_pixel == 1;
  const std::int64_t row_bytes = bilevel ? (std::int64_t{width} + 15) / 16 * 2
                                         : (std::int64_t{width} * in.bits_per_pixel / 8 + 3) / 4 * 4;
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(row_bytes * height), 0);
  scale_for_display(rows.data(), 0, 0, width - 1, height - 1, in.pixels.data(), 0, 0, in.width - 1,
                    in.height - 1, in.bits_per_pixel, static_cast<int>(in.stride));
  return WriteOutput(args[1], FromRows(rows, row_bytes, !bilevel, width, height, in.bits_per_pixel));
}

// pseudo-grey IN OUT WIDTH HEIGHT: a bi-level image to grey by black density.
int RunPseudoGrey(const std::vector<std::string>& args) {
  int width = 0, height = 0;
  if (args.size() != 4 || !ParseSize(args, 2, &width, &height)) return ImgtoolUsage("pseudo-grey");
  BufferImage in;
  if (!ReadImageInput(args[0], &in)) return 1;
  if (in.bits_per_pixel != 1) {
    std::fprintf(stderr, "imgtool: pseudo-grey takes a bi-level image\n");
    return 1;
  }
  if (!OutputFits(width, height, 8)) return 1;
  const std::int64_t row_bytes = (std::int64_t{width} + 3) / 4 * 4;
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(row_bytes * height), 0);
  scale_pseudo_gray(rows.data(), 0, 0, width - 1, height - 1, in.pixels.data(), 0, 0, in.width - 1,
                    in.height - 1, static_cast<int>(in.stride));
  return WriteOutput(args[1], FromRows(rows, row_bytes, true, width, height, 8));
}

// band IN OUT X Y WIDTH HEIGHT: the rectangle at (X, Y) unscaled, as printing
// copies it (a bi-level band starts at the byte that holds pixel X).
int RunBand(const std::vector<std::string>& args) {
  int x = 0, y = 0, width = 0, height = 0;
  if (args.size() != 6 || !ImgtoolParseInt(args[2], "X", &x) || !ImgtoolParseInt(args[3], "Y", &y) ||
      !ParseSize(args, 4, &width, &height))
    return ImgtoolUsage("band");
  BufferImage in;
  if (!ReadImageInput(args[0], &in) || !IsRasterDepth(in)) return 1;
  const int bits = in.bits_per_pixel;
  // The band copies whole band rows, so the rectangle must leave them inside
  // the image's rows.
  const std::int64_t row_bytes =
      bits == 1 ? (std::int64_t{width} + 31) / 32 * 4 : (std::int64_t{width} * bits / 8 + 3) / 4 * 4;
  const std::int64_t first = bits == 1 ? x / 8 : std::int64_t{x} * bits / 8;
  const std::int64_t copied = bits == 24 ? std::int64_t{width} * 3 : row_bytes;
  if (x < 0 || y < 0 || std::int64_t{y} + height > in.height || std::int64_t{x} + width > in.width ||
      first + copied > in.stride) {
    std::fprintf(stderr, "imgtool: the band does not lie inside the image\n");
    return 1;
  }
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(row_bytes * height), 0);
  copy_dib_band(rows.data(), 0, 0, width - 1, height - 1, in.pixels.data(), x, y, x + width - 1,
                y + height - 1, bits, static_cast<int>(in.stride));
  return WriteOutput(args[1], FromRows(rows, row_bytes, true, width, height, bits));
}

const ImgtoolRegistrar rotate{{"rotate", "left|right IN OUT", "turn a PNM image by 90 degrees", RunRotate}};
const ImgtoolRegistrar scale{
    {"scale", "IN OUT WIDTH HEIGHT", "scale a PNM image for display (nearest or block average)", RunScale}};
const ImgtoolRegistrar pseudo_grey{
    {"pseudo-grey", "IN OUT WIDTH HEIGHT", "reduce a PBM image to grey by black density", RunPseudoGrey}};
const ImgtoolRegistrar band{
    {"band", "IN OUT X Y WIDTH HEIGHT", "copy a rectangle of a PNM image as a print band does", RunBand}};

}  // namespace
