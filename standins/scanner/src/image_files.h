// Image files the simulated scanner reads (scenario images, KdxLoadImage) and
// writes (KdxSaveImage): the netpbm formats and PNG.
#pragma once

#include <string>

#include "raster.h"

namespace kdx {

// What an image file holds, from its header alone.
struct ImageInfo {
  int width = 0;
  int height = 0;
  int channels = 1;  // 1 grey, 3 red-green-blue
  bool bilevel = false;

  std::int64_t sampleBytes() const { return std::int64_t{width} * height * channels; }
};

// Reads only the header of a PBM, PGM, PPM or PNG file: enough to know the
// image is one the driver can read and what it will take to hold.
bool readImageInfo(const std::string& path, ImageInfo& out, std::string& error);

// Reads a PBM, PGM or PPM file (plain or raw, any maxval) or a PNG file, told
// apart by their first bytes. On failure returns false and says why in `error`.
bool readImageFile(const std::string& path, Raster& out, std::string& error);

// Reads a netpbm image from memory; `what` names it in error messages.
bool decodePnm(const std::string& bytes, Raster& out, std::string& error);

// Writes a raw PBM (bi-level), PGM (grey) or PPM (colour) file.
bool writePnmFile(const std::string& path, const Raster& raster, std::string& error);

}  // namespace kdx
