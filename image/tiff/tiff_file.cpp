// The TIFF file object's life: construction, open, close, and the values it
// caches for either mode.
#include "image/tiff/tiff_file.h"

#include <dib/row_stride.h>
#include <cstring>
#include <string>

#include "image/tiff/mmr_encode_state.h"
#include "image/tiff/tiff_io.h"
#include "image/tiff/tiff_trace.h"

CTiffFile::CTiffFile() = default;

// The stream is not closed here: every successful TiffOpen is paired with
// TiffClose. What the object owns goes with it.
CTiffFile::~CTiffFile() = default;

CTiffFile* CTiffFile::TiffOpen(const char* name, const char* mode) {
  if (!name || !mode || mode_ != 0) return nullptr;
  const std::size_t name_length = std::strlen(name);
  if (name_length >= sizeof(file_name_)) return nullptr;
  std::memcpy(file_name_, name, name_length + 1);
  // Every file opened is named on the debugger output, for following a
  // session's files; standard output is for the program's own messages.
  TiffTrace((std::string(file_name_) + "\n").c_str());

  if (std::strcmp(mode, "r") == 0) return OpenForReading();
  if (std::strcmp(mode, "w") == 0) {
    rows_written_ = 0;
    bytes_written_ = 0;
    write_failed_ = false;
    page_ = PageValues{};
    tags_.clear();
    if (TiffOpenStream(&stream_, file_name_, "wb") != 0) {
      stream_ = nullptr;
      return nullptr;
    }
    mode_ = 'w';
    return this;
  }
  return nullptr;
}

int CTiffFile::TiffClose(CTiffFile* handle) {
  if (!IsOurs(handle)) return -1;
  if (mode_ == 'w') return CloseForWriting();
  if (mode_ != 'r') return -1;
  const int closed = std::fclose(stream_);
  stream_ = nullptr;
  tags_.clear();
  strip_offsets_.clear();
  strip_byte_counts_.clear();
  ifd_offsets_.reset();
  mode_ = 0;
  return closed == 0 ? 0 : -1;
}

int CTiffFile::TiffGetPageCount(CTiffFile* handle) {
  if (!IsOurs(handle)) return -1;
  return page_count_;
}

// The page values TiffSetTagOld sets and TiffGetTagOld reads back, by tag
// (the JPEG quality, not a page value, aside). The y resolution is set only.
std::int32_t* CTiffFile::OldTagValue(int tag, bool read_back) {
  static constexpr struct {
    int tag;
    std::int32_t PageValues::*value;
    bool read_back;
  } kOldTags[] = {
      {kTiffTagImageWidth, &PageValues::width, true},
      {kTiffTagImageLength, &PageValues::length, true},
      {kTiffTagBitsPerSample, &PageValues::bits_per_sample, true},
      {kTiffTagCompression, &PageValues::compression, true},
      {kTiffTagSamplesPerPixel, &PageValues::samples_per_pixel, true},
      {kTiffTagXResolution, &PageValues::x_resolution, true},
      {kTiffTagYResolution, &PageValues::y_resolution, false},
  };
  for (const auto& old_tag : kOldTags) {
    if (old_tag.tag == tag) return read_back && !old_tag.read_back ? nullptr : &(page_.*old_tag.value);
  }
  return nullptr;
}

int CTiffFile::TiffGetTagOld(CTiffFile* handle, int tag, std::int32_t* value) {
  if (!IsOurs(handle) || !value) return -1;
  if (tag == kTiffTagJpegQuality) {
    *value = static_cast<std::int32_t>(jpeg_quality_);
    return 0;
  }
  const std::int32_t* const page_value = OldTagValue(tag, true);
  if (!page_value) return -1;
  *value = *page_value;
  return 0;
}

std::int64_t TiffRowStride(std::int64_t width, int bits_per_pixel) {
  if (width <= 0) return 0;
  switch (bits_per_pixel) {
    case 1:
    case 4:
    case 8:
    case 24:
      return dib::RowStride(width, bits_per_pixel);
    default:
      return 0;
  }
}
