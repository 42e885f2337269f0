/*
 * Makes random images, runs the two-step BMP read and turns images of different depths into plain
 * lists of colours, so tests can compare them whatever their stride or padding. The byte helpers
 * edit little-endian fields of a file held in memory, and the PNM helpers open and close files
 * around the stream functions.
 */
#include "image/bmp/bmp_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace bmp_test {

BufferImage RandomImage(std::mt19937& rng, int width, int height, int bits) {
  BufferImage image;
  image.width = width;
  image.height = height;
  image.bits_per_pixel = bits;
  image.stride = CBmpFile::RowSize(width, bits);
  image.pixels.resize(static_cast<std::size_t>(image.stride * height));
  for (auto& b : image.pixels) b = static_cast<std::uint8_t>(rng());
  return image;
}

std::vector<std::uint32_t> Colours(const BufferImage& image) {
  std::vector<std::uint32_t> out;
  for (int y = 0; y < image.height; ++y) {
    const std::uint8_t* row = image.pixels.data() + y * image.stride;
    for (int x = 0; x < image.width; ++x) {
      std::uint32_t grey = 0;
      switch (image.bits_per_pixel) {
        case 1:
          // Bit 7 is the leftmost pixel, and a set bit is black.
          grey = (row[x / 8] >> (7 - x % 8)) & 1 ? 0 : 255;
          break;
        case 4:
          // A factor of 17 spreads 0 to 15 over 0 to 255: level 10 becomes 170.
          grey = 17u * ((x % 2 == 0) ? row[x / 2] >> 4 : row[x / 2] & 0xF);
          break;
        case 8:
          grey = row[x];
          break;
        default:
          // Bytes lie in the order blue, green, red. The continue belongs to the pixel loop, so
          // the grey push below is skipped.
          out.push_back(static_cast<std::uint32_t>(row[3 * x + 2]) << 16 | row[3 * x + 1] << 8 | row[3 * x]);
          continue;
      }
      out.push_back(grey << 16 | grey << 8 | grey);
    }
  }
  return out;
}

BufferImage ReadBack(const std::string& path, int* info_result, int* image_result, BmpInfo* info_out) {
  CBmpFile bmp;
  BmpInfo info{};
  BufferImage image;
  *image_result = 1;
  *info_result = bmp.ReadInfo(path.c_str(), &info);
  if (info_out) *info_out = info;
  // The image stays empty and *image_result stays 1, a value ReadImage does not return.
  if (*info_result != 0) return image;
  image.bits_per_pixel = info.bit_count;
  image.stride = CBmpFile::RowSize(info.width, info.bit_count);
  image.pixels.assign(static_cast<std::size_t>(image.stride * info.height), 0);
  int width = 0, height = 0;
  *image_result = bmp.ReadImage(path.c_str(), image.pixels.data(), info, &width, &height);
  // These remain 0 if ReadImage fails, so Colours then gives an empty list.
  image.width = width;
  image.height = height;
  return image;
}

void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  // at() throws if the field reaches past the end of the bytes.
  for (int i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t Get32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return bytes.at(at) | bytes.at(at + 1) << 8 | bytes.at(at + 2) << 16 |
         static_cast<std::uint32_t>(bytes.at(at + 3)) << 24;
}

bool RunTool(const std::string& command) {
  return std::system(command.c_str()) == 0;
}

BufferImage ReadPnmFile(const std::string& path) {
  BufferImage image;
  std::string error;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  EXPECT_NE(f, nullptr) << path;
  // EXPECT_NE records the failure but carries on, so the null stream must be caught here.
  if (!f) return image;
  EXPECT_TRUE(ReadPnm(f, &image, &error)) << path << ": " << error;
  std::fclose(f);
  return image;
}

bool WritePnmFile(const std::string& path, const BufferImage& image) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = WritePnm(f, image);
  // fclose comes first so that the file is closed even after a failed write.
  return std::fclose(f) == 0 && ok;
}

}  // namespace bmp_test
