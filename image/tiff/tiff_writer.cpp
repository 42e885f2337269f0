// Write side of the TIFF file object: one page, one IFD at offset 8 and one
// strip per file. The rows go behind a zero-filled space of D bytes as they
// arrive; the header, the IFD and its values fill that space at the close.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

#include "image/tiff/tiff_file.h"
#include "image/tiff/tiff_io.h"
#include "image/tiff/tiff_trace.h"
#include "image/tiff/tiff_type_size.h"

namespace {

enum Step {
  kStepIfdSeek = 40,
};

constexpr std::uint32_t kResolutionUnitInch = 2;
constexpr std::uint32_t kJpegProcBaseline = 1;

std::uint64_t RoundUp16(std::uint64_t n) {
  return (n + 15) / 16 * 16;
}

// Bytes a value takes outside its entry, or 0 when it stands in the entry.
std::uint64_t OutOfLineSize(const TiffTagNode& node) {
  const std::uint64_t size = static_cast<std::uint64_t>(node.count) * TiffTypeSize(node.type);
  return size > 4 ? size : 0;
}

// A resolution of 0 means 200 dpi everywhere in the system; the file must
// carry a real one.
std::uint32_t DpiToWrite(std::int32_t dpi) {
  return dpi > 0 ? static_cast<std::uint32_t>(dpi) : 200;
}

}  // namespace

int CTiffFile::TiffSetTagOld(CTiffFile* handle, int tag, int /*count*/, std::int32_t value) {
  if (!IsOurs(handle) || mode_ != 'w') return -1;
  std::int32_t* const page_value = OldTagValue(tag, false);
  TiffTrace("TiffSetTagOld ");
  TiffTrace(page_value                   ? FindTiffTag(tag)->name
            : tag == kTiffTagJpegQuality ? "TIFFTAG_JPEGQUALITY"
                                         : "TIFFTAG_OTHERS");
  // The room for the IFD is fixed at the first row.
  if (rows_written_ > 0) return -1;
  if (tag == kTiffTagJpegQuality) {
    jpeg_quality_ = std::min<std::uint32_t>(static_cast<std::uint32_t>(value), 100);
    return 0;
  }
  if (!page_value) return -1;
  *page_value = tag == kTiffTagCompression && value == kTiffCompressionNewJpeg ? kTiffCompressionJpeg : value;
  return 0;
}

int CTiffFile::TiffSetTag(CTiffFile* handle, int tag, int type, int count, const void* values) {
  if (!IsOurs(handle) || mode_ != 'w') return -1;
  TiffTrace("TiffSetTag ");
  if (rows_written_ > 0) return -1;
  // TIFF counts are 32-bit: a long description keeps all its bytes, its zero
  // included. A value must fit a classic TIFF file.
  if (count < 0 || (!values && count > 0)) return -1;
  const auto field_type = static_cast<std::uint16_t>(type);
  if (static_cast<std::uint64_t>(count) * TiffTypeSize(field_type) >
      std::numeric_limits<std::uint32_t>::max())
    return -1;
  try {
    AddTag(static_cast<std::uint16_t>(tag), field_type, static_cast<std::uint32_t>(count), values);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  return 0;
}

void CTiffFile::AddTag(std::uint16_t tag, std::uint16_t type, std::uint32_t count, const void* values) {
  TiffTagNode node;
  node.tag = tag;
  node.type = type;
  node.count = count;
  const std::size_t size = static_cast<std::size_t>(count) * TiffTypeSize(type);
  node.value.assign(size + 4, 0);
  if (size) std::memcpy(node.value.data(), values, size);
  tags_.push_back(std::move(node));
}

void CTiffFile::AddTableTag(std::uint16_t tag, std::uint32_t count, const void* values) {
  AddTag(tag, TiffTagType(tag), count, values);
}

// One SHORT or LONG value, as the table has the tag.
void CTiffFile::AddValueTag(std::uint16_t tag, std::uint32_t value) {
  std::uint8_t bytes[4];
  if (TiffTagType(tag) == kTiffTypeShort) {
    TiffPut16(bytes, static_cast<std::uint16_t>(value));
  } else {
    TiffPut32(bytes, value);
  }
  AddTableTag(tag, 1, bytes);
}

// Ascending order of tag; of several entries with one tag the one added last
// stays.
void CTiffFile::SortTags() {
  std::stable_sort(tags_.begin(), tags_.end(),
                   [](const TiffTagNode& a, const TiffTagNode& b) { return a.tag < b.tag; });
  std::vector<TiffTagNode> unique;
  unique.reserve(tags_.size());
  for (TiffTagNode& node : tags_) {
    if (!unique.empty() && unique.back().tag == node.tag) {
      unique.back() = std::move(node);
    } else {
      unique.push_back(std::move(node));
    }
  }
  tags_ = std::move(unique);
  tag_count_ = static_cast<int>(tags_.size());
}

namespace {

// The page shapes the writer writes: bi-level (none or T.6), 4-bit grey
// (none), 8-bit grey and colour (none or JPEG).
bool WritableShape(int samples, int bits, int compression) {
  if (samples == 1 && bits == 1)
    return compression == kTiffCompressionNone || compression == kTiffCompressionGroup4;
  if (samples == 1 && bits == 4) return compression == kTiffCompressionNone;
  if ((samples == 1 || samples == 3) && bits == 8) {
    return compression == kTiffCompressionNone || compression == kTiffCompressionJpeg;
  }
  return false;
}

}  // namespace

int CTiffFile::TiffWriteLines(CTiffFile* handle, const std::uint8_t* rows, int n) {
  if (!IsOurs(handle) || mode_ != 'w' || !stream_ || !rows || n < 1) return -1;
  if (!WritableShape(page_.samples_per_pixel, page_.bits_per_sample, page_.compression)) return -1;
  if (page_.width <= 0 || page_.length <= 0 || n > page_.length - rows_written_) return -1;
  if (write_failed_) return -1;
  if (rows_written_ == 0 && StartPage() != 0) {
    write_failed_ = true;
    return -1;
  }
  const std::int64_t stride = TiffRowStride(page_.width, page_.samples_per_pixel * page_.bits_per_sample);
  for (int i = 0; i < n; ++i) {
    if (WriteRow(rows + i * stride) != 0) {
      write_failed_ = true;
      return -1;
    }
  }
  return 0;
}

// First row: the default entries join the caller's, and the room for the IFD
// and its values (D bytes, a multiple of 256) is fixed and zero-filled.
int CTiffFile::StartPage() {
  bytes_written_ = 0;
  const bool jpeg = page_.compression == kTiffCompressionJpeg;
  const bool colour = page_.samples_per_pixel == 3;
  const std::int64_t row_bytes =
      (static_cast<std::int64_t>(page_.width) * page_.samples_per_pixel * page_.bits_per_sample + 7) / 8;
  // Every offset in the file is 32-bit: an uncompressed strip or a JPEG
  // page held whole must fit (a T.6 strip is checked as it grows).
  const std::int64_t raw_size = page_.compression == kTiffCompressionGroup4 ? 0 : row_bytes * page_.length;
  if (raw_size > std::numeric_limits<std::uint32_t>::max() - (1LL << 24)) return -1;
  try {
    if (jpeg) {
      const std::int64_t stride = TiffRowStride(page_.width, 8 * page_.samples_per_pixel);
      jpeg_image_.assign(static_cast<std::size_t>(stride * page_.length), 0);
    }
    std::uint8_t bits[6];
    for (int i = 0; i < 3; ++i) TiffPut16(bits + 2 * i, static_cast<std::uint16_t>(page_.bits_per_sample));
    int photometric = kTiffPhotometricWhiteIsZero;
    if (page_.samples_per_pixel == 1 && page_.bits_per_sample > 1) photometric = kTiffPhotometricBlackIsZero;
    if (colour) photometric = jpeg ? kTiffPhotometricYCbCr : kTiffPhotometricRgb;
    std::uint8_t x_resolution[8];
    std::uint8_t y_resolution[8];
    TiffPut32(x_resolution, DpiToWrite(page_.x_resolution));
    TiffPut32(x_resolution + 4, 1);
    TiffPut32(y_resolution, DpiToWrite(page_.y_resolution));
    TiffPut32(y_resolution + 4, 1);

    AddValueTag(kTiffTagNewSubfileType, 0);
    AddValueTag(kTiffTagImageWidth, static_cast<std::uint32_t>(page_.width));
    AddValueTag(kTiffTagImageLength, static_cast<std::uint32_t>(page_.length));
    AddTableTag(kTiffTagBitsPerSample, colour ? 3 : 1, bits);
    AddValueTag(kTiffTagCompression, static_cast<std::uint32_t>(page_.compression));
    AddValueTag(kTiffTagPhotometric, static_cast<std::uint32_t>(photometric));
    AddValueTag(kTiffTagOrientation, 1);
    AddValueTag(kTiffTagSamplesPerPixel, static_cast<std::uint32_t>(page_.samples_per_pixel));
    AddValueTag(kTiffTagRowsPerStrip, static_cast<std::uint32_t>(page_.length));
    AddTableTag(kTiffTagXResolution, 1, x_resolution);
    AddTableTag(kTiffTagYResolution, 1, y_resolution);
    AddValueTag(kTiffTagResolutionUnit, kResolutionUnitInch);
    AddValueTag(kTiffTagStripOffsets, 0);
    if (jpeg) {
      // Room for three components' table offsets until the stream is coded.
      const std::uint8_t placeholder[12] = {};
      AddValueTag(kTiffTagJpegProc, kJpegProcBaseline);
      AddValueTag(kTiffTagJpegInterchangeFormat, 0);
      AddValueTag(kTiffTagJpegInterchangeFormatLength, 0);
      AddTableTag(kTiffTagJpegQTables, 3, placeholder);
      AddTableTag(kTiffTagJpegDcTables, 3, placeholder);
      AddTableTag(kTiffTagJpegAcTables, 3, placeholder);
    }
    SortTags();
  } catch (const std::bad_alloc&) {
    TiffReportAllocation(1);
    return -1;
  }
  if (tag_count_ >= 65535) return -1;

  std::uint64_t values = 0;
  for (const TiffTagNode& node : tags_) values += RoundUp16(OutOfLineSize(node));
  const std::uint64_t room = (values + 12ULL * tag_count_ + 315) / 256 * 256;
  if (room + static_cast<std::uint64_t>(raw_size) > std::numeric_limits<std::uint32_t>::max()) {
    return -1;
  }
  data_offset_ = static_cast<std::uint32_t>(room);
  static const std::uint8_t zeros[256] = {};
  if (!TiffSeek(stream_, 0)) return -1;
  for (std::uint32_t done = 0; done < data_offset_; done += sizeof zeros) {
    if (!TiffWriteAll(stream_, zeros, sizeof zeros)) return -1;
  }
  return 0;
}

int CTiffFile::WriteRow(const std::uint8_t* row) {
  const int samples = page_.samples_per_pixel;
  const std::size_t width = static_cast<std::size_t>(page_.width);
  if (page_.compression == kTiffCompressionGroup4) return WriteMmrRow(row);
  if (page_.compression == kTiffCompressionJpeg) {
    const std::size_t stride = static_cast<std::size_t>(TiffRowStride(page_.width, 8 * samples));
    std::memcpy(jpeg_image_.data() + stride * static_cast<std::size_t>(rows_written_), row, width * samples);
    ++rows_written_;
    return 0;
  }
  const std::size_t row_bytes = (width * static_cast<std::size_t>(samples * page_.bits_per_sample) + 7) / 8;
  bool written;
  if (samples == 3) {
    // The file holds red, green, blue; the caller's row stays as it was.
    std::vector<std::uint8_t> swapped(row, row + row_bytes);
    for (std::size_t i = 0; i < row_bytes; i += 3) std::swap(swapped[i], swapped[i + 2]);
    written = TiffWriteAll(stream_, swapped.data(), row_bytes);
  } else {
    written = TiffWriteAll(stream_, row, row_bytes);
  }
  if (!written) return -1;
  ++rows_written_;
  bytes_written_ += static_cast<std::int64_t>(row_bytes);
  return 0;
}

// A page that could not be finished leaves no file behind: neither an empty
// one (closed before any row) nor one cut short by a failed write, which a
// reader would take for a page.
int CTiffFile::CloseForWriting() {
  int result = 0;
  if (rows_written_ == 0 || write_failed_) {
    // Nothing fixed the layout yet, or the strip is incomplete.
    result = -1;
  } else {
    if (page_.compression == kTiffCompressionGroup4 && FinishMmr() != 0) result = -1;
    if (result == 0 && page_.compression == kTiffCompressionJpeg && FinishJpeg() != 0) result = -1;
    if (result == 0 && WriteIfd() != 0) result = -1;
  }
  // The stream is closed exactly once, whatever failed before.
  if (std::fclose(stream_) != 0) result = -1;
  stream_ = nullptr;
  if (result != 0) std::remove(file_name_);
  mode_ = 0;
  jpeg_image_.clear();
  jpeg_image_.shrink_to_fit();
  tags_.clear();
  return result;
}

// The header, the IFD at offset 8 and the values longer than 4 bytes, each at
// a multiple of 16, assembled in the room before the strip and written at once.
int CTiffFile::WriteIfd() {
  try {
    AddValueTag(kTiffTagResolutionUnit, kResolutionUnitInch);
    AddValueTag(kTiffTagStripOffsets, data_offset_);
    AddValueTag(kTiffTagStripByteCounts, page_.compression == kTiffCompressionJpeg
                                             ? jpeg_stream_length_
                                             : static_cast<std::uint32_t>(bytes_written_));
    SortTags();
  } catch (const std::bad_alloc&) {
    return -1;
  }
  std::vector<std::uint8_t> room(data_offset_, 0);
  room[0] = 'I';
  room[1] = 'I';
  TiffPut16(&room[2], 42);
  TiffPut32(&room[4], 8);
  TiffPut16(&room[8], static_cast<std::uint16_t>(tag_count_));
  std::uint64_t value_at = (12ULL * tag_count_ + 39) / 16 * 16;
  for (int i = 0; i < tag_count_; ++i) {
    const TiffTagNode& node = tags_[i];
    std::uint8_t* entry = &room[10 + 12 * static_cast<std::size_t>(i)];
    TiffPut16(entry, node.tag);
    TiffPut16(entry + 2, node.type);
    TiffPut32(entry + 4, node.count);
    const std::uint64_t size = OutOfLineSize(node);
    if (size == 0) {
      std::memcpy(entry + 8, node.value.data(), 4);
      continue;
    }
    if (value_at + size > room.size()) return -1;
    TiffPut32(entry + 8, static_cast<std::uint32_t>(value_at));
    std::memcpy(&room[value_at], node.value.data(), size);
    value_at = RoundUp16(value_at + size);
  }
  // The next-IFD pointer after the last entry stays 0.
  if (!TiffSeek(stream_, 0)) {
    TiffReportStep(kStepIfdSeek);
    return -1;
  }
  return TiffWriteAll(stream_, room.data(), room.size()) ? 0 : -1;
}
