// PNG input, for comparing pictures with the ones kept beside the tests.
#include <win/gdi_surface.h>

#include <png.h>

#include <cstdint>
#include <vector>

namespace winplat {

bool ReadPng(const std::string& path, RgbImage* image) {
  if (!image) return false;
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return false;
  }
  png.format = PNG_FORMAT_RGB;
  // The size is checked before anything is allocated for it.
  const std::uint64_t bytes = static_cast<std::uint64_t>(png.width) * png.height * 3;
  if (png.width == 0 || png.height == 0 || png.width > 0x7FFF || png.height > 0x7FFF) {
    png_image_free(&png);
    SetLastError(ERROR_INVALID_DATA);
    return false;
  }
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(bytes));
  if (!png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr)) {
    png_image_free(&png);
    SetLastError(ERROR_INVALID_DATA);
    return false;
  }
  image->width = static_cast<int>(png.width);
  image->height = static_cast<int>(png.height);
  image->pixels.resize(static_cast<std::size_t>(png.width) * png.height);
  for (std::size_t i = 0; i < image->pixels.size(); ++i) {
    image->pixels[i] = RGB(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
  }
  return true;
}

}  // namespace winplat
