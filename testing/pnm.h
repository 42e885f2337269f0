// PBM, PGM and PPM images in their binary forms (P4, P5, P6), the exchange
// format with the oracle tools, as one byte a sample.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

// Rows top-down, samples of a pixel together. PBM (kind 4): 0 white, 1 black,
// maxval 1. PGM (5): one channel, 0 black. PPM (6): red, green, blue.
struct PnmImage {
  int kind = 0;
  int width = 0;
  int height = 0;
  int maxval = 0;
  std::vector<std::uint8_t> samples;

  // False for the empty image that stands for one that could not be read.
  bool ok() const { return kind != 0 && width > 0 && height > 0; }
  int channels() const { return kind == 6 ? 3 : 1; }
  int At(int x, int y, int channel = 0) const {
    return samples[(static_cast<std::size_t>(y) * width + x) * channels() + channel];
  }
  bool operator==(const PnmImage&) const = default;
};

// A blank image (all samples 0) of the kind.
PnmImage MakePnm(int kind, int width, int height, int maxval = 255);

// Reads the binary forms with maxval up to 255 (comments in the header
// allowed); an empty image for anything else or a short raster.
PnmImage ParsePnm(std::string_view bytes);
PnmImage ReadPnmFile(const std::filesystem::path& path);
std::string FormatPnm(const PnmImage& image);
bool WritePnmFile(const std::filesystem::path& path, const PnmImage& image);

// A bi-level image from packed rows `stride` bytes apart, MSB leftmost,
// 1 = black (the layout of a PBM raster and of the codecs' bitmaps); bits
// past the width are ignored.
PnmImage PbmFromRows(const std::uint8_t* rows, std::size_t stride, int width, int height);
// The packed rows of a PBM image, (width + 7) / 8 bytes each, pad bits 0.
std::vector<std::uint8_t> PbmRows(const PnmImage& image);

}  // namespace test_support
