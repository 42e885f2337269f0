// Image files the simulated scanner reads (scenario images, KdxLoadImage) and
// writes (KdxSaveImage): the netpbm formats and PNG.
#pragma once

#include <string>

#include "raster.h"

namespace kdx {

// Reads a PBM, PGM or PPM file (plain or raw, any maxval) or a PNG file, told
// apart by their first bytes. On failure returns false and says why in `error`.
bool readImageFile(const std::string& path, Raster& out, std::string& error);

// Reads a netpbm image from memory; `what` names it in error messages.
bool decodePnm(const std::string& bytes, Raster& out, std::string& error);

// Writes a raw PBM (bi-level), PGM (grey) or PPM (colour) file.
bool writePnmFile(const std::string& path, const Raster& raster, std::string& error);

}  // namespace kdx
