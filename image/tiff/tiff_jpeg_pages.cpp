// Old-style JPEG pages (TIFF 6.0 section 22): the page is one JPEG
// interchange-format stream, found by JPEGInterchangeFormat and its length.
#include <algorithm>
#include <limits>
#include <new>

#include "image/tiff/jpeg_stream_info.h"
#include "image/tiff/tiff_file.h"
#include "image/tiff/tiff_io.h"
#include "image/tiff/tiff_jpeg_codec.h"

namespace {

enum Step {
  kStepJpegSeek = 60,
};

}  // namespace

int CTiffFile::ReadJpeg(std::uint8_t* buffer) {
  const std::uint64_t offset = page_.jpeg_interchange_format;
  // The stream's own length; the first strip's byte count when that is missing.
  std::uint64_t length = page_.jpeg_interchange_format_length;
  if (length == 0) length = strip_byte_counts_.empty() ? 0 : strip_byte_counts_[0];
  if (offset == 0 || offset >= file_size_) return -1;
  length = std::min(length, file_size_ - offset);
  if (length == 0) return -1;

  std::vector<std::uint8_t> stream;
  try {
    stream.resize(static_cast<std::size_t>(length));
  } catch (const std::bad_alloc&) {
    TiffReportAllocation(3);
    return -1;
  }
  if (!TiffReadAt(stream_, offset, stream.data(), stream.size())) {
    TiffReportStep(kStepJpegSeek);
    return -1;
  }
  // The library codes what the stream says; the caller's buffer is sized by
  // the tags. They must agree.
  JpegStreamInfo info;
  if (!ParseJpegStream(stream.data(), stream.size(), &info) || info.width != page_.width ||
      info.height != page_.length || info.components != page_.samples_per_pixel) {
    return -1;
  }
  const auto stride = static_cast<std::int32_t>(TiffRowStride(page_.width, 8 * page_.samples_per_pixel));
  return TiffJpegDecode(stream, buffer, page_.width, page_.length, stride);
}

int CTiffFile::FinishJpeg() {
  const auto stride = static_cast<std::int32_t>(TiffRowStride(page_.width, 8 * page_.samples_per_pixel));
  const std::int32_t dpi = page_.x_resolution > 0 ? page_.x_resolution : 200;
  std::vector<std::uint8_t> stream;
  if (TiffJpegEncode(jpeg_image_.data(), page_.width, page_.length, dpi, page_.samples_per_pixel, stride,
                     static_cast<int>(jpeg_quality_), &stream) != 0) {
    return -1;
  }
  JpegStreamInfo info;
  if (!ParseJpegStream(stream.data(), stream.size(), &info) || info.components != page_.samples_per_pixel ||
      stream.size() > std::numeric_limits<std::uint32_t>::max() - data_offset_) {
    return -1;
  }
  if (!TiffSeek(stream_, data_offset_)) {
    TiffReportStep(kStepJpegSeek);
    return -1;
  }
  if (!TiffWriteAll(stream_, stream.data(), stream.size())) return -1;
  jpeg_stream_length_ = static_cast<std::uint32_t>(stream.size());

  // The table tags point at each component's tables where they stand in the
  // file.
  auto table_tag = [&](std::uint16_t tag, const std::vector<std::uint32_t>& positions) {
    std::vector<std::uint8_t> values(4 * positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i) TiffPut32(&values[4 * i], data_offset_ + positions[i]);
    AddTableTag(tag, static_cast<std::uint32_t>(positions.size()), values.data());
  };
  try {
    AddValueTag(kTiffTagJpegInterchangeFormat, data_offset_);
    AddValueTag(kTiffTagJpegInterchangeFormatLength, jpeg_stream_length_);
    table_tag(kTiffTagJpegQTables, info.quantisation_tables);
    table_tag(kTiffTagJpegDcTables, info.dc_tables);
    table_tag(kTiffTagJpegAcTables, info.ac_tables);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  return 0;
}
