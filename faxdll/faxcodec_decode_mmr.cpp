// faxcodec's own MMR strip decoder: packed rows, a 16,384-byte window, rows
// of at most 8,192 pixels, and the strip must end with EOFB. As T.6 codes a
// page, the first row's reference line is an imaginary all-white one, and
// each decoded row is the reference of the next.
#include <algorithm>
#include <vector>

#include "faxcodec.h"
#include "image/fax/fax_decoder.h"
#include "image/fax/fax_fill.h"
#include "image/fax/fax_strip_window.h"

namespace {
constexpr std::size_t kWindowBytes = 16384;
constexpr int32_t kMaxWidth = 8192;
}  // namespace

extern "C" int32_t decode_mmr(FILE* stream, int32_t width, int32_t rows, unsigned char* output) {
  if (!stream || width <= 0 || width > kMaxWidth || (rows > 0 && !output)) return -1;
  const std::size_t row_bytes = static_cast<std::size_t>(width + 7) / 8;
  std::vector<std::int32_t> current(static_cast<std::size_t>(width) + 6);
  std::vector<std::int32_t> reference = {0, width, width, width, width};
  reference.resize(current.size());
  int reference_entries = 5;

  fax::FaxStripWindow window(stream, kWindowBytes);
  const std::uint8_t* cursor = window.begin();
  int offset = 0;
  for (int32_t row = 0; row < rows; ++row) {
    int entries = 0;
    const int result = fax::decode_in_window(
        window, cursor, offset, [&](const std::uint8_t*& c, int& o, const std::uint8_t* end) {
          return fax::dec_mr(
              c, o, end, current,
              std::span<const std::int32_t>(reference.data(), static_cast<std::size_t>(reference_entries)),
              width, &entries);
        });
    if (result != 0) return -1;
    fax::fill_image(current.data() + 1, 0, width, output, 7);
    output += row_bytes;
    std::swap(current, reference);
    reference_entries = entries;
  }
  return fax::decode_in_window(window, cursor, offset, fax::check_eofb) == 0 ? 0 : -1;
}
