// Decoding the current page into the caller's top-down image buffer.
#include <algorithm>
#include <vector>

#include "image/tiff/tiff_file.h"
#include "image/tiff/tiff_io.h"

namespace {

enum Step {
  kStepStripSeek = 20,
};

void InvertBytes(std::uint8_t* p, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) p[i] = static_cast<std::uint8_t>(~p[i]);
}

// Red, green, blue in the file; blue, green, red in the buffer.
void SwapRedBlue(std::uint8_t* p, std::size_t pixels) {
  for (std::size_t i = 0; i < pixels; ++i, p += 3) std::swap(p[0], p[2]);
}

}  // namespace

int CTiffFile::TiffReadImage(CTiffFile* handle, std::uint8_t* buffer) {
  if (!IsOurs(handle) || mode_ != 'r' || !buffer || strip_offsets_.empty()) return -1;
  // Layouts this reader does not decode are refused rather than misread.
  if (page_.tiled || page_.fill_order == 2 || page_.photometric == 3) return -1;
  if (page_.planar_configuration == 2 && page_.samples_per_pixel > 1) return -1;
  const int samples = page_.samples_per_pixel;
  const int bits = page_.bits_per_sample;
  const bool bilevel = samples == 1 && bits == 1;
  const bool grey4 = samples == 1 && bits == 4;
  const bool grey8 = samples == 1 && bits == 8;
  const bool colour = samples == 3 && bits == 8;

  switch (page_.compression) {
    case 1:
      if (!(bilevel || grey4 || grey8 || colour)) return -1;
      return ReadUncompressed(buffer);
    case 2:
    case 3:
    case 4:
      if (!bilevel) return -1;
      // Compression 3 is read as one-dimensional T.4 only.
      if (page_.compression == 3 && (page_.t4_options & 1)) return -1;
      return ReadCcitt(buffer);
    case 6:
      if (!(grey8 || colour)) return -1;
      return ReadJpeg(buffer);
    default:
      return -1;
  }
}

int CTiffFile::ReadUncompressed(std::uint8_t* buffer) {
  const int bits = page_.samples_per_pixel * page_.bits_per_sample;
  const std::int64_t stride = TiffRowStride(page_.width, bits);
  const std::size_t row_bytes = static_cast<std::size_t>((static_cast<std::int64_t>(page_.width) * bits + 7) / 8);
  // Grey and colour hold 0 for black like the buffer unless WhiteIsZero;
  // bi-level is held with 1 for black, which is WhiteIsZero.
  const bool invert = bits == 1 ? page_.photometric != 0 : page_.photometric == 0;

  std::int32_t rows_left = page_.length;
  std::uint8_t* row = buffer;
  for (std::size_t strip = 0; strip + 1 < strip_offsets_.size() && rows_left > 0; ++strip) {
    const std::int32_t rows = std::min(page_.rows_per_strip, rows_left);
    if (!TiffSeek(stream_, strip_offsets_[strip])) {
      TiffReportStep(kStepStripSeek);
      return -1;
    }
    for (std::int32_t r = 0; r < rows; ++r, row += stride) {
      if (std::fread(row, 1, row_bytes, stream_) != row_bytes) return -1;
      if (invert) InvertBytes(row, row_bytes);
      if (bits == 24) SwapRedBlue(row, static_cast<std::size_t>(page_.width));
    }
    rows_left -= rows;
  }
  // Strips that end before the page does leave rows undecoded: a failure.
  return rows_left == 0 ? 0 : -1;
}

int CTiffFile::ReadCcitt(std::uint8_t* /*buffer*/) { return -1; }

int CTiffFile::ReadJpeg(std::uint8_t* /*buffer*/) { return -1; }
