#include "image/bmp/bmp_file.h"
#include "image/io/file_open.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr char kOpenFailed[] = "ERROR: CreateFile () failed..\n";
constexpr char kReadFailed[] = "ERROR: ReadFile () failed..\n";
constexpr char kNotBmp[] = "ERROR: NOT BMP file\n";

// A caller's buffer is sized with 32-bit arithmetic; larger images are refused.
constexpr std::int64_t kMaxImageBytes = 0x7FFFFFFF;

std::int32_t Get32(const std::uint8_t* at) {
  return static_cast<std::int32_t>(
      static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
      static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24);
}

int Get16(const std::uint8_t* at) {
  return at[0] | at[1] << 8;
}

// The file read front to back from a position, shared with other readers.
class File {
 public:
  explicit File(const char* path) : file_(path, scandesk::SharedFile::Access::kReadShared) {}
  bool opened() const { return file_.IsOpen(); }
  bool Read(void* buffer, std::size_t bytes) {
    if (!file_.ReadAt(position_, buffer, bytes)) return false;
    position_ += bytes;
    return true;
  }
  bool Seek(std::uint32_t offset) {
    position_ = offset;
    return true;
  }
  bool Close() { return file_.Close(); }

 private:
  scandesk::SharedFile file_;
  std::uint64_t position_ = 0;
};

// The headers and palette of a BMP file, read and checked.
struct Headers {
  std::int32_t width = 0, height = 0;  // height made positive
  bool top_down = false;
  int bit_count = 0;
  std::int32_t pels_per_metre = 0;
  std::uint32_t pixel_offset = 0;
  int palette_entries = 0;
  std::uint8_t palette[256 * 4] = {};  // entries the file does not store stay black
};

enum class Failure { kNone, kOpen, kFileHeader, kNotBmp, kInfoHeader, kFormat, kPalette };

// Reads everything up to the pixels. Header kinds other than the Windows
// information header and its later versions, compressed files, impossible
// sizes and palettes larger than the depth are refused as format failures.
Failure ReadHeaders(File& file, Headers* h) {
  if (!file.opened()) return Failure::kOpen;
  std::uint8_t file_header[14];
  if (!file.Read(file_header, sizeof file_header)) return Failure::kFileHeader;
  if (file_header[0] != 'B' || file_header[1] != 'M') return Failure::kNotBmp;
  h->pixel_offset = static_cast<std::uint32_t>(Get32(file_header + 10));

  std::uint8_t info[124];
  if (!file.Read(info, 4)) return Failure::kInfoHeader;
  const std::uint32_t info_size = static_cast<std::uint32_t>(Get32(info));
  if (info_size != 40 && info_size != 52 && info_size != 56 && info_size != 108 && info_size != 124)
    return Failure::kFormat;  // OS/2 headers and unknown kinds
  if (!file.Read(info + 4, info_size - 4)) return Failure::kInfoHeader;
  const std::int32_t width = Get32(info + 4), height = Get32(info + 8);
  h->bit_count = Get16(info + 14);
  const std::int32_t compression = Get32(info + 16);
  h->pels_per_metre = Get32(info + 24);
  const std::uint32_t colours_used = static_cast<std::uint32_t>(Get32(info + 32));
  if (compression != 0) return Failure::kFormat;
  if (width <= 0 || height == 0 || height == INT32_MIN) return Failure::kFormat;
  if (h->bit_count <= 0 || h->bit_count > 32) return Failure::kFormat;
  if (colours_used > (std::uint64_t{1} << h->bit_count)) return Failure::kFormat;
  h->width = width;
  h->top_down = height < 0;
  h->height = height < 0 ? -height : height;
  // The largest buffer a caller may make for it: 24-bit rows when a palette
  // is expanded to colour.
  const int widest = h->bit_count > 24 ? h->bit_count : 24;
  if (h->height > kMaxImageBytes / CBmpFile::RowSize(width, widest)) return Failure::kFormat;

  std::int64_t palette_end = 14 + static_cast<std::int64_t>(info_size);
  if (h->bit_count == 1 || h->bit_count == 4 || h->bit_count == 8) {
    h->palette_entries = colours_used ? static_cast<int>(colours_used) : 1 << h->bit_count;
    if (!file.Read(h->palette, static_cast<std::size_t>(4 * h->palette_entries))) return Failure::kPalette;
    palette_end += 4 * h->palette_entries;
  }
  // An offset of 0 or inside the headers cannot be where the pixels are:
  // writers that leave it unset mean right after the palette.
  if (h->pixel_offset < palette_end) h->pixel_offset = static_cast<std::uint32_t>(palette_end);
  return Failure::kNone;
}

int ReportedBitCount(const Headers& h) {
  if (h.bit_count == 4 && !CBmpFile::IsGrey16Palette(h.palette, h.palette_entries)) return 24;
  if (h.bit_count == 8 && !CBmpFile::IsGrey256Palette(h.palette, h.palette_entries)) return 24;
  return h.bit_count;
}

// Pels per metre back to dots per inch, so that a multiple of 10 dpi written
// by us reads back exactly (200 -> 7874 -> 200).
std::int32_t Resolution(std::int32_t pels_per_metre) {
  if (pels_per_metre <= 0) return 0;
  const std::int64_t d = static_cast<std::int64_t>(pels_per_metre) * 254 / 10000;
  const std::int64_t r = (d + 9) / 10;
  return static_cast<std::int32_t>(r * 100000 / 254 == pels_per_metre ? 10 * r : d);
}

int Report(const char* message, int result) {
  std::fputs(message, stdout);
  return result;
}

}  // namespace

int CBmpFile::ReadInfo(const char* path, BmpInfo* info) {
  File file(path);
  Headers h;
  switch (ReadHeaders(file, &h)) {
    case Failure::kOpen:
      return Report(kOpenFailed, -1);
    case Failure::kFileHeader:
      return Report(kReadFailed, -3);
    case Failure::kNotBmp:
      return Report(kNotBmp, -3);
    case Failure::kInfoHeader:
    case Failure::kPalette:
      return Report(kReadFailed, -2);
    case Failure::kFormat:
      return -3;
    case Failure::kNone:
      break;
  }
  info->width = h.width;
  info->height = h.height;
  info->bit_count = ReportedBitCount(h);
  info->resolution = Resolution(h.pels_per_metre);
  info->height_again = h.height;
  return file.Close() ? 0 : -1;
}

int CBmpFile::ReadImage(const char* path, std::uint8_t* buffer, const BmpInfo& made_for, int* width,
                        int* height) {
  File file(path);
  Headers h;
  switch (ReadHeaders(file, &h)) {
    case Failure::kOpen:
      return Report(kOpenFailed, -1);
    case Failure::kFileHeader:
    case Failure::kInfoHeader:
      return Report(kReadFailed, -3);
    case Failure::kNotBmp:
      return Report(kNotBmp, -3);
    case Failure::kPalette:
      return Report(kReadFailed, -2);
    case Failure::kFormat:
      return -3;
    case Failure::kNone:
      break;
  }
  const int bits = ReportedBitCount(h);
  if (!buffer || h.width != made_for.width || h.height != made_for.height || bits != made_for.bit_count)
    return -3;  // not the image the caller's buffer was made for
  // Other depths are not turned into rows (the page loader refuses them).
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24) {
    *width = h.width;
    *height = h.height;
    return file.Close() ? 0 : -2;
  }

  const std::int64_t file_row = RowSize(h.width, h.bit_count);
  const std::int64_t buffer_row = RowSize(h.width, bits);
  std::vector<std::uint8_t> row;
  row.resize(static_cast<std::size_t>(file_row));
  if (!file.Seek(h.pixel_offset)) return Report(kReadFailed, -2);
  const bool copy_bilevel = h.palette[0] != 0;  // entry 0 white: bit 1 is black already
  for (std::int32_t i = 0; i < h.height; ++i) {
    if (!file.Read(row.data(), static_cast<std::size_t>(file_row))) return Report(kReadFailed, -2);
    const std::int32_t y = h.top_down ? i : h.height - 1 - i;
    std::uint8_t* target = buffer + y * buffer_row;
    if (h.bit_count == 1) {
      if (copy_bilevel)
        std::memcpy(target, row.data(), static_cast<std::size_t>(file_row));
      else {
        std::memset(target, 0, static_cast<std::size_t>(buffer_row));
        InvertBits(target, row.data(), h.width);
      }
      if (h.width % 8)
        target[h.width / 8] &= static_cast<std::uint8_t>(0xFF00 >> (h.width % 8));  // padding bits white
    } else if (bits == h.bit_count) {
      std::memcpy(target, row.data(), static_cast<std::size_t>(file_row));
    } else {
      std::memset(target, 0, static_cast<std::size_t>(buffer_row));
      PaletteToRgb(target, row.data(), h.width, h.bit_count, h.palette);
    }
  }
  *width = h.width;
  *height = h.height;
  return file.Close() ? 0 : -2;
}
