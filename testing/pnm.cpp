/*
 * Converts between PNM bytes and images of one byte a sample. Parsing reads the header with
 * HeaderReader, checks its fields and the raster's length together, and only then allocates. Kind
 * 4 passes through PbmFromRows and PbmRows, which unpack and pack eight pixels a byte; kinds 5 and
 * 6 are copied unchanged. A parse that fails gives the empty image, which callers detect with
 * ok().
 */
#include "testing/pnm.h"

#include "testing/files.h"

#include <cctype>
#include <optional>

namespace test_support {

namespace {

// The header's fields: whitespace and comments ("#" to the end of a line)
// between them, one whitespace byte after the last.
class HeaderReader {
 public:
  // Holds a view, not a copy: the bytes must outlive the reader.
  explicit HeaderReader(std::string_view bytes) : bytes_(bytes) {}

  // Leaves at_ just after the digits, where the next Number or RasterStart carries on, so the
  // calls must follow the order of the header's fields.
  std::optional<int> Number() {
    SkipSpaceAndComments();
    long value = 0;
    std::size_t digits = 0;
    // Nine digits, at most 999999999, fit an int; a tenth makes the check below refuse the number
    // instead of splitting it in two.
    while (at_ < bytes_.size() && std::isdigit(static_cast<unsigned char>(bytes_[at_])) && digits < 9) {
      value = value * 10 + (bytes_[at_++] - '0');
      ++digits;
    }
    if (digits == 0 || (at_ < bytes_.size() && std::isdigit(static_cast<unsigned char>(bytes_[at_])))) {
      return std::nullopt;
    }
    return static_cast<int>(value);
  }
  // The one whitespace byte that ends the header; where the raster starts.
  std::optional<std::size_t> RasterStart() {
    // Exactly one byte is passed over, since the raster's own first byte may have the value of a
    // space or a "#".
    if (at_ >= bytes_.size() || !std::isspace(static_cast<unsigned char>(bytes_[at_]))) return std::nullopt;
    return at_ + 1;
  }

 private:
  void SkipSpaceAndComments() {
    while (at_ < bytes_.size()) {
      if (bytes_[at_] == '#') {
        while (at_ < bytes_.size() && bytes_[at_] != '\n') ++at_;
      } else if (std::isspace(static_cast<unsigned char>(bytes_[at_]))) {
        ++at_;
      } else {
        break;
      }
    }
  }

  std::string_view bytes_;
  // Starts after the two magic bytes, which ParsePnm has already checked.
  std::size_t at_ = 2;
};

// Rounds up to whole bytes: a width of 9 takes (9 + 7) / 8 = 2.
std::size_t PbmStride(int width) {
  return (static_cast<std::size_t>(width) + 7) / 8;
}

}  // namespace

PnmImage MakePnm(int kind, int width, int height, int maxval) {
  PnmImage image;
  image.kind = kind;
  image.width = width;
  image.height = height;
  // PBM has no maxval field, so the argument is ignored for kind 4.
  image.maxval = kind == 4 ? 1 : maxval;
  image.samples.assign(static_cast<std::size_t>(width) * height * image.channels(), 0);
  return image;
}

PnmImage ParsePnm(std::string_view bytes) {
  if (bytes.size() < 2 || bytes[0] != 'P' || bytes[1] < '4' || bytes[1] > '6') return {};
  const int kind = bytes[1] - '0';
  HeaderReader header(bytes);
  // A field that fails does not stop the later reads; they stay within the bytes, and all results
  // are judged together below.
  const std::optional<int> width = header.Number();
  const std::optional<int> height = header.Number();
  const std::optional<int> maxval = kind == 4 ? std::optional<int>(1) : header.Number();
  const std::optional<std::size_t> start = header.RasterStart();
  if (!width || !height || !maxval || !start || *width <= 0 || *height <= 0 || *maxval <= 0 ||
      *maxval > 255) {
    return {};
  }
  // The raster's size is checked before anything is allocated for it.
  const std::string_view raster = bytes.substr(*start);
  // Computed in 64 bits: with nine-digit fields the largest product is about 3 * 10^18, which
  // still fits.
  const std::uint64_t row_bytes = kind == 4   ? PbmStride(*width)
                                  : kind == 6 ? 3ull * static_cast<std::uint64_t>(*width)
                                              : static_cast<std::uint64_t>(*width);
  if (raster.size() < row_bytes * static_cast<std::uint64_t>(*height)) return {};
  if (kind == 4) {
    return PbmFromRows(reinterpret_cast<const std::uint8_t*>(raster.data()), row_bytes, *width, *height);
  }
  PnmImage image = MakePnm(kind, *width, *height, *maxval);
  // MakePnm has set the sample count, so bytes after the last row are left out.
  image.samples.assign(raster.begin(), raster.begin() + static_cast<std::ptrdiff_t>(image.samples.size()));
  return image;
}

PnmImage ReadPnmFile(const std::filesystem::path& path) {
  return ParsePnm(ReadFileText(path));
}

std::string FormatPnm(const PnmImage& image) {
  std::string text = "P";
  text += std::to_string(image.kind);
  text += '\n';
  text += std::to_string(image.width);
  text += ' ';
  text += std::to_string(image.height);
  text += '\n';
  if (image.kind == 4) {
    const std::vector<std::uint8_t> rows = PbmRows(image);
    return text.append(rows.begin(), rows.end());
  }
  text += std::to_string(image.maxval);
  text += '\n';
  return text.append(image.samples.begin(), image.samples.end());
}

bool WritePnmFile(const std::filesystem::path& path, const PnmImage& image) {
  return WriteFileText(path, FormatPnm(image));
}

PnmImage PbmFromRows(const std::uint8_t* rows, std::size_t stride, int width, int height) {
  PnmImage image = MakePnm(4, width, height);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = rows + static_cast<std::size_t>(y) * stride;
    for (int x = 0; x < width; ++x) {
      // Pixel 10 is in byte 1, shifted down by 7 - 2 = 5.
      image.samples[static_cast<std::size_t>(y) * width + x] = (row[x / 8] >> (7 - x % 8)) & 1;
    }
  }
  return image;
}

std::vector<std::uint8_t> PbmRows(const PnmImage& image) {
  const std::size_t stride = PbmStride(image.width);
  std::vector<std::uint8_t> rows(stride * static_cast<std::size_t>(image.height), 0);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      // The reverse of PbmFromRows: pixel 10 sets 0x80 >> 2 = 0x20 in byte 1, and any nonzero
      // sample counts as black.
      if (image.At(x, y)) rows[y * stride + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
  }
  return rows;
}

}  // namespace test_support
