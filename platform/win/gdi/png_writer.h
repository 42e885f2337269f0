// PNG output of rasters.
#pragma once

#include "raster.h"

#include <cstdio>

namespace winplat::gdi {

// Writes the raster as an 8-bit RGB PNG to an open file; false when libpng
// or the file fails (the file is left for the caller to close and remove).
bool WritePngFile(std::FILE* file, const Raster& raster);

}  // namespace winplat::gdi
