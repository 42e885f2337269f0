/*
 * Converts between the 8-bit samples of a Raster and the packed pixel rows of a page record, and
 * maps an ImageKind to and from its bit layout and its name. A page is built by taking the layout
 * of its kind, deriving the row size from it with paddedRowBytes, and passing that size to
 * packRaster; unpackPage walks the same layout backwards. Neither of these two checks its sizes,
 * so the caller has to do that first. No state changes between calls.
 */
#include "page_format.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace kdx {

PixelLayout layoutOf(ImageKind kind) {
  switch (kind) {
    case ImageKind::Bilevel:
      return {1, 1};
    case ImageKind::Gray4:
      return {4, 1};
    case ImageKind::Gray8:
      return {8, 1};
    case ImageKind::Color:
      return {8, 3};
  }
  // Reached only by a value outside the enumeration, which is treated as bi-level.
  return {1, 1};
}

// The reverse of layoutOf; a pair that no kind has, such as 4 bits with 3 samples, gives nullopt.
std::optional<ImageKind> kindFromLayout(int bitsPerSample, int samplesPerPixel) {
  if (samplesPerPixel == 1) {
    if (bitsPerSample == 1) return ImageKind::Bilevel;
    if (bitsPerSample == 4) return ImageKind::Gray4;
    if (bitsPerSample == 8) return ImageKind::Gray8;
  } else if (samplesPerPixel == 3 && bitsPerSample == 8) {
    return ImageKind::Color;
  }
  return std::nullopt;
}

namespace {
// Indexed by the value of ImageKind, so the order here must follow the enumeration.
constexpr std::string_view kKindNames[] = {"bilevel", "gray4", "gray8", "color"};
}

std::optional<ImageKind> parseImageKind(std::string_view name) {
  for (int i = 0; i < 4; ++i) {
    if (name == kKindNames[i]) return static_cast<ImageKind>(i);
  }
  return std::nullopt;
}

std::string_view imageKindName(ImageKind kind) {
  return kKindNames[static_cast<int>(kind)];
}

std::optional<std::int64_t> paddedRowBytes(std::int64_t width, std::int64_t height, PixelLayout layout) {
  if (!imageSizeAllowed(width, height)) return std::nullopt;
  // A row of 100 bi-level pixels is 100 bits: (100 + 31) / 32 = 4 words, so 16 bytes. The size
  // check above keeps the product small.
  const std::int64_t bits = width * layout.bitsPerSample * layout.samplesPerPixel;
  return (bits + 31) / 32 * 4;
}

std::uint8_t lumaOf(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  // The weights add up to 1000, so white stays 255. Pure red gives (76245 + 500) / 1000 = 76.
  return static_cast<std::uint8_t>((299 * r + 587 * g + 114 * b + 500) / 1000);
}

namespace {

std::uint8_t greyAt(const Raster& raster, const std::uint8_t* row, int x) {
  if (raster.channels == 1) return row[x];
  const std::uint8_t* p = row + 3 * x;
  return lumaOf(p[0], p[1], p[2]);
}

// Eight grey samples (the first at the lowest address) as one byte of
// pixels, the first in the top bit, 1 for a sample below 128: each sample's
// top bit, inverted, is gathered by one multiplication (sample k's bit
// lands on bit 63 - k, and no two partial products overlap).
inline std::uint8_t packEightGrey(const std::uint8_t* src) {
  // memcpy reads the samples at any alignment; the swap puts the first sample in the lowest byte
  // on big-endian machines too.
  std::uint64_t v;
  std::memcpy(&v, src, sizeof v);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  // Bit 8k is now 1 when sample k is dark. With only sample 0 dark the product's top byte is 0x80,
  // with only sample 7 it is 0x01.
  const std::uint64_t dark = (~v & 0x8080808080808080u) >> 7;
  return static_cast<std::uint8_t>(dark * 0x8040201008040201u >> 56);
}

// One row as bits, 1 for black below the middle grey: 8 pixels to a byte
// while whole bytes last, then the rest of the width.
void packBilevelRow(const Raster& raster, const std::uint8_t* src, std::uint8_t* dst) {
  const int whole = raster.width / 8;
  for (int i = 0; i < whole; ++i) {
    if (raster.channels == 1) {
      dst[i] = packEightGrey(src + 8 * i);
      continue;
    }
    unsigned byte = 0;
    for (int k = 0; k < 8; ++k) byte = byte << 1 | (greyAt(raster, src, 8 * i + k) < 128 ? 1u : 0u);
    dst[i] = static_cast<std::uint8_t>(byte);
  }
  // A width of 20 leaves pixels 16 to 19 for the top half of byte 2. Bits are only ever set here,
  // so the row must start out zeroed.
  for (int x = 8 * whole; x < raster.width; ++x)
    if (greyAt(raster, src, x) < 128) dst[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
}

}  // namespace

std::vector<std::uint8_t> packRaster(const Raster& raster, ImageKind kind, int bytesPerRow) {
  // The zeros matter: bi-level and 4-bit pixels are OR-ed in, and the padding stays 0. bytesPerRow
  // must hold at least one packed row.
  std::vector<std::uint8_t> out(static_cast<std::size_t>(bytesPerRow) * raster.height, 0);
  for (int y = 0; y < raster.height; ++y) {
    const std::uint8_t* src = raster.row(y);
    std::uint8_t* dst = out.data() + static_cast<std::size_t>(y) * bytesPerRow;
    switch (kind) {
      case ImageKind::Bilevel:
        packBilevelRow(raster, src, dst);
        break;
      case ImageKind::Gray4:
        for (int x = 0; x < raster.width; ++x) {
          // Keeps the top four bits: 200 becomes 12, which unpackPage widens to 204.
          const std::uint8_t nibble = greyAt(raster, src, x) >> 4;
          dst[x / 2] |= (x % 2 == 0) ? static_cast<std::uint8_t>(nibble << 4) : nibble;
        }
        break;
      case ImageKind::Gray8:
        for (int x = 0; x < raster.width; ++x) dst[x] = greyAt(raster, src, x);
        break;
      case ImageKind::Color:
        if (raster.channels == 3) {
          std::copy(src, src + 3 * static_cast<std::size_t>(raster.width), dst);
        } else {
          for (int x = 0; x < raster.width; ++x) dst[3 * x] = dst[3 * x + 1] = dst[3 * x + 2] = src[x];
        }
        break;
    }
  }
  return out;
}

// The caller vouches that `pixels` holds height x bytesPerRow bytes; row padding is skipped.
Raster unpackPage(const std::uint8_t* pixels, int width, int height, int bytesPerRow, ImageKind kind) {
  Raster out;
  out.width = width;
  out.height = height;
  out.channels = kind == ImageKind::Color ? 3 : 1;
  out.bilevel = kind == ImageKind::Bilevel;
  out.samples.resize(static_cast<std::size_t>(width) * height * out.channels);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* src = pixels + static_cast<std::size_t>(y) * bytesPerRow;
    std::uint8_t* dst = out.row(y);
    for (int x = 0; x < width; ++x) {
      switch (kind) {
        case ImageKind::Bilevel:
          dst[x] = (src[x / 8] & (0x80 >> (x % 8))) ? 0 : 255;
          break;
        case ImageKind::Gray4: {
          const std::uint8_t nibble = (x % 2 == 0) ? src[x / 2] >> 4 : src[x / 2] & 0x0F;
          // 17 spreads 0 to 15 evenly over 0 to 255, since 15 x 17 = 255.
          dst[x] = static_cast<std::uint8_t>(nibble * 17);
          break;
        }
        case ImageKind::Gray8:
          dst[x] = src[x];
          break;
        case ImageKind::Color:
          for (int c = 0; c < 3; ++c) dst[3 * x + c] = src[3 * x + c];
          break;
      }
    }
  }
  return out;
}

}  // namespace kdx
