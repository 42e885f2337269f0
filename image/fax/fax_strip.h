// The program's decoders of CCITT-coded TIFF strips.
//
// Each decodes `rows` rows of `width` pixels from the stream (positioned at
// the strip's first byte) into packed rows `stride` bytes apart from
// `output`: (width + 7) / 8 bytes of pixels (most significant bit leftmost,
// 1 = black), the rest of the stride zero. Results: 0, or -1 when a row does
// not decode (the rows before it are written); `result`, when given, receives
// the failure's reason and row. The stream position afterwards is not
// defined. Nothing after the last row (RTC, EOFB) is read.
#pragma once

#include <cstdint>
#include <cstdio>

#include "image/fax/fax_failure.h"

namespace fax {

// Widest row a strip decoder takes.
inline constexpr int kMaxStripWidth = 1 << 20;

// Compression 2: one-dimensional rows without EOL, each from a byte boundary.
// A failing row prints its first ten list entries and "DECODE Error line %d".
int decode_rle(std::FILE* stream, int width, int rows, std::uint8_t* output, int stride,
               FaxStripResult* result = nullptr);

// Compression 3, one-dimensional (T.4 clause 4.1): an EOL (after any 0 fill
// bits) before every row.
int decode_mh(std::FILE* stream, int width, int rows, std::uint8_t* output, int stride,
              FaxStripResult* result = nullptr);

// Compression 4 (T.6): every row coded two-dimensionally against the one above.
int decode_mmr(std::FILE* stream, int width, int rows, std::uint8_t* output, int stride,
               FaxStripResult* result = nullptr);

}  // namespace fax
