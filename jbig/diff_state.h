// Working state of a differential layer while it is coded or decoded.
#pragma once

#include <cstdint>
#include <memory>

struct JbigDiffState {
  // Typical-prediction marks of the reduced line under the pair being coded:
  // one byte per byte of the reduced line, a bit set where that reduced pixel
  // is uniform (its colour is the pixel's own). 64 reduced pixels are marked
  // at once.
  std::unique_ptr<std::uint8_t[]> uniform;
  std::int64_t pair = 0;  // the line pair being coded (k)
};
