#include "image/jpeg/jpeg_library.h"
#include "jpeg_error.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// A hostile file must not make the decoder claim gigabytes (progressive files
// keep every coefficient); a scanned page needs far less.
constexpr long kMemoryLimit = 512L * 1024 * 1024;

int DensityInDpi(const jpeg_decompress_struct& info) {
  if (info.density_unit == 1) return info.X_density;
  if (info.density_unit == 2) return static_cast<int>(std::lround(info.X_density * 2.54));
  return 0;  // an aspect ratio only
}

bool ReadHeader(jpeg_decompress_struct* info, std::FILE* in) {
  jpeg_stdio_src(info, in);
  info->mem->max_memory_to_use = kMemoryLimit;
  return jpeg_read_header(info, TRUE) == JPEG_HEADER_OK;
}

struct Target {
  unsigned char* pixels;
  int width, height, stride;  // what the caller's buffer holds
  int written_width, written_height;
};

// Between setjmp and the end no object with a destructor lives, so the error
// jump leaks nothing; the row buffer comes from the library's own pool.
bool Decompress(jpeg_decompress_struct* info, std::FILE* in, Target* target) {
  if (!ReadHeader(info, in)) return false;
  int samples = 0;
  if (info->num_components == 3) {
    info->out_color_space = JCS_EXT_BGR;
    samples = 3;
  } else if (info->num_components == 1) {
    info->out_color_space = JCS_GRAYSCALE;
    samples = 1;
  } else {
    return false;  // neither colour nor grey: not a page of ours
  }
  jpeg_start_decompress(info);
  const int columns = static_cast<int>(info->output_width) < target->width
                          ? static_cast<int>(info->output_width)
                          : target->width;
  const int rows = static_cast<int>(info->output_height) < target->height
                       ? static_cast<int>(info->output_height)
                       : target->height;
  // A caller that sized its rows for grey gets no colour rows: it asked for
  // another component count.
  if (static_cast<long long>(columns) * samples > target->stride) return false;
  const JDIMENSION row_bytes = info->output_width * static_cast<JDIMENSION>(samples);
  JSAMPARRAY row =
      (*info->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(info), JPOOL_IMAGE, row_bytes, 1);
  for (int y = 0; y < rows; ++y) {
    if (jpeg_read_scanlines(info, row, 1) != 1) return false;
    std::memcpy(target->pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(target->stride),
                row[0], static_cast<std::size_t>(columns) * static_cast<std::size_t>(samples));
  }
  // A whole image is read on to its end marker, so that a stream cut short
  // after its last row is noticed too; rows beyond the caller's height are
  // left undecoded.
  if (info->output_scanline == info->output_height) jpeg_finish_decompress(info);
  // The library goes on over damaged data (a stream cut short, a bad code)
  // with a warning, filling in what is missing: the picture is not the
  // file's, so the read fails. Warnings that leave every pixel decoded, such
  // as a stray byte between segments, do not.
  if (reinterpret_cast<const JpegErrorTrap*>(info->err)->pixels_made_up) return false;
  target->written_width = columns;
  target->written_height = rows;
  return true;
}

// Opens the file and runs `work` on a decompressor with the error trap set.
using DecompressWork = bool (*)(jpeg_decompress_struct* info, std::FILE* in, void* context);

bool WithDecompressor(const char* path, DecompressWork work, void* context) {
  std::FILE* in = std::fopen(path, "rb");
  if (!in) return false;
  jpeg_decompress_struct info;
  std::memset(&info, 0, sizeof info);
  JpegErrorTrap trap;
  info.err = InstallErrorTrap(&trap);
  volatile bool ok = false;
  if (setjmp(trap.jump) == 0) {
    jpeg_create_decompress(&info);
    ok = work(&info, in, context);
  }
  jpeg_destroy_decompress(&info);
  std::fclose(in);
  return ok;
}

bool FillHeader(jpeg_decompress_struct* info, std::FILE* in, void* context) {
  if (!ReadHeader(info, in)) return false;
  auto* header = static_cast<JpegHeaderRecord*>(context);
  header->width = static_cast<std::int32_t>(info->image_width);
  header->height = static_cast<std::int32_t>(info->image_height);
  header->components = info->num_components;
  header->density = DensityInDpi(*info);
  return true;
}

bool DecompressInto(jpeg_decompress_struct* info, std::FILE* in, void* context) {
  return Decompress(info, in, static_cast<Target*>(context));
}

}  // namespace

extern "C" int read_JPEG_header(const char* path, JpegHeaderRecord* header) {
  if (!path || !header) return 0;
  return WithDecompressor(path, FillHeader, header) ? 1 : 0;
}

extern "C" int read_JPEG_file(const char* path, unsigned char* pixels, int* width, int* height, int stride) {
  if (!path || !pixels || !width || !height || *width <= 0 || *height <= 0 || stride <= 0) return 0;
  Target target{pixels, *width, *height, stride, 0, 0};
  if (!WithDecompressor(path, DecompressInto, &target)) return 0;
  *width = target.written_width;
  *height = target.written_height;
  return 1;
}
