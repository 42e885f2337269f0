// libfaxcodec.so through its C interface: the export list, a page coded and
// decoded with the exports alone, and its MMR strip decoder's own rules.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "faxcodec.h"
#include "image/fax/fax_test_support.h"
#include "testing/outside_tool.h"
#include "testing/temp_folder.h"

namespace {

using fax::test::Bitmap;
using Bytes = std::vector<std::uint8_t>;

std::set<std::string> defined_dynamic_symbols(const std::string& library) {
  std::set<std::string> names;
  std::unique_ptr<FILE, int (*)(FILE*)> nm(popen(("nm -D --defined-only '" + library + "'").c_str(), "r"),
                                           &pclose);
  char line[512];
  while (nm && std::fgets(line, sizeof line, nm.get())) {
    std::string s(line);
    s.erase(s.find_last_not_of("\r\n") + 1);
    names.insert(s.substr(s.find_last_of(' ') + 1));
  }
  return names;
}

TEST(Faxcodec, ExportsExactlyTheSevenOperations) {
  EXPECT_EQ(defined_dynamic_symbols(FAXCODEC_PATH),
            (std::set<std::string>{"dec_mr", "decode_mmr", "edge_search", "enc_mr", "fill_image",
                                   "filo_change", "mmr_end"}));
}

// The whole page coded with the exports, as the writer of a G4 strip would.
Bytes encode_with_exports(const Bitmap& page) {
  Bytes out(page.bits.size() * 5 + 64, 0);
  std::vector<int32_t> a(static_cast<std::size_t>(page.width) + 4);
  std::vector<int32_t> b(a.size(), page.width);
  unsigned char* cursor = out.data();
  int32_t bit = 0;
  for (int y = 0; y < page.height; ++y) {
    edge_search(page.row(y), page.width, a.data());
    enc_mr(a.data(), b.data(), page.width, &cursor, &bit);
    std::swap(a, b);
  }
  mmr_end(&cursor, &bit);
  // The bytes before the cursor, and those of the current word that hold code.
  out.resize(static_cast<std::size_t>(cursor - out.data()) + static_cast<std::size_t>((bit + 7) / 8));
  filo_change(out.data(), static_cast<int32_t>(out.size()));
  return out;
}

int decode_packed(const Bytes& strip, int width, int rows, Bytes& out) {
  out.assign(static_cast<std::size_t>(width + 7) / 8 * static_cast<std::size_t>(rows > 0 ? rows : 0), 0xAA);
  fax::test::File f = fax::test::memory_stream(strip);
  return decode_mmr(f.get(), width, rows, out.data());
}

// The page's strip as libtiff writes it: tiffcp -c g4 of the page in one
// strip.
Bytes LibtiffG4Strip(const Bitmap& page, const test_support::TempFolder& dir) {
  const std::string pbm = dir / "page.pbm", plain = dir / "plain.tif", g4 = dir / "g4.tif";
  fax::test::write_pbm(pbm, page);
  EXPECT_EQ(test_support::RunTool("pnmtotiff -miniswhite '" + pbm + "' > '" + plain + "'"), 0);
  EXPECT_EQ(test_support::RunTool("tiffcp -c g4 -r 1000000 '" + plain + "' '" + g4 + "'"), 0);
  const fax::test::TiffStrip strip = fax::test::read_single_strip_tiff(g4);
  EXPECT_EQ(strip.compression, 4);
  return strip.data;
}

// The exports code a page as libtiff does, byte for byte, and the strip
// decoder reads libtiff's strip back to the page, in packed rows.
TEST(Faxcodec, RoundTripsThroughLibtiffsStrips) {
  test_support::TempFolder dir;
  for (int width : {13, 1728, 8192}) {
    SCOPED_TRACE(width);
    const Bitmap page = fax::test::random_bitmap(width, 60, static_cast<unsigned>(width), 10);
    const Bytes theirs = LibtiffG4Strip(page, dir);
    EXPECT_EQ(encode_with_exports(page), theirs);
    Bytes out;
    ASSERT_EQ(decode_packed(theirs, width, 60, out), 0);
    EXPECT_EQ(out, page.bits);  // width 13: rows 2 bytes apart
  }
}

TEST(Faxcodec, StripsMustEndWithEofb) {
  const Bytes eofb = {0x00, 0x10, 0x01};
  const Bitmap page = fax::test::random_bitmap(13, 5, 4, 30);
  const Bytes strip = fax::test::encode_mmr(page);
  const Bytes without_eofb(strip.begin(), strip.end() - 3);
  Bytes out;
  EXPECT_EQ(decode_packed(eofb, 13, 0, out), 0);
  EXPECT_EQ(decode_packed(Bytes{}, 13, 0, out), -1);
  EXPECT_EQ(decode_packed(strip, 13, 5, out), 0);
  EXPECT_EQ(decode_packed(without_eofb, 13, 5, out), -1);
  EXPECT_EQ(decode_packed(strip, 13, 4, out), -1);  // a row where EOFB should be
}

TEST(Faxcodec, RefusesWidthsBeyondItsRows) {
  const Bitmap page(8193, 1);
  Bytes out;
  EXPECT_EQ(decode_packed(fax::test::encode_mmr(page), 8193, 1, out), -1);
  EXPECT_EQ(decode_packed(fax::test::encode_mmr(Bitmap(8, 1)), 0, 1, out), -1);
}

TEST(Faxcodec, LongStripsSlideThroughItsWindow) {
  const Bitmap page = fax::test::random_bitmap(2000, 120, 9, 25);
  const Bytes strip = fax::test::encode_mmr(page);
  ASSERT_GT(strip.size(), 3u * 16384);
  Bytes out;
  ASSERT_EQ(decode_packed(strip, 2000, 120, out), 0);
  EXPECT_EQ(out, page.bits);
}

// A row that leaves uncompressed mode, after as many white rows (one V0 bit
// each) as start bits, then EOFB: read by the strip decoder, which then finds
// EOFB right behind the exit, and row by row through the dec_mr export, which
// reads without knowing where the data ends.
TEST(Faxcodec, RowsLeavingUncompressedModeDecodeAtEveryAlignment) {
  for (const fax::test::UncompressedExit& e : fax::test::every_uncompressed_exit()) {
    for (int start = 0; start < 8; ++start) {
      const std::string where = "h " + std::to_string(e.h) + ", " + std::to_string(e.black) +
                                " black, start " + std::to_string(start);
      const Bytes strip =
          fax::test::transmitted_bytes(std::string(static_cast<std::size_t>(start), '1') +
                                       fax::test::kUncompressed2dEntry + e.code + fax::test::kEofb);
      const std::size_t row_bytes = e.row.row_bytes();
      Bytes out;
      ASSERT_EQ(decode_packed(strip, e.width, start + 1, out), 0) << where;
      EXPECT_EQ(Bytes(out.end() - static_cast<std::ptrdiff_t>(row_bytes), out.end()), e.row.bits) << where;

      Bytes data = strip;
      data.resize(data.size() + 4, 0);  // the four bytes the export may look ahead
      filo_change(data.data(), static_cast<int32_t>(data.size()));
      unsigned char* cursor = data.data();
      int32_t offset = 0;
      const std::size_t entries = static_cast<std::size_t>(e.width) + 6;
      std::vector<int32_t> reference(entries, e.width), list(entries, -7);
      reference[0] = 0;
      for (int row = 0; row <= start; ++row) {
        ASSERT_EQ(dec_mr(&cursor, &offset, list.data(), reference.data(), e.width), 0)
            << where << " row " << row;
        if (row < start) std::swap(list, reference);
      }
      EXPECT_EQ(
          (cursor - data.data()) * 8 + offset,
          static_cast<long>(start + std::string(fax::test::kUncompressed2dEntry).size() + e.code.size()))
          << where;
      Bytes decoded(row_bytes, 0);
      fill_image(list.data() + 1, 0, e.width, decoded.data(), 7);
      EXPECT_EQ(decoded, e.row.bits) << where;
    }
  }
}

TEST(Faxcodec, DecMrDecodesOneRowAndMovesTheCursor) {
  // V0 against an all-white reference: the white row.
  unsigned char data[8] = {0x01, 0, 0, 0, 0, 0, 0, 0};
  unsigned char* cursor = data;
  int32_t offset = 0;
  std::vector<int32_t> reference = {0,  16, 16, 16, 16, 16, 16, 16, 16, 16, 16,
                                    16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16};
  std::vector<int32_t> list(22, -7);
  ASSERT_EQ(dec_mr(&cursor, &offset, list.data(), reference.data(), 16), 0);
  EXPECT_EQ(cursor, data);
  EXPECT_EQ(offset, 1);
  EXPECT_EQ(std::vector<int32_t>(list.begin(), list.begin() + 6),
            (std::vector<int32_t>{0, 16, 16, 16, 16, 16}));
  EXPECT_EQ(dec_mr(&cursor, &offset, list.data(), reference.data(), 0), -1);
}

}  // namespace
