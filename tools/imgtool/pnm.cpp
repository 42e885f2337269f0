/*
 * Converts binary PNM streams to padded pixel buffers and back, and supplies the memory those
 * buffers live in. Both readers start with ReadPnmHeader, which leaves the stream on the first
 * data byte: ReadPnm reads on from there, while LoadedPbm::Load takes that position as an offset
 * into the loaded file. Writing puts a text header into the stream, then sends the rows either
 * through the stream one by one or straight to its descriptor. The direct way has to flush the
 * stream first, or the header would land after the pixels.
 */
#include "tools/imgtool/pnm.h"

#include <sys/mman.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <limits>
#include <new>

#include "image/tiff/tiff_file.h"

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Rounds up to whole huge pages, 3 MiB to 4 MiB for example. Mapping and unmapping both use it, so
// their lengths agree.
std::size_t MappedSize(std::size_t bytes) {
  return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

}  // namespace

void* AllocatePageBuffer(std::size_t bytes) {
  // From half a huge page up, one huge page is cheaper than the faults of
  // the small pages it replaces.
  if (bytes < kHugePage / 2) {
    // malloc(0) may return null, which would look like a failure, so one byte is asked for
    // instead.
    if (void* block = std::malloc(bytes ? bytes : 1)) return block;
    throw std::bad_alloc();
  }
  void* block = mmap(nullptr, MappedSize(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block == MAP_FAILED) throw std::bad_alloc();
  // Only a hint: the result is ignored because the mapping works with small pages as well.
  madvise(block, MappedSize(bytes), MADV_HUGEPAGE);
  return block;
}

// `bytes` must be the count given to AllocatePageBuffer, since it alone decides between free and
// munmap.
void FreePageBuffer(void* block, std::size_t bytes) {
  if (bytes < kHugePage / 2) {
    std::free(block);
  } else {
    munmap(block, MappedSize(bytes));
  }
}

namespace {

// Skips blanks and comments; false at the end of the input.
bool SkipSpace(std::FILE* in) {
  for (;;) {
    const int c = std::fgetc(in);
    if (c == EOF) return false;
    if (c == '#') {
      int d;
      while ((d = std::fgetc(in)) != EOF && d != '\n') {
      }
      continue;
    }
    if (!std::isspace(c)) {
      // The first character that matters goes back to the stream for the caller to read.
      std::ungetc(c, in);
      return true;
    }
  }
}

bool ReadNumber(std::FILE* in, std::int64_t* value) {
  if (!SkipSpace(in)) return false;
  std::int64_t v = 0;
  int digits = 0;
  int c;
  while ((c = std::fgetc(in)) != EOF && std::isdigit(c)) {
    v = v * 10 + (c - '0');
    // Checked after each digit, so `v` is still small enough for the next multiplication however
    // long the number is.
    if (v > std::numeric_limits<std::int32_t>::max()) return false;
    ++digits;
  }
  // The character after the number stays in the stream; ReadPnmHeader relies on this to find the
  // single separator before the data.
  if (c != EOF) std::ungetc(c, in);
  *value = v;
  return digits > 0;
}

bool Fail(std::string* error, const char* text) {
  *error = text;
  return false;
}

}  // namespace

bool ReadPnmHeader(std::FILE* in, PnmHeader* header, std::string* error) {
  char magic[2];
  if (std::fread(magic, 1, 2, in) != 2 || magic[0] != 'P' || magic[1] < '4' || magic[1] > '6') {
    return Fail(error, "not a binary PBM, PGM or PPM file");
  }
  // Filled locally, so *header changes only on success. PBM has no maximum in its header and keeps
  // the default of 1.
  PnmHeader h;
  h.kind = magic[1];
  if (!ReadNumber(in, &h.width) || !ReadNumber(in, &h.height) ||
      (h.kind != '4' && !ReadNumber(in, &h.maxval))) {
    return Fail(error, "bad PNM header");
  }
  // A maximum of 0 must stop here, because ReadPnm divides by it.
  if (h.width < 1 || h.height < 1 || h.maxval < 1) return Fail(error, "bad PNM size");
  if (h.maxval > 255) return Fail(error, "16-bit PNM is not supported");
  // Takes exactly one separator byte. Skipping more white space could swallow pixels, as a data
  // byte may have the value of a blank.
  if (std::fgetc(in) == EOF) return Fail(error, "PNM header without data");
  *header = h;
  return true;
}

bool LoadedPbm::Load(const std::string& path) {
  if (!file_.Load(path)) return false;
  // The header is read as from a file, over its first bytes.
  PnmHeader header;
  std::string error;
  // The stream is opened for reading only, so the const_cast leads to no write.
  std::FILE* head =
      fmemopen(const_cast<std::uint8_t*>(file_.data()), std::min<std::size_t>(file_.size(), 4096), "rb");
  const bool read = head && ReadPnmHeader(head, &header, &error) && header.kind == '4';
  const long data = read ? std::ftell(head) : -1;
  if (head) std::fclose(head);
  const std::int64_t row = (header.width + 7) / 8;
  // The rows must all be present after the header: 10 x 3 pixels need 2 * 3 = 6 bytes. The public
  // fields are set only once this holds.
  if (data < 0 || header.width > std::numeric_limits<std::int32_t>::max() ||
      header.height > std::numeric_limits<std::int32_t>::max() ||
      row * header.height > static_cast<std::int64_t>(file_.size()) - data) {
    return false;
  }
  width = static_cast<std::int32_t>(header.width);
  height = static_cast<std::int32_t>(header.height);
  stride = row;
  // Points into the bytes `file_` holds, not at a copy.
  top = file_.data() + data;
  return true;
}

bool ReadPnm(std::FILE* in, BufferImage* image, std::string* error) {
  PnmHeader header;
  if (!ReadPnmHeader(in, &header, error)) return false;
  const char kind = header.kind;
  const std::int64_t width = header.width, height = header.height, maxval = header.maxval;

  int bits = kind == '4' ? 1 : kind == '6' ? 24 : maxval <= 15 ? 4 : 8;
  const std::int64_t stride = TiffRowStride(width, bits);
  if (stride * height > (std::int64_t{1} << 32)) return Fail(error, "image too large");
  image->width = static_cast<std::int32_t>(width);
  image->height = static_cast<std::int32_t>(height);
  image->bits_per_pixel = bits;
  image->stride = stride;
  // Every byte of the buffer is written below: the pixels, then the padding.
  image->pixels.resize(static_cast<std::size_t>(stride * height));

  const int target_max = bits == 4 ? 15 : 255;
  const std::size_t samples = kind == '6' ? 3 : 1;
  // A PGM file spends a byte on each sample even where the buffer packs two: at width 3 and
  // maximum 15 a file row is 3 bytes, `used` is 2 and `stride` 4.
  const std::size_t file_row =
      kind == '4' ? static_cast<std::size_t>((width + 7) / 8) : static_cast<std::size_t>(width) * samples;
  const std::size_t used = static_cast<std::size_t>((width * bits + 7) / 8);
  std::uint8_t* const pixels = image->pixels.data();
  // Holds when rows need neither conversion nor padding, as in a PBM 32 pixels wide: 4 bytes in
  // both layouts.
  if ((bits == 1 || (bits == 8 && maxval == 255)) && file_row == static_cast<std::size_t>(stride)) {
    // The file's rows are the buffer's rows: one read.
    if (std::fread(pixels, 1, image->pixels.size(), in) != image->pixels.size()) {
      return Fail(error, "PNM data cut short");
    }
    return true;
  }
  std::vector<std::uint8_t> row(file_row);
  for (std::int64_t y = 0; y < height; ++y) {
    std::uint8_t* out = pixels + y * stride;
    std::fill(out + used, out + stride, 0);
    if (bits == 1 || (bits == 8 && maxval == 255)) {
      if (std::fread(out, 1, file_row, in) != file_row) return Fail(error, "PNM data cut short");
      continue;
    }
    if (std::fread(row.data(), 1, file_row, in) != file_row) return Fail(error, "PNM data cut short");
    if (bits == 24 && maxval == 255) {
      for (std::size_t x = 0; x < static_cast<std::size_t>(width); ++x) {
        out[3 * x] = row[3 * x + 2];  // red, green, blue to blue, green, red
        out[3 * x + 1] = row[3 * x + 1];
        out[3 * x + 2] = row[3 * x];
      }
      continue;
    }
    // The nibbles are ORed in below, and resize did not clear them.
    if (bits == 4) std::fill(out, out + used, 0);
    for (std::size_t x = 0; x < static_cast<std::size_t>(width); ++x) {
      for (std::size_t s = 0; s < samples; ++s) {
        const int v = row[x * samples + s];
        // Samples above the maximum are clamped to it, and half the maximum is added to round to
        // nearest: 25 of 100 gives (25 * 255 + 50) / 100 = 64.
        const auto scaled =
            static_cast<std::uint8_t>((std::min<std::int64_t>(v, maxval) * target_max + maxval / 2) / maxval);
        if (bits == 4) {
          out[x / 2] |= static_cast<std::uint8_t>(x % 2 ? scaled : scaled << 4);
        } else if (bits == 8) {
          out[x] = scaled;
        } else {
          out[3 * x + 2 - s] = scaled;  // red, green, blue to blue, green, red
        }
      }
    }
  }
  return true;
}

bool WritePnmRows(std::FILE* out, const PnmRows& image) {
  const std::size_t width = static_cast<std::size_t>(image.width);
  // An unsupported depth returns before anything is written.
  switch (image.bits_per_pixel) {
    case 1:
      std::fprintf(out, "P4\n%d %d\n", image.width, image.height);
      break;
    case 4:
      std::fprintf(out, "P5\n%d %d\n15\n", image.width, image.height);
      break;
    case 8:
      std::fprintf(out, "P5\n%d %d\n255\n", image.width, image.height);
      break;
    case 24:
      std::fprintf(out, "P6\n%d %d\n255\n", image.width, image.height);
      break;
    default:
      return false;
  }
  const std::size_t used = (width * static_cast<std::size_t>(image.bits_per_pixel) + 7) / 8;
  // A 1 bit row of 10 pixels leaves 6 spare bits in its last byte. They must be cleared, so such
  // rows take the copying loop below.
  const bool whole_bytes = (width * static_cast<std::size_t>(image.bits_per_pixel)) % 8 == 0;
  if ((image.bits_per_pixel == 1 || image.bits_per_pixel == 8) && whole_bytes) {
    // The buffer's rows are the file's rows: written from where they lie,
    // not copied through the stream's buffer.
    if (used == static_cast<std::size_t>(image.stride)) {
      iovec all{const_cast<std::uint8_t*>(image.top), used * static_cast<std::size_t>(image.height)};
      return WritePartsDirect(out, &all, 1);
    }
    return WriteRowsDirect(out, image.top, static_cast<std::size_t>(image.stride), used,
                           static_cast<std::size_t>(image.height));
  }
  std::vector<std::uint8_t> row;
  for (std::int32_t y = 0; y < image.height; ++y) {
    const std::uint8_t* in = image.top + y * image.stride;
    switch (image.bits_per_pixel) {
      case 1:
        // At width 10 the last byte is masked with 0xC0, which keeps its top two bits. The masking
        // is done on this copy, as the source is const.
        row.assign(in, in + (width + 7) / 8);
        // Bits past the width are not the image's: PBM wants them 0.
        if (width % 8) row.back() &= static_cast<std::uint8_t>(0xFF << (8 - width % 8));
        break;
      case 4:
        row.resize(width);
        for (std::size_t x = 0; x < width; ++x) row[x] = x % 2 ? in[x / 2] & 0x0F : in[x / 2] >> 4;
        break;
      case 8:
        row.assign(in, in + width);
        break;
      default:
        row.resize(3 * width);
        for (std::size_t x = 0; x < width; ++x) {
          row[3 * x] = in[3 * x + 2];
          row[3 * x + 1] = in[3 * x + 1];
          row[3 * x + 2] = in[3 * x];
        }
        break;
    }
    // Bytes may still sit in the stream's buffer, so a late failure shows only when the caller
    // flushes or closes.
    if (std::fwrite(row.data(), 1, row.size(), out) != row.size()) return false;
  }
  return true;
}

bool WritePartsDirect(std::FILE* out, iovec* parts, std::size_t count) {
  const int fd = fileno(out);
  if (fd < 0) {  // a stream in memory: through the stream after all
    for (std::size_t i = 0; i < count; ++i)
      if (std::fwrite(parts[i].iov_base, 1, parts[i].iov_len, out) != parts[i].iov_len) return false;
    return true;
  }
  if (std::fflush(out) != 0) return false;
  // A short write (a signal, a full pipe given back early) goes on from where
  // it stopped.
  while (count > 0) {
    const ssize_t wrote = writev(fd, parts, static_cast<int>(std::min<std::size_t>(count, IOV_MAX)));
    if (wrote < 0 && errno == EINTR) continue;
    // Zero counts as failure too; going on would repeat the same call without progress.
    if (wrote <= 0) return false;
    std::size_t rest = static_cast<std::size_t>(wrote);
    // Drops the parts written whole, then moves into the one cut short: 250 bytes of three 100
    // byte parts leave the third with its last 50.
    while (count > 0 && rest >= parts->iov_len) {
      rest -= parts->iov_len;
      ++parts;
      --count;
    }
    if (count > 0) {
      parts->iov_base = static_cast<std::uint8_t*>(parts->iov_base) + rest;
      parts->iov_len -= rest;
    }
  }
  return true;
}

bool WriteRowsDirect(std::FILE* out, const std::uint8_t* first, std::size_t stride, std::size_t row_bytes,
                     std::size_t count) {
  constexpr std::size_t kRowsPerWrite = 512;  // within every system's IOV_MAX
  iovec rows[kRowsPerWrite];
  // 1200 rows go out as 512, 512 and 176. The parts are filled anew for each batch because
  // WritePartsDirect alters them.
  for (std::size_t done = 0; done < count;) {
    const std::size_t n = std::min(kRowsPerWrite, count - done);
    for (std::size_t i = 0; i < n; ++i)
      rows[i] = {const_cast<std::uint8_t*>(first + (done + i) * stride), row_bytes};
    if (!WritePartsDirect(out, rows, n)) return false;
    done += n;
  }
  return true;
}

// Passes a view of the pixels, so nothing is copied here.
bool WritePnm(std::FILE* out, const BufferImage& image) {
  return WritePnmRows(out,
                      {image.width, image.height, image.bits_per_pixel, image.stride, image.pixels.data()});
}
