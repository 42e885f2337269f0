// Test and benchmark helpers on plain memory: bi-level images, fixtures
// made by outside tools, files and scratch folders.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "testing/files.h"

namespace jbigtest {

using Bytes = std::vector<std::uint8_t>;

// Rows packed as in a raw PBM file: (width + 7) / 8 bytes, MSB leftmost,
// 1 = black, pad bits 0.
struct Bitmap {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  Bytes bits;
  std::uint32_t Stride() const { return (width + 7) / 8; }
  const std::uint8_t* Row(std::uint32_t y) const { return bits.data() + std::size_t{y} * Stride(); }
  bool operator==(const Bitmap&) const = default;
};

Bitmap Blank(std::uint32_t w, std::uint32_t h);
Bitmap Black(std::uint32_t w, std::uint32_t h);
Bitmap Noise(std::uint32_t w, std::uint32_t h, unsigned seed, double blackShare = 0.5);
// A page of text rendered by ImageMagick (1728 x 2376 by default), made once
// per build tree and kept there.
Bitmap TextPage(std::uint32_t w = 1728, std::uint32_t h = 2376);
std::optional<Bitmap> ReadPbm(const std::string& path);

using test_support::ReadFileBytes;
using test_support::WriteFileBytes;
// A fresh folder for one test's files below the build tree.
std::string ScratchDir(const std::string& name);

}  // namespace jbigtest
