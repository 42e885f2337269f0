// What the TIFF file object needs to know of a baseline JPEG stream: its
// size and components, and where its tables lie (for the old-style JPEG
// table tags, which point at the 64 quantisation values and at the 16 code
// counts of each Huffman table).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct JpegStreamInfo {
  int width = 0;
  int height = 0;
  int components = 0;
  // One entry per component, in frame order: positions in the stream.
  std::vector<std::uint32_t> quantisation_tables;
  std::vector<std::uint32_t> dc_tables;
  std::vector<std::uint32_t> ac_tables;
};

// Reads the markers from the start of image to the first scan. False for a
// stream that is not a JPEG stream, is cut short, is not 8-bit, or whose
// first scan names a table that was not defined before it.
bool ParseJpegStream(const std::uint8_t* data, std::size_t size, JpegStreamInfo* info);
