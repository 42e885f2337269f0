// Test helpers: encode/decode through the handle API, with the images of
// test_images.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "jbig.h"
#include "test_images.h"

namespace jbigtest {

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
