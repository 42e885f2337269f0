// imgtool faxdecode and faxencode: the fax codec over every page of a
// multi-page TIFF file, page by page as the program reads and writes them.
// They let the codec be timed against libtiff on the same files.
#include <sys/mman.h>
#include <sys/stat.h>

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
#include "tools/imgtool/pnm.h"

namespace {

// Where a page's strips are, from its IFD.
struct StripPage {
  std::uint32_t width = 0, height = 0, compression = 1, photometric = 0, bits = 1;
  std::uint32_t rows_per_strip = 0xFFFFFFFF;
  std::vector<std::uint32_t> offsets, counts;
};

bool ReadAt(std::FILE* f, std::uint64_t at, void* to, std::size_t n) {
  return at <= 0x7FFFFFFF && std::fseek(f, static_cast<long>(at), SEEK_SET) == 0 &&
         std::fread(to, 1, n, f) == n;
}

std::uint32_t Le(const std::uint8_t* p, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

// The values of one entry: SHORT or LONG, inline or at their offset.
bool EntryValues(std::FILE* f, const std::uint8_t* entry, std::vector<std::uint32_t>& values) {
  const std::uint32_t type = Le(entry + 2, 2), count = Le(entry + 4, 4);
  const int size = type == kTiffTypeShort ? 2 : type == kTiffTypeLong ? 4 : 0;
  if (size == 0 || count == 0 || count > (1u << 20)) return false;
  std::vector<std::uint8_t> raw(static_cast<std::size_t>(count) * size);
  if (raw.size() <= 4) {
    std::copy(entry + 8, entry + 8 + raw.size(), raw.begin());
  } else if (!ReadAt(f, Le(entry + 8, 4), raw.data(), raw.size())) {
    return false;
  }
  values.resize(count);
  for (std::uint32_t i = 0; i < count; ++i) values[i] = Le(raw.data() + i * size, size);
  return true;
}

// Every page of a little-endian TIFF file.
bool ReadPages(std::FILE* f, std::vector<StripPage>& pages) {
  std::uint8_t header[8];
  if (!ReadAt(f, 0, header, 8) || header[0] != 'I' || header[1] != 'I' || Le(header + 2, 2) != 42) {
    return false;
  }
  std::set<std::uint32_t> seen;  // a cyclic chain of IFDs ends here
  for (std::uint32_t ifd = Le(header + 4, 4); ifd != 0 && seen.insert(ifd).second;) {
    std::uint8_t n_bytes[2];
    if (!ReadAt(f, ifd, n_bytes, 2)) return false;
    const std::uint32_t n = Le(n_bytes, 2);
    std::vector<std::uint8_t> entries(12 * n + 4);
    if (!ReadAt(f, std::uint64_t{ifd} + 2, entries.data(), entries.size())) return false;
    StripPage page;
    for (std::uint32_t i = 0; i < n; ++i) {
      const std::uint8_t* e = entries.data() + 12 * i;
      std::vector<std::uint32_t> v;
      const std::uint32_t tag = Le(e, 2);
      if (tag != kTiffTagImageWidth && tag != kTiffTagImageLength && tag != kTiffTagBitsPerSample &&
          tag != kTiffTagCompression && tag != kTiffTagPhotometric && tag != kTiffTagStripOffsets &&
          tag != kTiffTagRowsPerStrip && tag != kTiffTagStripByteCounts) {
        continue;
      }
      if (!EntryValues(f, e, v)) return false;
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
    ifd = Le(entries.data() + 12 * n, 4);
  }
  return !pages.empty();
}

std::size_t RowBytes(const StripPage& page) {
  return (page.width + 7) / 8;
}

// Every page of a T.6 TIFF file as PBM images, one after another.
int RunFaxDecode(const std::vector<std::string>& args) {
  if (args.size() != 2) return ImgtoolUsage("faxdecode");
  std::FILE* in = ImgtoolOpenInput(args[0]);
  if (!in) return 1;
  std::vector<StripPage> pages;
  const bool read = ReadPages(in, pages);
  std::FILE* out = read ? ImgtoolOpenOutput(args[1]) : nullptr;
  int status = read ? 0 : 1;
  if (!read) std::fprintf(stderr, "faxdecode: %s is not a bi-level TIFF file\n", args[0].c_str());
  PixelBytes bits;  // the decoder writes every byte: not cleared first
  for (std::size_t p = 0; out && status == 0 && p < pages.size(); ++p) {
    const StripPage& page = pages[p];
    const std::size_t row_bytes = RowBytes(page);
    bits.resize(row_bytes * page.height);
    for (std::uint32_t y = 0, s = 0; y < page.height && status == 0; y += page.rows_per_strip, ++s) {
      const std::uint32_t rows = std::min(page.rows_per_strip, page.height - y);
      if (page.compression != kTiffCompressionGroup4 ||
          std::fseek(in, static_cast<long>(page.offsets[s]), SEEK_SET) != 0 ||
          fax::decode_mmr(in, static_cast<int>(page.width), static_cast<int>(rows),
                          bits.data() + row_bytes * y, static_cast<int>(row_bytes)) != 0) {
        std::fprintf(stderr, "faxdecode: page %zu does not decode\n", p + 1);
        status = 1;
      }
    }
    if (page.photometric == kTiffPhotometricBlackIsZero) {
      for (std::uint8_t& b : bits) b = static_cast<std::uint8_t>(~b);
    }
    std::fprintf(out, "P4\n%u %u\n", page.width, page.height);
    if (status == 0 && std::fwrite(bits.data(), 1, bits.size(), out) != bits.size()) status = 1;
  }
  if (out && !ImgtoolFinishOutput(out, args[1], status == 0)) status = 1;
  ImgtoolCloseFile(in);
  return status;
}

void PutLe(std::vector<std::uint8_t>& v, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) v.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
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

// Every page of an uncompressed bi-level TIFF file as a T.6 page of a new file.
int RunFaxEncode(const std::vector<std::string>& args) {
  if (args.size() != 2) return ImgtoolUsage("faxencode");
  std::FILE* in = ImgtoolOpenInput(args[0]);
  if (!in) return 1;
  std::vector<StripPage> pages;
  if (!ReadPages(in, pages)) {
    std::fprintf(stderr, "faxencode: %s is not a bi-level TIFF file\n", args[0].c_str());
    ImgtoolCloseFile(in);
    return 1;
  }
  // A file is coded where its strips lie; a strip cut short, or input that
  // does not map, is read into a buffer.
  struct stat st {};
  const void* mapped = MAP_FAILED;
  if (fstat(fileno(in), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
    mapped = mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE,
                  fileno(in), 0);
  const std::uint64_t mapped_size = mapped == MAP_FAILED ? 0 : static_cast<std::uint64_t>(st.st_size);
  std::FILE* out = ImgtoolOpenOutput(args[1]);
  int status = out ? 0 : 1;
  std::vector<std::uint8_t> file = {'I', 'I', 42, 0, 0, 0, 0, 0}, code;
  std::vector<const std::uint8_t*> rows;
  PixelBytes bits;            // read whole from the strips: not cleared first
  std::size_t next_link = 4;  // where the offset of the next IFD goes
  for (std::size_t p = 0; status == 0 && p < pages.size(); ++p) {
    const StripPage& page = pages[p];
    const std::size_t row_bytes = RowBytes(page);
    rows.resize(page.height);
    bool in_place = page.compression == kTiffCompressionNone;
    for (std::uint32_t y = 0, s = 0; in_place && y < page.height; y += page.rows_per_strip, ++s) {
      const std::uint64_t strip_bytes =
          std::uint64_t{std::min(page.rows_per_strip, page.height - y)} * row_bytes;
      in_place = page.counts[s] >= strip_bytes && page.offsets[s] + strip_bytes <= mapped_size;
      for (std::uint32_t r = 0; in_place && r < strip_bytes / row_bytes; ++r)
        rows[y + r] = static_cast<const std::uint8_t*>(mapped) + page.offsets[s] + r * row_bytes;
    }
    if (in_place) {
      EncodePage(rows, page, code);
    } else {
      bits.resize(row_bytes * page.height);
      for (std::uint32_t y = 0; y < page.height; ++y) rows[y] = bits.data() + row_bytes * y;
    }
    for (std::uint32_t y = 0, s = 0; !in_place && y < page.height; y += page.rows_per_strip, ++s) {
      std::uint8_t* const strip = bits.data() + row_bytes * y;
      const std::size_t bytes = std::min<std::size_t>(page.counts[s], bits.size() - row_bytes * y);
      if (page.compression != kTiffCompressionNone || !ReadAt(in, page.offsets[s], strip, bytes)) {
        std::fprintf(stderr, "faxencode: page %zu is not uncompressed\n", p + 1);
        status = 1;
        break;
      }
      // A strip shorter than its rows leaves the rest of them 0.
      const std::size_t strip_end = std::min(page.rows_per_strip, page.height - y) * row_bytes;
      if (bytes < strip_end) std::fill(strip + bytes, strip + strip_end, std::uint8_t{0});
    }
    if (status != 0) break;
    if (!in_place) EncodePage(rows, page, code);
    const std::uint32_t strip = static_cast<std::uint32_t>(file.size());
    file.insert(file.end(), code.begin(), code.end());
    if (file.size() & 1) file.push_back(0);
    const std::uint32_t ifd = static_cast<std::uint32_t>(file.size());
    for (int i = 0; i < 4; ++i) file[next_link + i] = static_cast<std::uint8_t>(ifd >> (8 * i));
    // One value each, in ascending order of tag, with the types the table gives.
    const std::uint32_t entries[][2] = {
        {kTiffTagImageWidth, page.width},
        {kTiffTagImageLength, page.height},
        {kTiffTagBitsPerSample, 1},
        {kTiffTagCompression, kTiffCompressionGroup4},
        {kTiffTagPhotometric, page.photometric},
        {kTiffTagStripOffsets, strip},
        {kTiffTagSamplesPerPixel, 1},
        {kTiffTagRowsPerStrip, page.height},
        {kTiffTagStripByteCounts, static_cast<std::uint32_t>(code.size())},
    };
    PutLe(file, sizeof entries / sizeof entries[0], 2);
    for (const auto& [tag, value] : entries) {
      PutLe(file, tag, 2);
      PutLe(file, TiffTagType(static_cast<std::uint16_t>(tag)), 2);
      PutLe(file, 1, 4);
      PutLe(file, value, 4);
    }
    next_link = file.size();
    PutLe(file, 0, 4);
  }
  if (status == 0 && std::fwrite(file.data(), 1, file.size(), out) != file.size()) status = 1;
  if (out && !ImgtoolFinishOutput(out, args[1], status == 0)) status = 1;
  if (mapped != MAP_FAILED) munmap(const_cast<void*>(mapped), static_cast<std::size_t>(mapped_size));
  ImgtoolCloseFile(in);
  return status;
}

const ImgtoolRegistrar fax_decode{{"faxdecode", "IN.tif OUT.pbm",
                                   "every page of a T.6 (Group 4) TIFF file, decoded, as PBM images in OUT",
                                   RunFaxDecode}};
const ImgtoolRegistrar fax_encode{
    {"faxencode", "IN.tif OUT.tif",
     "every page of an uncompressed bi-level TIFF file coded as a T.6 page of OUT", RunFaxEncode}};

}  // namespace
