// faxcodec's own MMR strip decoder: packed rows, a 16,384-byte window, rows
// of at most 8,192 pixels, and the strip must end with EOFB. As T.6 codes a
// page, the first row's reference line is an imaginary all-white one, and
// each decoded row is the reference of the next.
#include "faxcodec.h"
#include "image/fax/fax_strip_decoder.h"

namespace {
constexpr fax::FaxStripLimits kLibraryLimits{16384, 8192, true};
}  // namespace

extern "C" int32_t decode_mmr(FILE* stream, int32_t width, int32_t rows, unsigned char* output) {
  const int32_t row_bytes = width > 0 && width <= kLibraryLimits.max_width ? (width + 7) / 8 : 0;
  return fax::decode_fax_strip(fax::FaxStripCoding::kMmr, stream, width, rows, output, row_bytes,
                               kLibraryLimits)
                 .ok()
             ? 0
             : -1;
}
