// The strip loop every CCITT strip decoder shares: the program's three (one
// per TIFF compression) and faxcodec's own MMR decoder, which differ only in
// the limits they are given.
//
// Decodes `rows` rows of `width` pixels from the stream (positioned at the
// strip's first byte) into packed rows `stride` bytes apart from `output`:
// (width + 7) / 8 bytes of pixels (most significant bit leftmost, 1 = black),
// the rest of the stride zero (a narrower stride cuts the row). The rows
// before a failing one are written. The stream position afterwards is not
// defined.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "image/fax/fax_failure.h"

namespace fax {

// Compression 2 (rows without EOL, each from a byte boundary), 3 (T.4
// one-dimensional, an EOL after any 0 fill bits before every row) and 4
// (T.6: every row two-dimensionally against the one above).
enum class FaxStripCoding { kRle, kMh, kMmr };

struct FaxStripLimits {
  std::size_t window_bytes;  // coded data read at a time; a row's code must fit
  int max_width;
  bool eofb_required;  // the rows must be followed by EOFB (checked also for no rows)
};

// A failing compression 2 row prints the first ten entries of its list and
// "DECODE Error line %d" with the row on standard output.
FaxStripResult decode_fax_strip(FaxStripCoding coding, std::FILE* stream, int width, int rows,
                                std::uint8_t* output, int stride, const FaxStripLimits& limits);

}  // namespace fax
