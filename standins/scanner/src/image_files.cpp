/*
 * Reads netpbm (P1 to P6) and PNG files into rasters of 8-bit samples, reads just the size and
 * kind of an image, and writes rasters as netpbm. The format is chosen by the first bytes, never
 * by the file name: what lacks the PNG signature goes to the netpbm reader. Dimensions are checked
 * before any sample buffer is allocated. Failures return false with a reason in `error`.
 */
#include "image_files.h"

#include <png.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>

namespace kdx {

namespace {

// The largest image file read whole into memory.
constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{1} << 30;

// An empty file succeeds with empty `bytes`; the netpbm header check then refuses it.
bool readWholeFile(const std::string& path, std::string& bytes, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path;
    return false;
  }
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  // tellg gives -1 when the seek failed, so the sign is tested before the cast to an unsigned
  // type.
  if (size < 0 || static_cast<std::uintmax_t>(size) > kMaxFileBytes) {
    error = "file too large or unreadable: " + path;
    return false;
  }
  in.seekg(0);
  bytes.resize(static_cast<std::size_t>(size));
  if (size > 0 && !in.read(bytes.data(), size)) {
    error = "cannot read " + path;
    return false;
  }
  return true;
}

// Walks the bytes with one position, pos_, which header() leaves at the first sample and decode()
// carries on from. It only refers to the caller's string, which must outlive the reader.
class PnmReader {
 public:
  explicit PnmReader(const std::string& bytes) : bytes_(bytes) {}

  // The header up to the first sample.
  bool header(ImageInfo& info, std::string& error) {
    if (bytes_.size() < 2 || bytes_[0] != 'P' || bytes_[1] < '1' || bytes_[1] > '6') {
      error = "not a netpbm image";
      return false;
    }
    format_ = bytes_[1] - '0';
    pos_ = 2;
    std::int64_t width = 0, height = 0;
    // Bitmaps have no maxval in their header, so theirs stays 1.
    maxval_ = 1;
    if (!number(width) || !number(height)) return fail(error, "bad header");
    const bool bitmap = format_ == 1 || format_ == 4;
    if (!bitmap && !number(maxval_)) return fail(error, "bad header");
    if (!imageSizeAllowed(width, height)) return fail(error, "image size not allowed");
    // The lower bound also protects the division by maxval in decode().
    if (maxval_ < 1 || maxval_ > 65535) return fail(error, "bad maxval");
    if (format_ > 3) {
      // Exactly one whitespace byte separates the header from raw samples.
      if (pos_ >= bytes_.size() || !std::isspace(static_cast<unsigned char>(bytes_[pos_])))
        return fail(error, "bad header");
      ++pos_;
    }
    info = ImageInfo{static_cast<int>(width), static_cast<int>(height),
                     (format_ == 3 || format_ == 6) ? 3 : 1, bitmap};
    return true;
  }

  bool decode(Raster& out, std::string& error) {
    ImageInfo info;
    if (!header(info, error)) return false;
    const int format = format_;
    const std::int64_t width = info.width, height = info.height, maxval = maxval_;
    const bool plain = format <= 3;
    out = Raster{};
    out.width = info.width;
    out.height = info.height;
    out.channels = info.channels;
    out.bilevel = info.bilevel;
    const std::size_t count = static_cast<std::size_t>(width * height * out.channels);
    if (format == 4) {
      // Raw bitmap rows are padded to whole bytes: a width of 10 takes 2 bytes a row.
      const std::size_t rowBytes = static_cast<std::size_t>((width + 7) / 8);
      if (bytes_.size() - pos_ < rowBytes * static_cast<std::size_t>(height))
        return fail(error, "truncated image");
      out.samples.resize(count);
      for (int y = 0; y < out.height; ++y) {
        const auto* src = reinterpret_cast<const unsigned char*>(bytes_.data() + pos_ + rowBytes * y);
        // The leftmost pixel is the highest bit, and a set bit is black. For x = 10 this tests
        // 0x20 in the second byte of the row.
        for (int x = 0; x < out.width; ++x) out.row(y)[x] = (src[x / 8] & (0x80 >> (x % 8))) ? 0 : 255;
      }
      return true;
    }
    const int sampleBytes = maxval > 255 ? 2 : 1;
    // This check covers all raw samples at once, which is why the loop below reads bytes_ without
    // looking at the end.
    if (!plain && bytes_.size() - pos_ < count * sampleBytes) return fail(error, "truncated image");
    // A plain sample takes at least one byte of the file: a header alone must
    // not make us allocate what its samples would fill.
    if (plain && bytes_.size() - pos_ < count) return fail(error, "truncated image");
    out.samples.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
      std::int64_t v = 0;
      if (format == 1) {
        if (!bit(v)) return fail(error, "truncated image");
        out.samples[i] = v ? 0 : 255;
        continue;
      }
      if (plain) {
        if (!number(v) || v > maxval) return fail(error, "bad sample");
      } else if (sampleBytes == 2) {
        // Two-byte samples have the high byte first: 0x01 0x02 is 258.
        v = (static_cast<unsigned char>(bytes_[pos_]) << 8) | static_cast<unsigned char>(bytes_[pos_ + 1]);
        pos_ += 2;
        if (v > maxval) return fail(error, "bad sample");
      } else {
        v = static_cast<unsigned char>(bytes_[pos_++]);
        // A sample above maxval would scale past 255 and wrap in the cast to eight bits.
        if (v > maxval) return fail(error, "bad sample");
      }
      // Scales 0..maxval to 0..255, with half of maxval added to round to the nearest: 50 of 100
      // becomes 12800 / 100 = 128.
      out.samples[i] = static_cast<std::uint8_t>((v * 255 + maxval / 2) / maxval);
    }
    return true;
  }

 private:
  static bool fail(std::string& error, const char* why) {
    error = why;
    return false;
  }

  // A comment is skipped up to its line end, which the next pass takes as white space, so several
  // comment lines in a row work.
  void skipSpaceAndComments() {
    while (pos_ < bytes_.size()) {
      const char c = bytes_[pos_];
      if (c == '#') {
        while (pos_ < bytes_.size() && bytes_[pos_] != '\n') ++pos_;
      } else if (std::isspace(static_cast<unsigned char>(c))) {
        ++pos_;
      } else {
        break;
      }
    }
  }

  // Stops at the first character that is not a digit and leaves it unread; header() relies on this
  // to find the one whitespace byte before raw samples.
  bool number(std::int64_t& value) {
    skipSpaceAndComments();
    value = 0;
    std::size_t digits = 0;
    while (pos_ < bytes_.size() && std::isdigit(static_cast<unsigned char>(bytes_[pos_]))) {
      // Tested before multiplying, so the value stays below about ten billion and cannot overflow.
      // That is a guard, not a range check: callers still apply their own limits.
      if (value > 1000000000) return false;
      value = value * 10 + (bytes_[pos_++] - '0');
      ++digits;
    }
    // Tells a real 0 from no number at all.
    return digits > 0;
  }

  // A plain bitmap's samples need no separators: "0110" is four pixels.
  bool bit(std::int64_t& value) {
    skipSpaceAndComments();
    if (pos_ >= bytes_.size() || (bytes_[pos_] != '0' && bytes_[pos_] != '1')) return false;
    value = bytes_[pos_++] - '0';
    return true;
  }

  const std::string& bytes_;
  std::size_t pos_ = 0;
  int format_ = 0;
  std::int64_t maxval_ = 1;
};

bool decodePng(const std::string& bytes, Raster& out, std::string& error) {
  png_image image{};
  // libpng refuses the image structure unless the version is set before reading begins.
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    error = std::string("bad PNG: ") + image.message;
    return false;
  }
  const bool colour = (image.format & PNG_FORMAT_FLAG_COLOR) != 0;
  // Asking for plain RGB or grey makes libpng convert palettes, 16-bit samples and alpha, so the
  // buffer is always 8 bits a sample with 3 or 1 channels.
  image.format = colour ? PNG_FORMAT_RGB : PNG_FORMAT_GRAY;
  if (!imageSizeAllowed(image.width, image.height)) {
    // Once reading has begun, leaving before png_image_finish_read means freeing libpng's state by
    // hand; a successful finish frees it itself.
    png_image_free(&image);
    error = "image size not allowed";
    return false;
  }
  out = Raster{};
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.channels = colour ? 3 : 1;
  out.samples.resize(static_cast<std::size_t>(out.width) * out.height * out.channels);
  // Transparent pixels are laid on white paper.
  png_color white{255, 255, 255};
  // A row stride of 0 means rows packed without gaps, which is how `samples` was sized.
  if (!png_image_finish_read(&image, &white, out.samples.data(), 0, nullptr)) {
    error = std::string("bad PNG: ") + image.message;
    png_image_free(&image);
    return false;
  }
  return true;
}

}  // namespace

// For a PNG the bytes read here only identify the format; libpng then opens the file again by its
// path. `out` is filled in only on success.
bool readImageInfo(const std::string& path, ImageInfo& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path;
    return false;
  }
  // A header with its comments fits in this much; the samples are not read.
  std::string head(65536, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  // Cut to what was really read, so a short file is not judged by the zeros that filled the rest.
  head.resize(static_cast<std::size_t>(in.gcount()));
  bool ok = false;
  if (head.size() >= 8 && head.compare(0, 4, "\x89PNG") == 0) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ok = png_image_begin_read_from_file(&image, path.c_str()) != 0;
    if (!ok) {
      error = std::string("bad PNG: ") + image.message;
    } else if (!imageSizeAllowed(image.width, image.height)) {
      error = "image size not allowed";
      ok = false;
    } else {
      const bool colour = (image.format & PNG_FORMAT_FLAG_COLOR) != 0;
      out = ImageInfo{static_cast<int>(image.width), static_cast<int>(image.height), colour ? 3 : 1, false};
    }
    // Needed on success too, because the pixels are never read here and so nothing else ends the
    // read.
    png_image_free(&image);
  } else {
    ok = PnmReader(head).header(out, error);
  }
  if (!ok) error = path + ": " + error;
  return ok;
}

// For bytes already in memory; the error text therefore names no path.
bool decodePnm(const std::string& bytes, Raster& out, std::string& error) {
  return PnmReader(bytes).decode(out, error);
}

bool readImageFile(const std::string& path, Raster& out, std::string& error) {
  std::string bytes;
  if (!readWholeFile(path, bytes, error)) return false;
  const bool ok = (bytes.size() >= 8 && bytes.compare(0, 4, "\x89PNG") == 0) ? decodePng(bytes, out, error)
                                                                             : decodePnm(bytes, out, error);
  if (!ok) error = path + ": " + error;
  return ok;
}

// Replaces an existing file. A bilevel raster is packed as P4 whatever its channel count says; the
// others are written as they lie in memory, with 255 as maxval.
bool writePnmFile(const std::string& path, const Raster& raster, std::string& error) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) {
    error = "cannot create " + path;
    return false;
  }
  const char* magic = raster.bilevel ? "P4" : raster.channels == 3 ? "P6" : "P5";
  file << magic << '\n' << raster.width << ' ' << raster.height << '\n';
  if (!raster.bilevel) file << "255\n";
  if (raster.bilevel) {
    std::string row(static_cast<std::size_t>((raster.width + 7) / 8), '\0');
    for (int y = 0; y < raster.height; ++y) {
      // Pixels are only ever added with OR, so bits left from the row before would print as black;
      // clearing also keeps the padding bits zero.
      std::fill(row.begin(), row.end(), '\0');
      for (int x = 0; x < raster.width; ++x)
        if (raster.row(y)[x] < 128) row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
      file.write(row.data(), static_cast<std::streamsize>(row.size()));
    }
  } else {
    file.write(reinterpret_cast<const char*>(raster.samples.data()),
               static_cast<std::streamsize>(raster.samples.size()));
  }
  // Closing flushes what the stream still buffers, so a full disk shows up in the check that
  // follows.
  file.close();
  if (!file) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace kdx
