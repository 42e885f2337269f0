// Test and benchmark helpers for images of several resolution layers.
#pragma once

#include <optional>
#include <vector>

#include "test_support.h"

namespace jbigtest {

// Options as jbigEncodeCreatDefaultOptions gives them for d layers.
JbigOptions LayeredOptions(const Bitmap& image, int d, std::int16_t flags = 0);

struct Encoded {
  Bytes coded;                 // the file (memory output, or the file read back)
  std::vector<Bitmap> layers;  // the encoder's image of every layer, layer 0 first
};
// Encodes through the handle API, one jbigEncode per layer, keeping the image
// the encoder reduced each layer to; nullopt when a call fails.
std::optional<Encoded> EncodeLayers(const Bitmap& image, const JbigOptions& options,
                                    const char* file = nullptr);

// Decodes every layer, layer 0 first, from a file or (with JBIG_MEMORY) a
// global block holding the bytes; the layers decoded before a failure.
// `bytes` receives each layer's stripe data byte count.
std::vector<Bitmap> DecodeLayers(const char* file, const Bytes* memory,
                                 std::vector<std::int64_t>* bytes = nullptr);

// Copies an image record's rows.
Bitmap FromImage(const JbigImage& image);

}  // namespace jbigtest
