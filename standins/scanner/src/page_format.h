// The image kinds the scanner delivers and how a raster becomes the pixel
// buffer of a PageRecord.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "raster.h"

namespace kdx {

enum class ImageKind { Bilevel, Gray4, Gray8, Color };

struct PixelLayout {
  int bitsPerSample;
  int samplesPerPixel;
};

PixelLayout layoutOf(ImageKind kind);
std::optional<ImageKind> kindFromLayout(int bitsPerSample, int samplesPerPixel);
std::optional<ImageKind> parseImageKind(std::string_view name);
std::string_view imageKindName(ImageKind kind);

// Bytes per row, padded to a multiple of 4; nullopt when the size is not allowed.
std::optional<std::int64_t> paddedRowBytes(std::int64_t width, std::int64_t height, PixelLayout layout);

// The buffer of a page of this kind: 1-bit with 1 = black, 4-bit high nibble
// first, 8-bit grey, 24-bit red-green-blue; rows padded to 4 bytes.
std::vector<std::uint8_t> packRaster(const Raster& raster, ImageKind kind, int bytesPerRow);

// The raster of a page buffer (the reverse of packRaster; 4-bit grey widens
// to 8 bits).
Raster unpackPage(const std::uint8_t* pixels, int width, int height, int bytesPerRow, ImageKind kind);

// Grey level of a red-green-blue sample (ITU-R BT.601 weights, rounded).
std::uint8_t lumaOf(std::uint8_t r, std::uint8_t g, std::uint8_t b);

}  // namespace kdx
