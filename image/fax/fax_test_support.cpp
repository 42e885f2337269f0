/*
 * Builds bi-level test pages and coded strips, runs strips through the decoders, and loads
 * reference images from files. A page can go through encode_mmr into file-order bytes, and
 * decode_page then turns those into a fresh Bitmap to compare with the first. Codes written out by
 * hand enter the same way through transmitted_bytes. Unusable input files throw
 * std::runtime_error, while a decoder's result is handed back unchanged.
 */
#include "image/fax/fax_test_support.h"

#include <random>
#include <stdexcept>

#include "image/fax/fax_bit_order.h"
#include "image/fax/fax_encoder.h"
#include "image/fax/fax_strip.h"
#include "testing/files.h"
#include "testing/pnm.h"

namespace fax::test {

// The vector zeroes its bytes, so a new page is all white. Width 9 takes two bytes a row.
Bitmap::Bitmap(int w, int h)
    : width(w), height(h), bits(static_cast<std::size_t>(w + 7) / 8 * static_cast<std::size_t>(h)) {}

// An empty range paints nothing, which is how long_run_rows gets its white {0, 0} rows.
void Bitmap::paint(int y, int from, int to) {
  for (int x = from; x < to; ++x) set(x, y);
}

Bitmap random_bitmap(int width, int height, unsigned seed, int density_percent) {
  Bitmap page(width, height);
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> percent(0, 99);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Draws are 0 to 99, so density 0 leaves the page white and 100 makes it all black.
      if (percent(rng) < density_percent) page.set(x, y);
    }
  }
  return page;
}

Bitmap long_run_rows(int width) {
  std::vector<std::pair<int, int>> rows = {{0, 0}, {0, width}};  // black [from, to)
  for (int at : {0,          1,          7,         8,         63,        64,       65,          127,
                 128,        255,        256,       257,       511,       512,      width - 257, width - 256,
                 width - 65, width - 64, width - 9, width - 8, width - 2, width - 1}) {
    // Narrow pages drop the positions that fall outside them: at width 100, width - 257 is
    // negative and 127 is too far right.
    if (at < 0 || at >= width) continue;
    // Five rows for each position: a single dot, black to the row's end, black up to the position,
    // white, and a run of at most 300 pixels cut at the edge.
    rows.insert(rows.end(), {{at, at + 1}, {at, width}, {0, at}, {0, 0}, {at, std::min(width, at + 300)}});
  }
  // Rows of dots 8 pixels apart, so many changes that their repeat's code
  // (a 1 bit per change and one more) is longer than a 64-bit word.
  const std::vector<int> dots = {27, 28, 29, 64, 300};
  Bitmap page(width, static_cast<int>(3 * (rows.size() + dots.size())));
  int y = 0;
  for (const auto& [from, to] : rows) {
    page.paint(y++, from, to);
    page.paint(y++, from, to);
    ++y;  // white
  }
  for (int n : dots) {
    for (int copy = 0; copy < 2; ++copy, ++y) {
      // Dots past the right edge are left out, so a row 100 pixels wide holds at most 13.
      for (int i = 0; i < n && 3 + 8 * i < width; ++i) page.set(3 + 8 * i, y);
    }
    ++y;
  }
  return page;
}

std::vector<std::uint8_t> encode_mmr(const Bitmap& page) {
  const std::size_t row_room = mr_row_code_bound(page.width);
  // One row's bound more than the page needs leaves room for the code mmr_end appends.
  std::vector<std::uint8_t> out(row_room * static_cast<std::size_t>(page.height) + row_room, 0);
  std::vector<std::int32_t> a(static_cast<std::size_t>(page.width) + 4);
  std::vector<std::int32_t> b(a.size(), page.width);  // the white row above the first
  std::uint8_t* cursor = out.data();
  int bit = 0;
  for (int y = 0; y < page.height; ++y) {
    edge_search(page.row(y), page.width, a.data());
    enc_mr(a.data(), b.data(), page.width, cursor, bit);
    // The row just coded becomes the reference row of the next one, and the old reference's
    // storage takes the next row's changes.
    std::swap(a, b);
  }
  mmr_end(cursor, bit);
  // The bytes before the cursor, and those of the current word that hold code.
  out.resize(static_cast<std::size_t>(cursor - out.data()) + static_cast<std::size_t>((bit + 7) / 8));
  // The coder works in its inner bit order, so the bytes are reversed only after the last code is
  // written.
  filo_change(out.data(), static_cast<int>(out.size()));
  return out;
}

std::vector<std::uint8_t> transmitted_bytes(const std::string& transmitted) {
  std::vector<std::uint8_t> bytes;
  std::size_t bit = 0;
  for (char ch : transmitted) {
    if (ch != '0' && ch != '1') continue;
    // A new zero byte starts at every eighth digit, which also pads the last one: "0111 1" gives
    // the single byte 0x78.
    if (bit % 8 == 0) bytes.push_back(0);
    if (ch == '1') bytes.back() |= static_cast<std::uint8_t>(0x80 >> (bit % 8));
    ++bit;
  }
  return bytes;
}

UncompressedExit uncompressed_exit(int h, int black) {
  UncompressedExit e;
  e.h = h;
  e.black = black;
  // With h = 8 and black = 3 the code is 111, eight zeros, then 10, and the row is 5 wide: three
  // black pixels and two white.
  e.width = black + h - 6;
  e.code = std::string(static_cast<std::size_t>(black), '1') + std::string(static_cast<std::size_t>(h), '0') +
           "1" + "0";
  e.row = Bitmap(e.width, 1);
  e.row.paint(0, 0, black);
  return e;
}

std::vector<UncompressedExit> every_uncompressed_exit() {
  std::vector<UncompressedExit> exits;
  // Five exit codes times 64 prefixes give 320 cases.
  for (int h = 6; h <= 10; ++h)
    for (int black = 1; black <= 64; ++black) exits.push_back(uncompressed_exit(h, black));
  return exits;
}

File memory_stream(const std::vector<std::uint8_t>& bytes) {
  std::FILE* f = std::tmpfile();
  if (!f) throw std::runtime_error("tmpfile");
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  // Going from writing to reading on one stream needs a reposition, and the reader must start at
  // the first byte.
  std::rewind(f);
  return File(f, &std::fclose);
}

int decode_page(Coding coding, const std::vector<std::uint8_t>& strip, int width, int height, Bitmap& page) {
  // Replaces whatever the caller's page held, so no earlier pixels survive into the result.
  page = Bitmap(width, height);
  File f = memory_stream(strip);
  const int stride = static_cast<int>(page.row_bytes());
  switch (coding) {
    case Coding::kRle:
      return decode_rle(f.get(), width, height, page.bits.data(), stride);
    case Coding::kMh:
      return decode_mh(f.get(), width, height, page.bits.data(), stride);
    case Coding::kMmr:
      return decode_mmr(f.get(), width, height, page.bits.data(), stride);
  }
  // Reached only when coding is none of the enumerators.
  return -1;
}

void write_pbm(const std::string& path, const Bitmap& page) {
  // PBM also stores 1 as black, leftmost pixel in the high bit, so rows pass without conversion.
  test_support::WritePnmFile(
      path, test_support::PbmFromRows(page.bits.data(), page.row_bytes(), page.width, page.height));
}

Bitmap read_pbm(const std::string& path) {
  const test_support::PnmImage pbm = test_support::ReadPnmFile(path);
  if (pbm.kind != 4) throw std::runtime_error("not a raw PBM: " + path);
  Bitmap page(pbm.width, pbm.height);
  page.bits = test_support::PbmRows(pbm);
  return page;
}

namespace {

std::uint32_t le(const std::vector<std::uint8_t>& f, std::size_t at, int bytes) {
  if (at + static_cast<std::size_t>(bytes) > f.size()) throw std::runtime_error("TIFF too short");
  std::uint32_t v = 0;
  // Goes from the highest byte down: 34 12 in the file becomes 0x1234.
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | f[at + static_cast<std::size_t>(i)];
  return v;
}

}  // namespace

TiffStrip read_single_strip_tiff(const std::string& path) {
  const std::vector<std::uint8_t> f = test_support::ReadFileBytes(path);
  if (f.size() < 8 || f[0] != 'I' || f[1] != 'I') throw std::runtime_error("not II TIFF: " + path);
  TiffStrip s;
  std::uint32_t offset = 0, count = 0, strips = 0;
  const std::size_t ifd = le(f, 4, 4);
  const std::uint32_t n = le(f, ifd, 2);
  for (std::uint32_t i = 0; i < n; ++i) {
    // Directory entries are 12 bytes each and follow the two-byte entry count.
    const std::size_t e = ifd + 2 + 12 * i;
    const std::uint32_t tag = le(f, e, 2), type = le(f, e + 2, 2), cnt = le(f, e + 4, 4);
    // Type 3 is a 16-bit value, held in the first two bytes of the four-byte field.
    const std::uint32_t value = type == 3 ? le(f, e + 8, 2) : le(f, e + 8, 4);
    switch (tag) {
      case 256:
        s.width = static_cast<int>(value);
        break;
      case 257:
        s.height = static_cast<int>(value);
        break;
      case 259:
        s.compression = static_cast<int>(value);
        break;
      case 273:
        offset = value;
        strips = cnt;
        break;
      case 279:
        count = value;
        break;
      case 292:
        s.t4_options = value;
        break;
      default:
        break;
    }
  }
  // With one strip the entry holds the offset itself; with several it would point to a list of
  // offsets. A file without tag 273 leaves strips at 0 and is refused too.
  if (strips != 1) throw std::runtime_error("expected one strip: " + path);
  if (static_cast<std::size_t>(offset) + count > f.size()) throw std::runtime_error("bad strip");
  s.data.assign(f.begin() + offset, f.begin() + offset + count);
  return s;
}

}  // namespace fax::test
