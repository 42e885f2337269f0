// Read side of the TIFF file object: the header, the chain of IFDs (one per
// page), loading the IFD of the current page and handing out its tags.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <unordered_set>

#include "image/tiff/tiff_file.h"
#include "image/tiff/tiff_io.h"
#include "image/tiff/tiff_read_steps.h"
#include "image/tiff/tiff_trace.h"
#include "image/tiff/tiff_type_size.h"

namespace {

// A chain longer than this is cut there: no scanner batch comes near it, and
// it keeps the offsets of a hostile chain to a few megabytes.
constexpr std::size_t kMaxPages = 1'000'000;

constexpr std::uint16_t kLittleEndian = 0x4949;  // "II"

// Element i of an array value of type SHORT or LONG (BYTE accepted too).
bool ArrayElement(const TiffTagNode& node, std::uint32_t i, std::uint32_t* out) {
  if (i >= node.count) return false;
  const std::uint8_t* p = node.value.data();
  switch (node.type) {
    case kTiffTypeByte:
      *out = p[i];
      return true;
    case kTiffTypeShort:
      *out = TiffGet16(p + 2 * static_cast<std::size_t>(i));
      return true;
    case kTiffTypeLong:
      *out = TiffGet32(p + 4 * static_cast<std::size_t>(i));
      return true;
    default:
      return false;
  }
}

// The first value of a scalar entry, read at its type's width, so that the
// spare bytes of a SHORT field do not matter.
std::uint32_t FirstValue(const TiffTagNode& node) {
  std::uint32_t v = 0;
  if (ArrayElement(node, 0, &v)) return v;
  return node.count ? TiffGet32(node.value.data()) : 0;
}

std::int32_t AsInt(std::uint32_t v) {
  return static_cast<std::int32_t>(v);
}

// Whether every value of an array entry equals its first (one per sample of
// BitsPerSample: the reader takes pages whose samples are all alike).
bool SameValues(const TiffTagNode& node) {
  std::uint32_t first = 0, value = 0;
  if (!ArrayElement(node, 0, &first)) return true;
  for (std::uint32_t i = 1; ArrayElement(node, i, &value); ++i) {
    if (value != first) return false;
  }
  return true;
}

// Whole dots per inch from a RATIONAL (unsigned; a zero denominator gives 0)
// or, for writers that use one, an integer value.
std::int32_t Resolution(const TiffTagNode& node) {
  if (node.type == kTiffTypeRational && node.count >= 1) {
    const std::uint32_t numerator = TiffGet32(node.value.data());
    const std::uint32_t denominator = TiffGet32(node.value.data() + 4);
    if (denominator == 0) return 0;
    const std::uint32_t dpi = numerator / denominator;
    return static_cast<std::int32_t>(std::min<std::uint32_t>(dpi, std::numeric_limits<std::int32_t>::max()));
  }
  if (node.type == kTiffTypeShort || node.type == kTiffTypeLong) {
    return static_cast<std::int32_t>(
        std::min<std::uint32_t>(FirstValue(node), std::numeric_limits<std::int32_t>::max()));
  }
  return 0;
}

}  // namespace

const char* TiffReadStepName(TiffReadStep step) {
  switch (step) {
    case TiffReadStep::kHeader:
      return "header not read";
    case TiffReadStep::kChainRead:
      return "IFD chain not read";
    case TiffReadStep::kIfdSeek:
      return "page IFD not reached";
    case TiffReadStep::kIfdEntries:
      return "IFD entries not read";
    case TiffReadStep::kTagValue:
      return "tag value not read";
    case TiffReadStep::kStripArray:
      return "strip offsets not integers";
    case TiffReadStep::kOpen:
      return "file not opened";
    case TiffReadStep::kFileSize:
      return "file length unknown";
    case TiffReadStep::kNotTiff:
      return "not a little-endian TIFF file";
    case TiffReadStep::kNoPages:
      return "no pages";
    case TiffReadStep::kNoSuchPage:
      return "no such page";
    case TiffReadStep::kValueTooLarge:
      return "tag values larger than the file";
    case TiffReadStep::kNoStrips:
      return "page without strips";
    case TiffReadStep::kNoSize:
      return "page without width or length";
    case TiffReadStep::kImageTooLarge:
      return "page image too large";
    case TiffReadStep::kStripsPastTheEnd:
      return "strips past the end of the file";
    case TiffReadStep::kTiled:
      return "tiled page not read";
    case TiffReadStep::kFillOrder:
      return "fill order 2 not read";
    case TiffReadStep::kPalette:
      return "palette page not read";
    case TiffReadStep::kStripSeek:
      return "strip not reached";
    case TiffReadStep::kPlanar:
      return "separate sample planes not read";
    case TiffReadStep::kMixedBits:
      return "samples of different sizes not read";
    case TiffReadStep::kPixelLayout:
      return "samples and bits not read with this compression";
    case TiffReadStep::kT4TwoDimensional:
      return "two-dimensional T.4 not read";
    case TiffReadStep::kCompression:
      return "compression not read";
    case TiffReadStep::kFaxTooWide:
      return "page too wide for the fax decoder";
  }
  return "unknown step";
}

int TiffReadFailed(TiffReadStep step) {
  const int number = static_cast<int>(step);
  switch (step) {
    case TiffReadStep::kHeader:
    case TiffReadStep::kChainRead:
    case TiffReadStep::kIfdSeek:
    case TiffReadStep::kIfdEntries:
    case TiffReadStep::kTagValue:
    case TiffReadStep::kStripArray:
    case TiffReadStep::kFileSize:
    case TiffReadStep::kStripSeek:
      TiffReportStep(number);
      break;
    default:
      break;
  }
  char text[96];
  std::snprintf(text, sizeof text, "TIFF read step %d: %s\n", number, TiffReadStepName(step));
  TiffTrace(text);
  return -1;
}

CTiffFile* CTiffFile::OpenForReading() {
  if (TiffOpenStream(&stream_, file_name_, "rb") != 0) {
    stream_ = nullptr;
    TiffReadFailed(TiffReadStep::kOpen);
    return nullptr;
  }
  const std::int64_t size = TiffStreamSize(stream_);
  file_size_ = size < 0 ? 0 : static_cast<std::uint64_t>(size);
  page_count_ = size < 0 ? TiffReadFailed(TiffReadStep::kFileSize) : FindPages();
  if (page_count_ == 0) TiffReadFailed(TiffReadStep::kNoPages);
  if (page_count_ < 1) {
    std::fclose(stream_);
    stream_ = nullptr;
    ifd_offsets_.reset();
    page_count_ = 0;
    return nullptr;
  }
  mode_ = 'r';
  // The open succeeds on the page count alone: a first page that cannot be
  // loaded is reported when it is read.
  if (TiffSeekPage(1) == 0) TiffReadIfd();
  return this;
}

// The chain of an unchanged file read before is taken as it was found then;
// any other is walked, and kept when it was read whole.
int CTiffFile::FindPages() {
  TiffChainKey key;
  const bool known = TiffChainKeyOf(stream_, file_name_, &key);
  if (known) ifd_offsets_ = FindTiffChain(key);
  if (ifd_offsets_) {
    byte_order_ = kLittleEndian;
    return static_cast<int>(ifd_offsets_->size());
  }
  const int pages = CountPages();
  if (known && pages > 0) KeepTiffChain(key, ifd_offsets_);
  return pages;
}

// Walks the IFD chain once and keeps every IFD's offset. Only little-endian
// files are read; a chain that comes back to an IFD it has met ends there.
int CTiffFile::CountPages() {
  ifd_offsets_.reset();
  std::uint8_t header[8];
  if (!TiffReadAt(stream_, 0, header, sizeof header)) return TiffReadFailed(TiffReadStep::kHeader);
  byte_order_ = TiffGet16(header);
  if (byte_order_ != kLittleEndian || TiffGet16(header + 2) != 42)
    return TiffReadFailed(TiffReadStep::kNotTiff);

  auto offsets = std::make_shared<TiffIfdOffsets>();
  std::unordered_set<std::uint32_t> seen;
  std::uint32_t offset = TiffGet32(header + 4);
  while (offset != 0 && offsets->size() < kMaxPages) {
    if (!seen.insert(offset).second) break;
    std::uint8_t count_bytes[2];
    std::uint8_t next_bytes[4];
    if (!TiffReadAt(stream_, offset, count_bytes, sizeof count_bytes) ||
        !TiffReadAt(stream_, offset + 2 + 12ULL * TiffGet16(count_bytes), next_bytes, sizeof next_bytes)) {
      return TiffReadFailed(TiffReadStep::kChainRead);
    }
    offsets->push_back(offset);
    offset = TiffGet32(next_bytes);
  }
  ifd_offsets_ = std::move(offsets);
  return static_cast<int>(ifd_offsets_->size());
}

int CTiffFile::TiffSeekPage(int page) {
  if (!ifd_offsets_ || page < 1 || static_cast<std::size_t>(page) > ifd_offsets_->size()) {
    return TiffReadFailed(TiffReadStep::kNoSuchPage);
  }
  current_ifd_offset_ = (*ifd_offsets_)[page - 1];
  current_page_ = page;
  return 0;
}

int CTiffFile::TiffSetPage(CTiffFile* handle, int page) {
  if (!IsOurs(handle) || mode_ != 'r') return -1;
  if (TiffSeekPage(page) != 0) return -1;
  return TiffReadIfd();
}

// Loads the current IFD as a whole: on any failure the object holds an empty
// page (no tags, no strips, no size), never a half-loaded one.
int CTiffFile::TiffReadIfd() {
  std::vector<TiffTagNode> tags;
  PageValues page;
  std::vector<std::uint32_t> offsets;
  std::vector<std::uint32_t> byte_counts;
  const int result = LoadIfd(tags, page, offsets, byte_counts);
  if (result != 0) {
    tags.clear();
    page = PageValues{};
    offsets.clear();
    byte_counts.clear();
  }
  tags_ = std::move(tags);
  page_ = page;
  strip_offsets_ = std::move(offsets);
  strip_byte_counts_ = std::move(byte_counts);
  return result;
}

int CTiffFile::LoadIfd(std::vector<TiffTagNode>& tags, PageValues& page, std::vector<std::uint32_t>& offsets,
                       std::vector<std::uint32_t>& byte_counts) {
  std::uint8_t count_bytes[2];
  if (!TiffReadAt(stream_, current_ifd_offset_, count_bytes, sizeof count_bytes)) {
    return TiffReadFailed(TiffReadStep::kIfdSeek);
  }
  const std::size_t entry_count = TiffGet16(count_bytes);
  std::vector<std::uint8_t> entries(12 * entry_count);
  if (entry_count && std::fread(entries.data(), 1, entries.size(), stream_) != entries.size()) {
    return TiffReadFailed(TiffReadStep::kIfdEntries);
  }

  // Values may share bytes, but a page whose values add up to far more than
  // the file holds is hostile: refuse it before it costs memory.
  const std::uint64_t value_budget = 2 * file_size_ + 65536;
  std::uint64_t value_total = 0;
  tags.reserve(entry_count);
  for (std::size_t i = 0; i < entry_count; ++i) {
    const std::uint8_t* e = entries.data() + 12 * i;
    TiffTagNode node;
    node.tag = TiffGet16(e);
    node.type = TiffGet16(e + 2);
    node.count = TiffGet32(e + 4);
    const std::uint64_t size = static_cast<std::uint64_t>(node.count) * TiffTypeSize(node.type);
    if (size <= 4) {
      node.value.assign(e + 8, e + 12);
    } else {
      value_total += size;
      if (size > file_size_ || size > std::numeric_limits<std::int32_t>::max() ||
          value_total > value_budget) {
        return TiffReadFailed(TiffReadStep::kValueTooLarge);
      }
      node.value.resize(size);
      if (!TiffReadAt(stream_, TiffGet32(e + 8), node.value.data(), node.value.size())) {
        return TiffReadFailed(TiffReadStep::kTagValue);
      }
    }
    tags.push_back(std::move(node));
  }

  const TiffTagNode* strip_offsets = nullptr;
  const TiffTagNode* strip_byte_counts = nullptr;
  const TiffTagNode* bits_per_sample = nullptr;
  for (const TiffTagNode& node : tags) {
    const std::uint32_t v = FirstValue(node);
    switch (node.tag) {
      case kTiffTagImageWidth:
        page.width = AsInt(v);
        break;
      case kTiffTagImageLength:
        page.length = AsInt(v);
        break;
      case kTiffTagBitsPerSample:
        page.bits_per_sample = AsInt(v);
        bits_per_sample = &node;
        break;
      case kTiffTagCompression:
        page.compression = AsInt(v);
        break;
      case kTiffTagPhotometric:
        page.photometric = AsInt(v);
        break;
      case kTiffTagFillOrder:
        page.fill_order = AsInt(v);
        break;
      case kTiffTagStripOffsets:
        strip_offsets = &node;
        break;
      case kTiffTagSamplesPerPixel:
        page.samples_per_pixel = AsInt(v);
        break;
      case kTiffTagRowsPerStrip:
        page.rows_per_strip = AsInt(v);
        break;
      case kTiffTagStripByteCounts:
        strip_byte_counts = &node;
        break;
      case kTiffTagXResolution:
        page.x_resolution = Resolution(node);
        break;
      case kTiffTagYResolution:
        page.y_resolution = Resolution(node);
        break;
      case kTiffTagPlanarConfiguration:
        page.planar_configuration = AsInt(v);
        break;
      case kTiffTagT4Options:
        page.t4_options = v;
        break;
      case kTiffTagTileWidth:
      case kTiffTagTileLength:
      case kTiffTagTileOffsets:
      case kTiffTagTileByteCounts:
        page.tiled = true;
        break;
      case kTiffTagJpegProc:
        page.jpeg_proc = v;
        break;
      case kTiffTagJpegInterchangeFormat:
        page.jpeg_interchange_format = v;
        break;
      case kTiffTagJpegInterchangeFormatLength:
        page.jpeg_interchange_format_length = v;
        break;
      default:
        break;
    }
  }

  if (!strip_offsets || strip_offsets->count == 0) return TiffReadFailed(TiffReadStep::kNoStrips);
  if (page.width <= 0 || page.length <= 0) return TiffReadFailed(TiffReadStep::kNoSize);
  const std::uint32_t strips = strip_offsets->count;
  offsets.assign(static_cast<std::size_t>(strips) + 1, 0);
  byte_counts.assign(static_cast<std::size_t>(strips) + 1, 0);
  for (std::uint32_t i = 0; i < strips; ++i) {
    if (!ArrayElement(*strip_offsets, i, &offsets[i])) return TiffReadFailed(TiffReadStep::kStripArray);
    if (strip_byte_counts) ArrayElement(*strip_byte_counts, i, &byte_counts[i]);
  }
  // 0, negative or the TIFF default 2^32 - 1: one strip holds the whole page.
  if (page.rows_per_strip <= 0 || page.rows_per_strip > page.length) page.rows_per_strip = page.length;
  if (bits_per_sample) page.mixed_sample_bits = !SameValues(*bits_per_sample);
  return CheckImageFits(page, offsets);
}

// What a caller allocates for the page must be sane before it does: the
// buffer within the cap, and an uncompressed page's rows inside the file.
int CTiffFile::CheckImageFits(const PageValues& page, const std::vector<std::uint32_t>& offsets) const {
  const std::int64_t bits = std::int64_t{page.samples_per_pixel} * page.bits_per_sample;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return 0;  // not read: refused when read
  const std::int64_t stride = TiffRowStride(page.width, static_cast<int>(bits));
  if (stride > kTiffMaxImageBytes / page.length) return TiffReadFailed(TiffReadStep::kImageTooLarge);
  if (page.compression != kTiffCompressionNone) return 0;
  const std::uint64_t row_bytes =
      (static_cast<std::uint64_t>(page.width) * static_cast<std::uint64_t>(bits) + 7) / 8;
  std::int32_t rows_left = page.length;
  for (std::size_t strip = 0; strip + 1 < offsets.size() && rows_left > 0; ++strip) {
    const std::int32_t rows = std::min(page.rows_per_strip, rows_left);
    if (offsets[strip] + row_bytes * static_cast<std::uint64_t>(rows) > file_size_) break;
    rows_left -= rows;
  }
  return rows_left == 0 ? 0 : TiffReadFailed(TiffReadStep::kStripsPastTheEnd);
}

const TiffTagNode* CTiffFile::FindTag(int tag) const {
  for (const TiffTagNode& node : tags_) {
    if (node.tag == tag) return &node;
  }
  return nullptr;
}

int CTiffFile::TiffGetTagSize(CTiffFile* handle, int tag) {
  if (!IsOurs(handle)) return -1;
  if (tags_.empty()) return 0;
  const TiffTagNode* node = FindTag(tag);
  if (!node) return -1;
  return static_cast<int>(static_cast<std::uint64_t>(node->count) * TiffTypeSize(node->type));
}

int CTiffFile::TiffGetTag(CTiffFile* handle, int tag, std::uint16_t* type, int /*count*/, void* buffer) {
  if (!IsOurs(handle)) return -1;
  if (tags_.empty()) return 0;
  const TiffTagNode* node = FindTag(tag);
  if (!node) return -1;
  if (type) *type = node->type;
  const std::size_t size = static_cast<std::size_t>(node->count) * TiffTypeSize(node->type);
  if (buffer && size) std::memcpy(buffer, node->value.data(), size);
  return 0;
}
