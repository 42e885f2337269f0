// What a Surface holds: a top-down colour raster.
#pragma once

#include "raster.h"

#include <win/gdi_surface.h>

namespace winplat {

struct Surface::Impl {
  gdi::Raster raster;
};

namespace gdi {
// A snapshot of any raster, in COLORREF values.
RgbImage SnapshotRaster(const Raster& raster);
}  // namespace gdi

}  // namespace winplat
