/*
 * Encodes pictures as PNG through libpng, one row at a time. Encode drives the library and asks a
 * row callback for the data, which either points into the picture or fills a scratch row lent by
 * the caller. WritePngFile picks the callback from the raster's format and works on a stream that
 * stays the caller's to close. WritePng and WriteDCToPng take a path instead: they open it,
 * encode, and pass the outcome to Finish, which closes the stream and removes a failed file.
 */
#include "png_writer.h"

#include "dc.h"
#include "surface_impl.h"

#include <png.h>

#include <sys/stat.h>
#include <cerrno>
#include <csetjmp>
#include <vector>

namespace winplat::gdi {
namespace {

// A row of the picture as the PNG keeps it: in `scratch` or in place.
using RowSource = const std::uint8_t* (*)(const void* context, int y, std::uint8_t* scratch);

// The defaults describe the rows built in scratch, 8-bit red, green, blue. Rows used in place need
// other values.
struct PngLayout {
  int bit_depth = 8;
  int colour_type = PNG_COLOR_TYPE_RGB;
  bool bgr = false;  // rows hold blue, green, red
};

// Only plain locals live across the setjmp, as libpng reports errors by
// jumping back here.
bool Encode(std::FILE* file, int width, int height, PngLayout layout, RowSource source, const void* context,
            std::uint8_t* row) {
  // With null handlers libpng keeps its own error routine, which jumps to the setjmp point below.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // An error in any later libpng call lands here with a nonzero value. Such a jump runs no
  // destructors, which is why the vectors holding the rows belong to the callers.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  // Pages are large and mostly white: a fast level keeps printing quick.
  png_set_compression_level(png, 3);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), layout.bit_depth,
               layout.colour_type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // The swap has to be set before the first row is written, or red and blue would change places.
  if (layout.bgr) png_set_bgr(png);
  // libpng is done with a row when png_write_row returns, so one scratch row serves the whole
  // picture.
  for (int y = 0; y < height; ++y) png_write_row(png, source(context, y, row));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// A RowSource gets a single context pointer, so the raster and its decoding buffer travel
// together.
struct RasterRows {
  const Raster* raster;
  std::vector<std::uint32_t>* line;
};

const std::uint8_t* RasterRow(const void* context, int y, std::uint8_t* rgb) {
  const auto* rows = static_cast<const RasterRows*>(context);
  std::uint32_t* line = rows->line->data();
  DecodeRow(*rows->raster, y, 0, rows->raster->width, line);
  for (int x = 0; x < rows->raster->width; ++x) {
    // A decoded pixel has red in bits 16 to 23: 0xFF8040 is stored as FF, 80, 40.
    rgb[3 * x] = static_cast<std::uint8_t>(line[x] >> 16);
    rgb[3 * x + 1] = static_cast<std::uint8_t>(line[x] >> 8);
    rgb[3 * x + 2] = static_cast<std::uint8_t>(line[x]);
  }
  return rgb;
}

// A page's rows are already as a PNG keeps them: black and white a bit
// each (1 white), grey a byte, colour blue, green and red.
const std::uint8_t* PageRow(const void* context, int y, std::uint8_t*) {
  // The scratch row isn't touched, so WritePngFile may pass null for it.
  return static_cast<const Raster*>(context)->Row(y);
}

const std::uint8_t* ImageRow(const void* context, int y, std::uint8_t* rgb) {
  const auto* image = static_cast<const RgbImage*>(context);
  for (int x = 0; x < image->width; ++x) {
    // COLORREF keeps red in its lowest byte, the reverse of a decoded line, so the shifts of
    // RasterRow would not do here.
    const COLORREF c = image->At(x, y);
    rgb[3 * x] = GetRValue(c);
    rgb[3 * x + 1] = GetGValue(c);
    rgb[3 * x + 2] = GetBValue(c);
  }
  return rgb;
}

std::FILE* OpenForWriting(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) SetLastError(ErrorFromErrno(errno));
  return file;
}

bool Finish(std::FILE* file, bool written, const std::string& path) {
  written = written && std::fflush(file) == 0 && !std::ferror(file);
  // The close runs even after a failure, so the stream doesn't leak, and its own failure counts as
  // a failed write.
  if (std::fclose(file) != 0) written = false;
  if (!written) {
    // A half-written picture is not left behind; only a plain file is removed.
    struct stat info;
    // lstat looks at the path itself: a symbolic link or a device given as the output stays where
    // it is.
    if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) std::remove(path.c_str());
    SetLastError(ERROR_WRITE_FAULT);
  }
  return written;
}

}  // namespace

bool WritePngFile(std::FILE* file, const Raster& raster) {
  if (raster.width <= 0 || raster.height <= 0) return false;
  if (raster.format == PixelFormat::Bilevel || raster.format == PixelFormat::Grey8 ||
      raster.format == PixelFormat::Bgr24) {
    PngLayout layout;
    if (raster.format == PixelFormat::Bgr24)
      layout.bgr = true;
    else
      layout = {BitsPerPixel(raster.format), PNG_COLOR_TYPE_GRAY, false};
    // Flushing here brings out a full disk while the caller can still be told through the result.
    return Encode(file, raster.width, raster.height, layout, PageRow, &raster, nullptr) &&
           std::fflush(file) == 0 && !std::ferror(file);
  }
  std::vector<std::uint32_t> line(static_cast<std::size_t>(raster.width));
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(raster.width) * 3);
  RasterRows rows{&raster, &line};
  return Encode(file, raster.width, raster.height, PngLayout{}, RasterRow, &rows, rgb.data()) &&
         std::fflush(file) == 0 && !std::ferror(file);
}

}  // namespace winplat::gdi

namespace winplat {

bool WritePng(const RgbImage& image, const std::string& path) {
  // The signs are tested first because a negative size would turn into a huge unsigned one. The
  // count must match too: a 3 by 2 image needs 6 pixels, or ImageRow would read past the end.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  std::FILE* file = gdi::OpenForWriting(path);
  if (!file) return false;
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(image.width) * 3);
  const bool written =
      gdi::Encode(file, image.width, image.height, gdi::PngLayout{}, gdi::ImageRow, &image, rgb.data());
  return gdi::Finish(file, written, path);
}

bool WriteDCToPng(HDC hdc, const std::string& path) {
  auto dc = gdi::LookupDC(hdc);
  if (!dc) return false;
  // Bilevel is the least a page can hold, so saving it doesn't ask for grey or colour.
  const gdi::Raster* target = dc->Target(gdi::PageContent::Bilevel);
  if (!target) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  std::FILE* file = gdi::OpenForWriting(path);
  if (!file) return false;
  return gdi::Finish(file, gdi::WritePngFile(file, *target), path);
}

}  // namespace winplat
