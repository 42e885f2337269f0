// Test and benchmark helpers: bi-level images, fixtures made by outside tools,
// and encode/decode through the handle API.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "jbig.h"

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

Bytes ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const Bytes& bytes);
// A fresh folder for one test's files below the build tree.
std::string ScratchDir(const std::string& name);

// A movable global block holding a copy of some bytes, freed with the object.
class GlobalCopy {
 public:
  explicit GlobalCopy(const Bytes& bytes);
  ~GlobalCopy();
  GlobalCopy(const GlobalCopy&) = delete;
  GlobalCopy& operator=(const GlobalCopy&) = delete;
  HGLOBAL Handle() const { return block_; }
  // Decoder options that read the block.
  JbigOptions Options() const;

 private:
  HGLOBAL block_;
  std::uint32_t size_;
};

// Options as jbigEncodeCreatDefaultOptions gives them for D = 0.
JbigOptions DefaultOptions(const Bitmap& image, std::int16_t flags = 0);
// Encodes through the handle API; 0 or -1 (memory output lands in *memory).
int Encode(const Bitmap& image, const JbigOptions& options, const char* file, Bytes* memory = nullptr);
// Decodes the lowest layer from a file or (with JBIG_MEMORY) a global block
// holding the bytes; the options record as the prolog filled it in *options.
std::optional<Bitmap> Decode(const char* file, const Bytes* memory, JbigOptions* options = nullptr);

}  // namespace jbigtest
