// Benchmark and test helpers that code through the codec core alone, with
// no handle, global memory or file: what the benchmarks time.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "jbig_types.h"
#include "test_images.h"

namespace jbigtest {

// Options as jbigEncodeCreatDefaultOptions gives them for d layers, coded
// data in memory.
JbigOptions CoreOptions(const Bitmap& image, int d);
// Encodes every layer into memory; nullopt when a step fails.
std::optional<Bytes> CoreEncode(const Bitmap& image, const JbigOptions& options);
// Decodes every layer, layer 0 first; the layers decoded before a failure.
std::vector<Bitmap> CoreDecodeLayers(const Bytes& coded);

}  // namespace jbigtest
