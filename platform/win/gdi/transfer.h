// The one pixel-moving routine behind BitBlt, StretchDIBits and
// SetDIBitsToDevice: a source rectangle stretched (or copied) onto a
// destination rectangle, clipped to both rasters.
#pragma once

#include "raster.h"

namespace winplat::gdi {

struct Transfer {
  const Raster* source = nullptr;
  long long sx = 0, sy = 0;  // source rectangle, top-down rows
  int sw = 0, sh = 0;
  Raster* dest = nullptr;
  long long dx = 0, dy = 0;  // destination rectangle in device pixels
  int dw = 0, dh = 0;
  int stretch_mode = BLACKONWHITE;
  // Monochrome bitmaps meet colour through the DC colours: a 0 bit becomes
  // the text colour and a 1 bit the background colour; going the other way,
  // the source DC's background colour becomes 1 and all else 0.
  std::uint32_t text_colour = kBlack;
  std::uint32_t background = kWhite;
  std::uint32_t source_background = kWhite;
  bool invert = false;  // NOTSRCCOPY
};

// Enlargement repeats source pixels (destination pixel d takes source pixel
// d * sw / dw); a reduction merges the source pixels that fall on one
// destination pixel: ANDed under BLACKONWHITE (black wins), ORed under
// WHITEONBLACK, and under COLORONCOLOR (and HALFTONE) the first one kept.
void Run(const Transfer& transfer);

// The source pixels (first and last, relative to the rectangle) that
// destination pixel d of dn takes from a source span of sn.
void SourceSpan(long long d, long long dn, long long sn, int stretch_mode, long long* first, long long* last);

}  // namespace winplat::gdi
