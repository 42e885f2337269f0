/*
 * Gives the three TIFF compressions one shared strip loop under one set of limits, and reduces its
 * outcome to 0 or -1.
 */
#include "image/fax/fax_strip.h"

#include "image/fax/fax_strip_decoder.h"

namespace fax {
namespace {

// A row whose code exceeds the 40000-byte window fails even if the stream holds more.
constexpr FaxStripLimits kProgramLimits{40000, kMaxStripWidth, false};

int decode(FaxStripCoding coding, std::FILE* stream, int width, int rows, std::uint8_t* output, int stride,
           FaxStripResult* result) {
  const FaxStripResult outcome =
      decode_fax_strip(coding, stream, width, rows, output, stride, kProgramLimits);
  // Written on success too, so a reused result loses its earlier failure.
  if (result) *result = outcome;
  return outcome.ok() ? 0 : -1;
}

}  // namespace

int decode_rle(std::FILE* stream, int width, int rows, std::uint8_t* output, int stride,
               FaxStripResult* result) {
  return decode(FaxStripCoding::kRle, stream, width, rows, output, stride, result);
}

int decode_mh(std::FILE* stream, int width, int rows, std::uint8_t* output, int stride,
              FaxStripResult* result) {
  return decode(FaxStripCoding::kMh, stream, width, rows, output, stride, result);
}

// A missing EOFB is no failure here: at width 8, the bits 1 1 alone give two white rows and 0.
int decode_mmr(std::FILE* stream, int width, int rows, std::uint8_t* output, int stride,
               FaxStripResult* result) {
  return decode(FaxStripCoding::kMmr, stream, width, rows, output, stride, result);
}

}  // namespace fax
