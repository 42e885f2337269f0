// An image in memory as the simulated scanner builds and reads it: 8-bit
// samples, one (grey) or three (red, green, blue) per pixel, rows top to
// bottom without padding.
#pragma once

#include <cstdint>
#include <vector>

namespace kdx {

struct Raster {
  int width = 0;
  int height = 0;
  int channels = 1;      // 1 grey, 3 red-green-blue
  bool bilevel = false;  // read from a bitmap file: samples are 0 or 255 only
  std::vector<std::uint8_t> samples;

  std::uint8_t* row(int y) { return samples.data() + static_cast<std::size_t>(y) * width * channels; }
  const std::uint8_t* row(int y) const {
    return samples.data() + static_cast<std::size_t>(y) * width * channels;
  }
};

// The largest image the driver makes or reads, in pixels per side and in
// total, so that a size taken from a file or a record is checked before any
// allocation.
constexpr std::int64_t kMaxImageSide = 30000;
constexpr std::int64_t kMaxImagePixels = std::int64_t{200} * 1000 * 1000;

inline bool imageSizeAllowed(std::int64_t width, std::int64_t height) {
  return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
         width * height <= kMaxImagePixels;
}

}  // namespace kdx
