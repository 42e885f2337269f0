// The TIFF compression options in config.ini, section "General Settings":
// the list entry chosen for each page kind in the TIFF options dialog.
//   "TIFFCOMP_B"  bi-level pages: 0 Group 4, any other value uncompressed
//   "TIFFCOMP_G"  grey pages: 0 JPEG, any other value uncompressed
//   "TIFFCOMP_C"  colour pages: 0 JPEG, any other value uncompressed
// A missing key, or one without a number, reads as 0.
#pragma once

// The codes: kTiffCompressionNone, kTiffCompressionGroup4, kTiffCompressionJpeg.
#include "image/tiff/tiff_tags.h"

struct TiffCompressionOptions {
  // The list index of each page kind: bi-level, grey, colour.
  int list_index[3] = {};

  int BilevelCode() const;
  int GreyCode() const;
  int ColourCode() const;
  // The code for a page of this layout: 1 sample of 1 bit is bi-level, 1
  // sample of any other depth grey, anything else colour.
  int CodeForPage(int samples_per_pixel, int bits_per_sample) const;
};

TiffCompressionOptions ReadTiffCompressionOptions();
// Writes the three indices ("%d"); nonzero when all were written.
int WriteTiffCompressionOptions(const TiffCompressionOptions& options);
