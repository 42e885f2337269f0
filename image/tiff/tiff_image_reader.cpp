// Decoding the current page into the caller's top-down image buffer.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "image/fax/fax_strip.h"
#include "image/tiff/tiff_file.h"
#include "image/tiff/tiff_io.h"
#include "image/tiff/tiff_read_steps.h"
#include "image/tiff/tiff_trace.h"

namespace {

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
  if (page_.tiled) return TiffReadFailed(TiffReadStep::kTiled);
  if (page_.fill_order == 2) return TiffReadFailed(TiffReadStep::kFillOrder);
  if (page_.photometric == kTiffPhotometricPalette) return TiffReadFailed(TiffReadStep::kPalette);
  if (page_.planar_configuration == 2 && page_.samples_per_pixel > 1)
    return TiffReadFailed(TiffReadStep::kPlanar);
  if (page_.mixed_sample_bits) return TiffReadFailed(TiffReadStep::kMixedBits);
  const int samples = page_.samples_per_pixel;
  const int bits = page_.bits_per_sample;
  const bool bilevel = samples == 1 && bits == 1;
  const bool grey4 = samples == 1 && bits == 4;
  const bool grey8 = samples == 1 && bits == 8;
  const bool colour = samples == 3 && bits == 8;

  switch (page_.compression) {
    case kTiffCompressionNone:
      if (!(bilevel || grey4 || grey8 || colour)) return TiffReadFailed(TiffReadStep::kPixelLayout);
      return ReadUncompressed(buffer);
    case kTiffCompressionCcittRle:
    case kTiffCompressionCcittT4:
    case kTiffCompressionGroup4:
      if (!bilevel) return TiffReadFailed(TiffReadStep::kPixelLayout);
      // Compression 3 is read as one-dimensional T.4 only.
      if (page_.compression == kTiffCompressionCcittT4 && (page_.t4_options & 1))
        return TiffReadFailed(TiffReadStep::kT4TwoDimensional);
      return ReadCcitt(buffer);
    case kTiffCompressionJpeg:
      if (!(grey8 || colour)) return TiffReadFailed(TiffReadStep::kPixelLayout);
      return ReadJpeg(buffer);
    default:
      return TiffReadFailed(TiffReadStep::kCompression);
  }
}

namespace {

// Walks the strips of a page from the top: each strip holds rows per strip
// rows, the last what is left of the length; strips past the length are
// ignored. decode(row, rows) reads one strip, the stream at its first byte.
// Strips that end before the page does leave rows undecoded: a failure.
template <typename DecodeStrip>
int ReadStrips(std::FILE* stream, const std::vector<std::uint32_t>& offsets, std::int32_t rows_per_strip,
               std::int32_t length, std::uint8_t* buffer, std::size_t stride, DecodeStrip decode) {
  std::int32_t rows_left = length;
  std::uint8_t* row = buffer;
  for (std::size_t strip = 0; strip + 1 < offsets.size() && rows_left > 0; ++strip) {
    const std::int32_t rows = std::min(rows_per_strip, rows_left);
    if (!TiffSeek(stream, offsets[strip])) return TiffReadFailed(TiffReadStep::kStripSeek);
    if (decode(row, rows) != 0) return -1;
    row += stride * static_cast<std::size_t>(rows);
    rows_left -= rows;
  }
  return rows_left == 0 ? 0 : -1;
}

}  // namespace

int CTiffFile::ReadUncompressed(std::uint8_t* buffer) {
  const int bits = page_.samples_per_pixel * page_.bits_per_sample;
  const auto stride = static_cast<std::size_t>(TiffRowStride(page_.width, bits));
  const auto row_bytes = static_cast<std::size_t>((static_cast<std::int64_t>(page_.width) * bits + 7) / 8);
  // Grey and colour hold 0 for black like the buffer unless WhiteIsZero;
  // bi-level is held with 1 for black, which is WhiteIsZero.
  const bool invert = bits == 1 ? page_.photometric != kTiffPhotometricWhiteIsZero
                                : page_.photometric == kTiffPhotometricWhiteIsZero;
  return ReadStrips(stream_, strip_offsets_, page_.rows_per_strip, page_.length, buffer, stride,
                    [&](std::uint8_t* first, std::int32_t rows) {
                      // The strip in one read, packed at the start of its
                      // rows, then each row moved out to its place and its
                      // padding cleared, the last row first (a row never
                      // lands on bytes not yet moved):
                      // reading row by row through the stream's buffer cost
                      // ten times a copy of the page.
                      const std::size_t got =
                          std::fread(first, 1, row_bytes * static_cast<std::size_t>(rows), stream_);
                      const std::size_t whole = got / row_bytes;
                      for (std::size_t r = whole; r-- > 0;) {
                        std::uint8_t* row = first + r * stride;
                        if (stride != row_bytes) {
                          std::memmove(row, first + r * row_bytes, row_bytes);
                          std::memset(row + row_bytes, 0, stride - row_bytes);
                        }
                        if (invert) InvertBytes(row, row_bytes);
                        if (bits == 24) SwapRedBlue(row, static_cast<std::size_t>(page_.width));
                      }
                      return whole == static_cast<std::size_t>(rows) ? 0 : -1;
                    });
}

int CTiffFile::ReadCcitt(std::uint8_t* buffer) {
  if (page_.width > fax::kMaxStripWidth) return TiffReadFailed(TiffReadStep::kFaxTooWide);
  const int stride = static_cast<int>(TiffRowStride(page_.width, 1));
  auto* const decode = page_.compression == kTiffCompressionCcittRle  ? fax::decode_rle
                       : page_.compression == kTiffCompressionCcittT4 ? fax::decode_mh
                                                                      : fax::decode_mmr;
  return ReadStrips(stream_, strip_offsets_, page_.rows_per_strip, page_.length, buffer,
                    static_cast<std::size_t>(stride), [&](std::uint8_t* row, std::int32_t rows) {
                      fax::FaxStripResult result;
                      if (decode(stream_, page_.width, rows, row, stride, &result) != 0) {
                        const auto first_row = (row - buffer) / stride;
                        char text[160];
                        std::snprintf(text, sizeof text, "TIFF page %d: compression %d, %s in row %lld\n",
                                      current_page_, page_.compression, fax::fax_failure_text(result.failure),
                                      static_cast<long long>(first_row + result.row));
                        TiffTrace(text);
                        return -1;
                      }
                      // The decoders give 1 for black, which is WhiteIsZero.
                      if (page_.photometric != kTiffPhotometricWhiteIsZero)
                        InvertBytes(row, static_cast<std::size_t>(stride) * rows);
                      return 0;
                    });
}
