// What a batch or a save needs to know of the user's output options, read
// once where it starts and passed down: the TIFF compression of each page
// kind, the MICR settings and the JPEG quality.
#pragma once

#include "app/micr/micr_options.h"
#include "app/output/tiff_compression_options.h"

struct OutputOptions {
  TiffCompressionOptions tiff;
  MicrOptions micr;
  int jpeg_quality = 75;  // 0..100
};
