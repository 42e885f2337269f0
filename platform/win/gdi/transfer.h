// The one pixel-moving routine behind BitBlt, StretchDIBits and
// SetDIBitsToDevice: a source rectangle stretched (or copied) onto a
// destination rectangle, clipped to both rasters.
#pragma once

#include "raster.h"

#include <vector>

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

// A colour read from the source as it lands on the destination: through
// the DC colours between monochrome and colour, inverted for NOTSRCCOPY.
std::uint32_t Converted(const Transfer& transfer, const Raster& source, const Raster& dest,
                        std::uint32_t xrgb);

// Enlargement repeats source pixels (destination pixel d takes source pixel
// d * sw / dw); a reduction merges the source pixels that fall on one
// destination pixel: ANDed under BLACKONWHITE (black wins), ORed under
// WHITEONBLACK, and under COLORONCOLOR (and HALFTONE) the first one kept.
void Run(const Transfer& transfer);

// What the transfer would put on a printer page: black and white, greys or
// colours.
PageContent ContentOf(const Transfer& transfer);

// The source pixels (first and last, relative to the rectangle) that
// destination pixel d of dn takes from a source span of sn.
void SourceSpan(long long d, long long dn, long long sn, int stretch_mode, long long* first, long long* last);

// Source pixels [first, last] of a destination pixel; empty when last < first.
struct Span {
  long long first = 0;
  long long last = -1;
};

// The transfer onto a printer page, its destination pixels [x_begin +
// first_col, x_begin + end_col) x [y_begin, y_begin + rows.size()) taking
// the source spans given, row by row in the page's own format. False, with
// nothing drawn, for a source or page format it does not take.
bool RunOntoPage(const Transfer& transfer, const Raster& source, long long x_begin, long long y_begin,
                 const std::vector<Span>& columns, std::size_t first_col, std::size_t end_col,
                 const std::vector<Span>& rows);

}  // namespace winplat::gdi
