/*
 * Writes a grey or blue-green-red pixel buffer to a JPEG file. save_JPEG checks its arguments,
 * opens the file and sets the error trap, then Compress feeds the rows to libjpeg one by one. A
 * fatal library error jumps back to save_JPEG, which cleans up on the same path as success. The
 * result is 0 for success and 1 for any failure.
 */
#include "image/jpeg/jpeg_library.h"
#include "jpeg_error.h"

#include <cstdio>
#include <cstring>

namespace {

// The part of save_JPEG between setjmp and the end: no object with a
// destructor lives here, so the error jump leaks nothing.
bool Compress(jpeg_compress_struct* info, std::FILE* out, const unsigned char* pixels, int width, int height,
              int dpi, int kind, int stride, int quality) {
  jpeg_stdio_dest(info, out);
  info->image_width = static_cast<JDIMENSION>(width);
  info->image_height = static_cast<JDIMENSION>(height);
  info->input_components = kind == kJpegKindColour ? 3 : 1;
  info->in_color_space = kind == kJpegKindColour ? JCS_EXT_BGR : JCS_GRAYSCALE;
  // Needs the colour space and component count set above, and overwrites quality and density, so
  // those must follow it.
  jpeg_set_defaults(info);
  jpeg_set_quality(info, quality < 1 ? 1 : quality > 100 ? 100 : quality, TRUE);
  info->write_JFIF_header = TRUE;
  info->density_unit = 1;  // dots per inch
  const int density = dpi < 1 ? 1 : dpi > 65535 ? 65535 : dpi;
  info->X_density = static_cast<UINT16>(density);
  info->Y_density = static_cast<UINT16>(density);
  jpeg_start_compress(info, TRUE);
  while (info->next_scanline < info->image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(pixels + static_cast<std::size_t>(info->next_scanline) * stride);
    jpeg_write_scanlines(info, &row, 1);
  }
  jpeg_finish_compress(info);
  return true;
}

}  // namespace

extern "C" int save_JPEG(const char* path, const unsigned char* pixels, int width, int height, int dpi,
                         int kind, int stride, int quality) {
  if (!path || !pixels || width <= 0 || height <= 0 || width > 65500 || height > 65500) return 1;
  if (kind != kJpegKindGrey && kind != kJpegKindColour) return 1;
  if (static_cast<long long>(stride) < static_cast<long long>(width) * (kind == kJpegKindColour ? 3 : 1))
    return 1;
  std::FILE* out = std::fopen(path, "wb");
  if (!out) return 1;

  jpeg_compress_struct info;
  std::memset(&info, 0, sizeof info);
  JpegErrorTrap trap;
  info.err = InstallErrorTrap(&trap);
  volatile bool ok = false;
  if (setjmp(trap.jump) == 0) {
    jpeg_create_compress(&info);
    ok = Compress(&info, out, pixels, width, height, dpi, kind, stride, quality);
  }
  jpeg_destroy_compress(&info);
  // Closing flushes the last buffered bytes and can fail on a full disk, so it counts towards the
  // result. It comes first in the expression so that the file is closed even after an error.
  ok = std::fclose(out) == 0 && ok;
  if (!ok) std::remove(path);
  return ok ? 0 : 1;
}
