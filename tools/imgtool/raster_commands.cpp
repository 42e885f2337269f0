// Raster subcommands over PNM (or PNG) images: quarter turns, display scaling,
// pseudo-grey reduction and band copies, as the page view and printing use
// them. Outputs are PNM again, top-down.
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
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

// A PBM file turned straight from the file's own pages, mapped, to the
// output in bands of destination rows: neither image is copied into a buffer
// of its own, so no page of either is cleared or copied first. Gives -1 when
// the input is not a whole PBM file (standard input, another format, a short
// file): the caller then reads it as any image.
constexpr std::int64_t kBandRows = 512;

// Bands go to the output's descriptor themselves: through the stream they
// would be copied into its buffer first, and its pages faulted in.
bool WriteBand(std::FILE* out, const std::uint8_t* bytes, std::size_t count) {
  if (std::fflush(out) != 0) return false;
  while (count > 0) {
    const ssize_t done = write(fileno(out), bytes, count);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    bytes += done;
    count -= static_cast<std::size_t>(done);
  }
  return true;
}

int RotatePbmFile(bool left, const std::string& in_path, const std::string& out_path) {
  if (in_path == "-") return -1;
  std::FILE* in = std::fopen(in_path.c_str(), "rb");
  if (!in) return -1;
  PnmHeader header;
  std::string error;
  struct stat status {};
  const bool pbm = ReadPnmHeader(in, &header, &error) && header.kind == '4';
  const long data = std::ftell(in);
  const bool regular = fstat(fileno(in), &status) == 0 && S_ISREG(status.st_mode);
  const int fd = fileno(in);
  const std::int64_t row_bytes = (header.width + 7) / 8;
  if (!pbm || !regular || data < 0 || status.st_size - data < row_bytes * header.height) {
    std::fclose(in);
    return -1;
  }
  const std::size_t mapped = static_cast<std::size_t>(status.st_size);
  void* file = mmap(nullptr, mapped, PROT_READ, MAP_PRIVATE, fd, 0);
  std::fclose(in);
  if (file == MAP_FAILED) return -1;
  const auto* src = static_cast<const std::uint8_t*>(file) + data;
  const auto width = static_cast<std::int32_t>(header.width),
             height = static_cast<std::int32_t>(header.height);

  std::FILE* out = ImgtoolOpenOutput(out_path);
  if (!out) {
    munmap(file, mapped);
    return 1;
  }
  // The output's rows are the input's columns, each a PBM row of its own.
  const std::int64_t out_row = (std::int64_t{height} + 7) / 8;
  // Every byte of a band is turned before it is written.
  const auto band = std::make_unique_for_overwrite<std::uint8_t[]>(
      static_cast<std::size_t>(out_row * std::min<std::int64_t>(kBandRows, width)));
  bool written = std::fprintf(out, "P4\n%d %d\n", height, width) > 0;
  // Bands of source columns from the first byte column of a band: left turns
  // take them from the right, so that the output's rows come in order.
  for (std::int64_t done = 0; written && done < width;) {
    std::int64_t first, columns;
    if (left) {
      const std::int64_t end = width - done;
      first = std::max<std::int64_t>(0, (end - kBandRows + 7) / 8 * 8);
      columns = end - first;
      rotate_left(1, band.get(), static_cast<int>(out_row), src + first / 8, static_cast<int>(row_bytes),
                  static_cast<int>(columns), height);
    } else {
      first = done;
      columns = std::min<std::int64_t>(kBandRows, width - done);
      rotate_right(1, band.get(), static_cast<int>(out_row), src + first / 8, static_cast<int>(row_bytes),
                   static_cast<int>(columns), height);
    }
    const std::size_t bytes = static_cast<std::size_t>(out_row * columns);
    written = WriteBand(out, band.get(), bytes);
    done += columns;
  }
  munmap(file, mapped);
  return ImgtoolFinishOutput(out, out_path, written) ? 0 : 1;
}

// rotate left|right IN OUT
int RunRotate(const std::vector<std::string>& args) {
  if (args.size() != 3 || (args[0] != "left" && args[0] != "right")) return ImgtoolUsage("rotate");
  const int streamed = RotatePbmFile(args[0] == "left", args[1], args[2]);
  if (streamed >= 0) return streamed;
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
