// Test support for BMP files: images in our buffer layout, byte edits, PNM
// files in the buffer layout, and pixels compared as colours.
#pragma once

#include "image/bmp/bmp_file.h"
#include "tools/imgtool/pnm.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace bmp_test {

// Random pixels at 1, 4, 8 or 24 bits; the row padding holds garbage.
BufferImage RandomImage(std::mt19937& rng, int width, int height, int bits);

// Every pixel as 0xRRGGBB (1 bit: 1 = black; grey 4 and 8 bits scaled).
std::vector<std::uint32_t> Colours(const BufferImage& image);

// ReadInfo then ReadImage into a buffer of the size ReadInfo asks for; the
// results of both calls go to *info_result and *image_result.
BufferImage ReadBack(const std::string& path, int* info_result, int* image_result, BmpInfo* info = nullptr);

void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value);
std::uint32_t Get32(const std::vector<std::uint8_t>& bytes, std::size_t at);

BufferImage ReadPnmFile(const std::string& path);
bool WritePnmFile(const std::string& path, const BufferImage& image);

}  // namespace bmp_test
