// imgtool faxdecode and faxencode: the fax codec over every page of a
// multi-page TIFF file, page by page as the program reads and writes them.
// They let the codec be timed against libtiff on the same files.
#include <sys/uio.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "image/fax/fax_bit_order.h"
#include "image/fax/fax_encoder.h"
#include "image/fax/fax_strip.h"
#include "image/tiff/tiff_tags.h"
#include "tools/imgtool/command_registry.h"
#include "tools/imgtool/input_bytes.h"
#include "tools/imgtool/pnm.h"

namespace {

// Where a page's strips are, from its IFD.
struct StripPage {
  std::uint32_t width = 0, height = 0, compression = 1, photometric = 0, bits = 1;
  std::uint32_t rows_per_strip = 0xFFFFFFFF;
  std::vector<std::uint32_t> offsets, counts;
};

std::uint32_t Le(const std::uint8_t* p, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

// The `n` bytes of the file at `at`, or null when the file ends first.
const std::uint8_t* At(const InputBytes& file, std::uint64_t at, std::uint64_t n) {
  return at <= file.size() && n <= file.size() - at ? file.data() + at : nullptr;
}

// The values of one entry: SHORT or LONG, inline or at their offset.
bool EntryValues(const InputBytes& file, const std::uint8_t* entry, std::vector<std::uint32_t>& values) {
  const std::uint32_t type = Le(entry + 2, 2), count = Le(entry + 4, 4);
  const int size = type == kTiffTypeShort ? 2 : type == kTiffTypeLong ? 4 : 0;
  if (size == 0 || count == 0 || count > (1u << 20)) return false;
  const std::uint64_t bytes = std::uint64_t{count} * size;
  const std::uint8_t* raw = bytes <= 4 ? entry + 8 : At(file, Le(entry + 8, 4), bytes);
  if (!raw) return false;
  values.resize(count);
  for (std::uint32_t i = 0; i < count; ++i) values[i] = Le(raw + i * size, size);
  return true;
}

// Every page of a little-endian TIFF file.
bool ReadPages(const InputBytes& file, std::vector<StripPage>& pages) {
  const std::uint8_t* header = At(file, 0, 8);
  if (!header || header[0] != 'I' || header[1] != 'I' || Le(header + 2, 2) != 42) return false;
  std::set<std::uint32_t> seen;  // a cyclic chain of IFDs ends here
  for (std::uint32_t ifd = Le(header + 4, 4); ifd != 0 && seen.insert(ifd).second;) {
    const std::uint8_t* n_bytes = At(file, ifd, 2);
    if (!n_bytes) return false;
    const std::uint32_t n = Le(n_bytes, 2);
    const std::uint8_t* entries = At(file, std::uint64_t{ifd} + 2, 12 * n + 4);
    if (!entries) return false;
    StripPage page;
    for (std::uint32_t i = 0; i < n; ++i) {
      const std::uint8_t* e = entries + 12 * i;
      std::vector<std::uint32_t> v;
      const std::uint32_t tag = Le(e, 2);
      if (tag != kTiffTagImageWidth && tag != kTiffTagImageLength && tag != kTiffTagBitsPerSample &&
          tag != kTiffTagCompression && tag != kTiffTagPhotometric && tag != kTiffTagStripOffsets &&
          tag != kTiffTagRowsPerStrip && tag != kTiffTagStripByteCounts) {
        continue;
      }
      if (!EntryValues(file, e, v)) return false;
      switch (tag) {
        case kTiffTagImageWidth:
          page.width = v[0];
          break;
        case kTiffTagImageLength:
          page.height = v[0];
          break;
        case kTiffTagBitsPerSample:
          page.bits = v[0];
          break;
        case kTiffTagCompression:
          page.compression = v[0];
          break;
        case kTiffTagPhotometric:
          page.photometric = v[0];
          break;
        case kTiffTagStripOffsets:
          page.offsets = v;
          break;
        case kTiffTagRowsPerStrip:
          page.rows_per_strip = v[0];
          break;
        case kTiffTagStripByteCounts:
          page.counts = v;
          break;
      }
    }
    if (page.bits != 1 || page.width == 0 || page.width > fax::kMaxStripWidth || page.height == 0 ||
        page.height > (1u << 20) || page.rows_per_strip == 0 || page.offsets.empty() ||
        page.offsets.size() != page.counts.size()) {
      return false;
    }
    const std::uint64_t strips = (page.height + std::uint64_t{page.rows_per_strip} - 1) / page.rows_per_strip;
    if (page.offsets.size() < strips) return false;
    pages.push_back(page);
    ifd = Le(entries + 12 * n, 4);
  }
  return !pages.empty();
}

std::size_t RowBytes(const StripPage& page) {
  return (page.width + 7) / 8;
}

// Every page of a T.6 TIFF file as PBM images, one after another.
int RunFaxDecode(const std::vector<std::string>& args) {
  if (args.size() != 2) return ImgtoolUsage("faxdecode");
  InputBytes file;
  if (!file.Read(args[0])) return 1;
  std::vector<StripPage> pages;
  const bool read = ReadPages(file, pages);
  // The decoder reads its strips through a stream over the file's bytes,
  // unbuffered: each read copies them once, straight into its window.
  std::FILE* in = read ? fmemopen(const_cast<std::uint8_t*>(file.data()), file.size(), "rb") : nullptr;
  std::FILE* out = in ? ImgtoolOpenOutput(args[1]) : nullptr;
  int status = in ? 0 : 1;
  if (!read) std::fprintf(stderr, "faxdecode: %s is not a bi-level TIFF file\n", args[0].c_str());
  PixelBytes bits;  // the decoder writes every byte: not cleared first
  for (std::size_t p = 0; out && status == 0 && p < pages.size(); ++p) {
    const StripPage& page = pages[p];
    const std::size_t row_bytes = RowBytes(page);
    bits.resize(row_bytes * page.height);
    for (std::uint32_t y = 0, s = 0; y < page.height && status == 0; y += page.rows_per_strip, ++s) {
      const std::uint32_t rows = std::min(page.rows_per_strip, page.height - y);
      if (page.compression != kTiffCompressionGroup4 || std::fseek(in, page.offsets[s], SEEK_SET) != 0 ||
          fax::decode_mmr(in, static_cast<int>(page.width), static_cast<int>(rows),
                          bits.data() + row_bytes * y, static_cast<int>(row_bytes)) != 0) {
        std::fprintf(stderr, "faxdecode: page %zu does not decode\n", p + 1);
        status = 1;
      }
    }
    if (page.photometric == kTiffPhotometricBlackIsZero) {
      for (std::uint8_t& b : bits) b = static_cast<std::uint8_t>(~b);
    }
    char header[32];
    const int header_size = std::snprintf(header, sizeof header, "P4\n%u %u\n", page.width, page.height);
    iovec parts[] = {{header, static_cast<std::size_t>(header_size)}, {bits.data(), bits.size()}};
    if (!WritePartsDirect(out, parts, status == 0 ? 2 : 1)) status = 1;
  }
  if (out && !ImgtoolFinishOutput(out, args[1], status == 0)) status = 1;
  if (in) std::fclose(in);
  return status;
}

void PutLe(std::vector<std::uint8_t>& v, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) v.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void SetLe(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The MMR code of one page (file bit order, ending with EOFB).
void EncodePage(const std::vector<const std::uint8_t*>& rows, const StripPage& page,
                std::vector<std::uint8_t>& code) {
  const int width = static_cast<int>(page.width);
  std::vector<std::uint8_t> buffer(fax::mr_row_code_bound(width) + 2, 0);
  std::vector<std::int32_t> current(page.width + 4), reference(page.width + 4, width);
  int bit = 0;
  auto take = [&](std::uint8_t* cursor, bool last) {
    const std::size_t done = static_cast<std::size_t>(cursor - buffer.data()) + (last ? (bit + 7) / 8 : 0);
    fax::filo_change(buffer.data(), static_cast<int>(done));
    code.insert(code.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(done));
    if (!last) {  // the unfinished word starts the next row's code
      buffer[0] = cursor[0];
      buffer[1] = cursor[1];
    }
  };
  code.clear();
  // Room for the page's code at its worst, taken once: memory is only paid
  // for as it is written, while growing by copies would pay for it twice.
  const std::size_t worst = fax::mr_row_code_bound(width) * page.height + 8;
  code.reserve(std::min<std::size_t>(worst, std::size_t{1} << 26));
  for (std::uint32_t y = 0; y < page.height; ++y) {
    fax::edge_search(rows[y], width, current.data());
    std::uint8_t* cursor = buffer.data();
    fax::enc_mr(current.data(), reference.data(), width, cursor, bit);
    take(cursor, false);
    std::swap(current, reference);
  }
  std::uint8_t* cursor = buffer.data();
  fax::mmr_end(cursor, bit);
  take(cursor, true);
}

// The bytes of strip `s` (its rows from `y` on) that are used: its rows,
// or fewer when the strip is cut short.
std::size_t StripBytes(const StripPage& page, std::uint32_t s, std::uint32_t y) {
  const std::uint64_t rows = std::min(page.rows_per_strip, page.height - y);
  return std::min<std::uint64_t>(page.counts[s], rows * RowBytes(page));
}

// Whether the page is uncompressed and its strips lie within the file.
bool PageInFile(const InputBytes& file, const StripPage& page) {
  if (page.compression != kTiffCompressionNone) return false;
  for (std::uint32_t y = 0, s = 0; y < page.height; y += page.rows_per_strip, ++s)
    if (!At(file, page.offsets[s], StripBytes(page, s, y))) return false;
  return true;
}

// The rows of such a page where they lie in the file, or copied into `bits`
// when a strip is cut short (the rows it lacks white).
void PageRows(const InputBytes& file, const StripPage& page, PixelBytes& bits,
              std::vector<const std::uint8_t*>& rows) {
  const std::size_t row_bytes = RowBytes(page);
  rows.resize(page.height);
  bool in_place = true;
  for (std::uint32_t y = 0, s = 0; in_place && y < page.height; y += page.rows_per_strip, ++s) {
    const std::size_t strip_rows = std::min(page.rows_per_strip, page.height - y);
    in_place = StripBytes(page, s, y) >= strip_rows * row_bytes;
    const std::uint8_t* strip = file.data() + page.offsets[s];
    for (std::uint32_t r = 0; in_place && r < strip_rows; ++r) rows[y + r] = strip + r * row_bytes;
  }
  if (in_place) return;
  bits.resize(row_bytes * page.height);
  for (std::uint32_t y = 0, s = 0; y < page.height; y += page.rows_per_strip, ++s) {
    std::uint8_t* const strip = bits.data() + row_bytes * y;
    const std::size_t bytes = StripBytes(page, s, y);
    std::copy(file.data() + page.offsets[s], file.data() + page.offsets[s] + bytes, strip);
    // A strip shorter than its rows leaves the rest of them 0.
    const std::size_t strip_end = std::min(page.rows_per_strip, page.height - y) * row_bytes;
    if (bytes < strip_end) std::fill(strip + bytes, strip + strip_end, std::uint8_t{0});
  }
  for (std::uint32_t y = 0; y < page.height; ++y) rows[y] = bits.data() + row_bytes * y;
}

// Every page of an uncompressed bi-level TIFF file as a T.6 page of a new file.
// The file is written as it is made: each page's strip goes out with the IFD
// of the page before it, whose link to the next IFD is known then.
int RunFaxEncode(const std::vector<std::string>& args) {
  if (args.size() != 2) return ImgtoolUsage("faxencode");
  InputBytes file;
  if (!file.Read(args[0])) return 1;
  std::vector<StripPage> pages;
  if (!ReadPages(file, pages)) {
    std::fprintf(stderr, "faxencode: %s is not a bi-level TIFF file\n", args[0].c_str());
    return 1;
  }
  // Checked before anything is written: a failed command writes nothing.
  for (std::size_t p = 0; p < pages.size(); ++p) {
    if (!PageInFile(file, pages[p])) {
      std::fprintf(stderr, "faxencode: page %zu is not uncompressed\n", p + 1);
      return 1;
    }
  }
  std::FILE* out = ImgtoolOpenOutput(args[1]);
  int status = out ? 0 : 1;
  // The TIFF header, then each page's IFD: written once the link at its end
  // (at `link`) to the next IFD is known.
  std::vector<std::uint8_t> pending = {'I', 'I', 42, 0, 0, 0, 0, 0}, code;
  std::size_t link = 4;
  std::uint64_t written = 0;
  std::vector<const std::uint8_t*> rows;
  PixelBytes bits;  // a page cut short, read whole: not cleared first
  for (std::size_t p = 0; status == 0 && p < pages.size(); ++p) {
    const StripPage& page = pages[p];
    PageRows(file, page, bits, rows);
    EncodePage(rows, page, code);
    const std::uint64_t strip = written + pending.size();
    const std::uint64_t ifd = strip + code.size() + (code.size() & 1);
    if (ifd > 0xFFFFFFFF - 1024) {
      std::fprintf(stderr, "faxencode: %s would pass 4 GB\n", args[1].c_str());
      status = 1;
      break;
    }
    SetLe(pending.data() + link, static_cast<std::uint32_t>(ifd));
    std::uint8_t pad = 0;
    iovec parts[] = {{pending.data(), pending.size()}, {code.data(), code.size()}, {&pad, code.size() & 1}};
    if (!WritePartsDirect(out, parts, 3)) {
      status = 1;
      break;
    }
    written = ifd;
    // One value each, in ascending order of tag, with the types the table gives.
    const std::uint32_t entries[][2] = {
        {kTiffTagImageWidth, page.width},
        {kTiffTagImageLength, page.height},
        {kTiffTagBitsPerSample, 1},
        {kTiffTagCompression, kTiffCompressionGroup4},
        {kTiffTagPhotometric, page.photometric},
        {kTiffTagStripOffsets, static_cast<std::uint32_t>(strip)},
        {kTiffTagSamplesPerPixel, 1},
        {kTiffTagRowsPerStrip, page.height},
        {kTiffTagStripByteCounts, static_cast<std::uint32_t>(code.size())},
    };
    pending.clear();
    PutLe(pending, sizeof entries / sizeof entries[0], 2);
    for (const auto& [tag, value] : entries) {
      PutLe(pending, tag, 2);
      PutLe(pending, TiffTagType(static_cast<std::uint16_t>(tag)), 2);
      PutLe(pending, 1, 4);
      PutLe(pending, value, 4);
    }
    link = pending.size();
    PutLe(pending, 0, 4);
  }
  iovec last[] = {{pending.data(), pending.size()}};
  if (status == 0 && !WritePartsDirect(out, last, 1)) status = 1;
  if (out && !ImgtoolFinishOutput(out, args[1], status == 0)) status = 1;
  return status;
}

const ImgtoolRegistrar fax_decode{{"faxdecode", "IN.tif OUT.pbm",
                                   "every page of a T.6 (Group 4) TIFF file, decoded, as PBM images in OUT",
                                   RunFaxDecode}};
const ImgtoolRegistrar fax_encode{
    {"faxencode", "IN.tif OUT.tif",
     "every page of an uncompressed bi-level TIFF file coded as a T.6 page of OUT", RunFaxEncode}};

}  // namespace
