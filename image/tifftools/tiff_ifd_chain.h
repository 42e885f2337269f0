// Following the IFD chain of a little-endian TIFF file, bounded: a chain that
// loops back on itself, leaves the file or runs past kMaxIfds ends the walk as
// a failure instead of hanging.
#pragma once

#include "image/tifftools/tiff_file_access.h"

#include <cstdint>
#include <vector>

namespace tifftools {

constexpr std::size_t kMaxIfds = 1 << 20;

struct IfdLink {
  std::uint32_t offset;            // of the IFD
  std::uint32_t pointer_position;  // of the 32-bit pointer that refers to it
  std::uint16_t entries;
};

struct IfdChain {
  std::vector<IfdLink> ifds;
  std::uint32_t last_pointer_position = 4;  // the next-IFD pointer of the last IFD read
  std::uint64_t file_end = 0;
};

// True when the file starts with "II", 42.
bool HasLittleEndianTiffHeader(const File& file);

// Checks the header and follows the chain from the pointer at 4, reading the
// first `stop_after` IFDs (0: all of them). A chain shorter than that is no
// failure; the caller looks at chain->ifds.
bool ReadIfdChain(const File& file, std::size_t stop_after, IfdChain* chain);

}  // namespace tifftools
