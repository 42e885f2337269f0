// The program's strip decoders: the stream window and its refills, the three
// row framings, output rows, and strips that are cut short or damaged.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "image/fax/fax_bit_order.h"
#include "image/fax/fax_encoder.h"
#include "image/fax/fax_strip.h"
#include "image/fax/fax_strip_decoder.h"
#include "image/fax/fax_tables.h"
#include "image/fax/fax_test_support.h"

namespace fax {
namespace {

using test::Bitmap;
using test::Coding;
using Bytes = std::vector<std::uint8_t>;

// One-dimensional code of a page with our run coder: compression 2 (each row
// from a byte boundary) or compression 3 (an EOL before every row, with
// `fill` zero bits before each EOL).
Bytes encode_1d(const Bitmap& page, Coding coding, int fill = 0) {
  Bytes out(page.bits.size() * 4 + 4096, 0);
  std::vector<std::int32_t> list(static_cast<std::size_t>(page.width) + 4);
  std::uint8_t* cursor = out.data();
  int bit = 0;
  for (int y = 0; y < page.height; ++y) {
    if (coding == Coding::kRle && bit != 0) {  // next byte boundary
      if (bit > 8)
        cursor += 2;
      else
        ++cursor;
      bit = 0;
    }
    if (coding == Coding::kMh) {
      for (int i = 0; i < fill; ++i) put_code(0, 1, cursor, bit);
      put_code(kEolCode.value, kEolCode.length, cursor, bit);
    }
    edge_search(page.row(y), page.width, list.data());
    int p = 0;
    for (int i = 0, colour = kWhite; p < page.width; ++i, colour ^= 1) {
      put_run(colour, list[i] - p, cursor, bit);
      p = list[i];
    }
  }
  out.resize(static_cast<std::size_t>(cursor - out.data()) + 2);
  filo_change(out.data(), static_cast<int>(out.size()));
  return out;
}

Bytes encode(const Bitmap& page, Coding coding) {
  return coding == Coding::kMmr ? test::encode_mmr(page) : encode_1d(page, coding);
}

class FaxStripAllCodings : public ::testing::TestWithParam<Coding> {};

TEST_P(FaxStripAllCodings, StripsBeyondHalfAWindowAreRefilledSeamlessly) {
  const Bitmap page = test::random_bitmap(1728, 300, 7, 20);
  const Bytes strip = encode(page, GetParam());
  ASSERT_GT(strip.size(), 45000u);  // more than one 40,000-byte window
  Bitmap back;
  ASSERT_EQ(test::decode_page(GetParam(), strip, page.width, page.height, back), 0);
  EXPECT_TRUE(back == page);
}

TEST_P(FaxStripAllCodings, ARowLongerThanHalfAWindowIsReadWholeOrFails) {
  for (int width : {100000, 400000}) {
    const Bitmap page = test::random_bitmap(width, 2, static_cast<unsigned>(width), 50);
    Bitmap back;
    const int result = test::decode_page(GetParam(), encode(page, GetParam()), width, 2, back);
    if (width == 100000) {  // about 30,000 bytes a row: fits a window
      ASSERT_EQ(result, 0);
      EXPECT_TRUE(back == page);
    } else {  // more than a window: refused, never read beyond it
      EXPECT_EQ(result, -1);
    }
  }
}

TEST_P(FaxStripAllCodings, TruncatedAndDamagedStripsFailWithinTheirBuffers) {
  const Bitmap page = test::random_bitmap(300, 40, 11, 15);
  const Bytes strip = encode(page, GetParam());
  for (std::size_t keep : {std::size_t{0}, std::size_t{1}, strip.size() / 3, strip.size() - 4}) {
    Bitmap back;
    EXPECT_EQ(test::decode_page(GetParam(), Bytes(strip.begin(), strip.begin() + keep), 300, 40, back), -1)
        << keep;
  }
  std::mt19937 rng(5);
  for (int trial = 0; trial < 200; ++trial) {
    Bytes damaged = strip;
    for (int flips = 0; flips < 3; ++flips) {
      damaged[rng() % damaged.size()] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
    }
    Bitmap back;
    test::decode_page(GetParam(), damaged, 300, 40, back);  // any result, no overrun
  }
}

TEST_P(FaxStripAllCodings, RowsAreCutOrPaddedToTheStride) {
  const Bitmap page = test::random_bitmap(13, 3, 3, 50);
  const Bytes strip = encode(page, GetParam());
  for (int stride : {1, 2, 5}) {
    Bytes out(static_cast<std::size_t>(stride) * 3 + 1, 0xAA);
    test::File f = test::memory_stream(strip);
    const int rc = GetParam() == Coding::kRle  ? decode_rle(f.get(), 13, 3, out.data(), stride)
                   : GetParam() == Coding::kMh ? decode_mh(f.get(), 13, 3, out.data(), stride)
                                               : decode_mmr(f.get(), 13, 3, out.data(), stride);
    ASSERT_EQ(rc, 0);
    for (int y = 0; y < 3; ++y) {
      for (int i = 0; i < stride; ++i) {
        const std::uint8_t want = i < 2 ? page.row(y)[i] : 0;
        EXPECT_EQ(out[static_cast<std::size_t>(y * stride + i)], want) << stride << " " << y << " " << i;
      }
    }
    EXPECT_EQ(out.back(), 0xAA);
  }
}

// White rows under white rows are taken many at a time and a row with the
// changes of the row above is copied from it: runs of every length from 1
// to past a word of code, at the strip's start and end, and repeated rows
// of lines, into rows as wide as the page and wider (padding cleared).
TEST(FaxStripMmr, WhiteAndRepeatedRowsDecodeAsTheirSource) {
  for (int width : {13, 300}) {
    Bitmap page(width, 0);
    auto add_rows = [&](int n, int pattern) {
      for (int i = 0; i < n; ++i) {
        page.bits.resize(page.bits.size() + static_cast<std::size_t>((width + 7) / 8), 0);
        std::uint8_t* row = page.bits.data() + page.bits.size() - static_cast<std::size_t>((width + 7) / 8);
        for (int x = 0; x < width; ++x)
          if (pattern != 0 && (x + pattern) % 11 == 0) row[x / 8] |= static_cast<std::uint8_t>(0x80 >> x % 8);
        ++page.height;
      }
    };
    for (int white = 1; white <= 140; white += white < 10 ? 1 : 13) {
      add_rows(white, 0);
      add_rows(1 + white % 4, 1 + white % 3);  // a row of dots, repeated
    }
    add_rows(70, 0);  // white to the end
    const Bytes strip = encode(page, Coding::kMmr);
    const int row_bytes = (width + 7) / 8;
    for (int stride : {row_bytes, row_bytes + 3}) {
      SCOPED_TRACE(std::to_string(width) + " wide, stride " + std::to_string(stride));
      Bytes out(static_cast<std::size_t>(stride) * page.height + 1, 0xAA);
      test::File f = test::memory_stream(strip);
      ASSERT_EQ(decode_mmr(f.get(), width, page.height, out.data(), stride), 0);
      for (int y = 0; y < page.height; ++y) {
        for (int i = 0; i < stride; ++i) {
          const std::uint8_t want = i < row_bytes ? page.row(y)[i] : 0;
          ASSERT_EQ(out[static_cast<std::size_t>(y * stride + i)], want) << "row " << y << ", byte " << i;
        }
      }
      EXPECT_EQ(out.back(), 0xAA);
    }
  }
  // Data of nothing but V0 codes: as many white rows as asked for, and not
  // one more written.
  for (int rows : {1, 5, 63, 64, 65}) {
    Bytes out(static_cast<std::size_t>(rows) * 2, 0xAA);
    test::File f = test::memory_stream(Bytes(64, 0xFF));
    EXPECT_EQ(decode_mmr(f.get(), 16, rows, out.data(), 2), 0) << rows;
    EXPECT_EQ(out, Bytes(out.size(), 0)) << rows;
  }
}

TEST_P(FaxStripAllCodings, RefusesUnusableArguments) {
  const Bytes strip = encode(Bitmap(8, 1), GetParam());
  Bytes out(8, 0);
  auto call = [&](int width, int rows, std::uint8_t* output, int stride) {
    test::File f = test::memory_stream(strip);
    switch (GetParam()) {
      case Coding::kRle:
        return decode_rle(f.get(), width, rows, output, stride);
      case Coding::kMh:
        return decode_mh(f.get(), width, rows, output, stride);
      case Coding::kMmr:
        return decode_mmr(f.get(), width, rows, output, stride);
    }
    return 99;
  };
  EXPECT_EQ(call(8, 0, out.data(), 1), 0);  // no rows: nothing to do
  EXPECT_EQ(call(0, 1, out.data(), 1), -1);
  EXPECT_EQ(call(-8, 1, out.data(), 1), -1);
  EXPECT_EQ(call(kMaxStripWidth + 1, 1, out.data(), 1), -1);
  EXPECT_EQ(call(8, 1, out.data(), -1), -1);
  EXPECT_EQ(call(8, 1, nullptr, 1), -1);
  EXPECT_EQ(call(8, 1, out.data(), 1), 0);
}

INSTANTIATE_TEST_SUITE_P(Codings, FaxStripAllCodings,
                         ::testing::Values(Coding::kRle, Coding::kMh, Coding::kMmr), [](const auto& info) {
                           switch (info.param) {
                             case Coding::kRle:
                               return std::string("Rle");
                             case Coding::kMh:
                               return std::string("Mh");
                             case Coding::kMmr:
                               return std::string("Mmr");
                           }
                           return std::string("?");
                         });

// A row that leaves uncompressed mode, started at every bit of a byte: after
// 0 fill bits and its EOL (compression 3), or after as many white rows, one
// V0 bit each (compression 4).
TEST(FaxStripUncompressedMode, RowsLeavingItDecodeAtEveryAlignment) {
  for (const test::UncompressedExit& e : test::every_uncompressed_exit()) {
    for (int start = 0; start < 8; ++start) {
      const std::string where = "h " + std::to_string(e.h) + ", " + std::to_string(e.black) +
                                " black, start " + std::to_string(start);
      const std::string fill(static_cast<std::size_t>(start), '0');
      Bitmap back;
      ASSERT_EQ(test::decode_page(
                    Coding::kMh,
                    test::transmitted_bytes(fill + "000000000001" + test::kUncompressed1dEntry + e.code),
                    e.width, 1, back),
                0)
          << where;
      EXPECT_TRUE(back == e.row) << where;

      const std::string white_rows(static_cast<std::size_t>(start), '1');
      ASSERT_EQ(test::decode_page(
                    Coding::kMmr,
                    test::transmitted_bytes(white_rows + test::kUncompressed2dEntry + e.code + test::kEofb),
                    e.width, start + 1, back),
                0)
          << where;
      EXPECT_TRUE(std::equal(e.row.bits.begin(), e.row.bits.end(), back.row(start))) << where;
      EXPECT_TRUE(std::all_of(back.row(0), back.row(start), [](std::uint8_t b) { return b == 0; })) << where;
    }
  }
}

TEST(FaxStripRle, ARowEndingMidByteLeavesTheRestOfTheByte) {
  // Row 1: white 2 (0111), black 6 (0010): 8 bits. Row 2: white 8 (10011):
  // 5 bits, then three 1 bits that the decoder must skip. Row 3 at the next byte.
  const Bytes strip = {0x72, 0x9F, 0x98, 0x00};  // 01110010 10011111 10011000
  Bitmap back;
  ASSERT_EQ(test::decode_page(Coding::kRle, strip, 8, 3, back), 0);
  EXPECT_EQ(back.bits, (Bytes{0x3F, 0x00, 0x00}));
}

TEST(FaxStripRle, AFailingRowPrintsItsListAndTheRowNumber) {
  const Bitmap page = test::random_bitmap(64, 2, 1, 30);
  Bytes strip = encode(page, Coding::kRle);
  strip.insert(strip.end(), {0x00, 0x00, 0x00, 0x00});  // row 2: no code
  Bitmap back;
  testing::internal::CaptureStdout();
  const int rc = test::decode_page(Coding::kRle, strip, 64, 3, back);
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(rc, -1);
  EXPECT_EQ(printed, "0 0 0 0 0 0 0 0 0 0 DECODE Error line 2\n");
  EXPECT_TRUE(std::equal(page.bits.begin(), page.bits.end(), back.bits.begin()));
}

TEST(FaxStripMh, FillBitsBeforeEolAreSkippedButAnEolIsRequired) {
  const Bitmap page = test::random_bitmap(100, 5, 2, 30);
  Bitmap back;
  ASSERT_EQ(test::decode_page(Coding::kMh, encode_1d(page, Coding::kMh, 11), 100, 5, back), 0);
  EXPECT_TRUE(back == page);
  // The same rows as compression 2 lack the EOLs: the first row fails.
  EXPECT_EQ(test::decode_page(Coding::kMh, encode_1d(page, Coding::kRle), 100, 5, back), -1);
}

// Damaged strips and the reason and row each failure gives. Codes are written
// as transmitted; "1111 1111 1111 1111" behind a damage keeps it clear of the
// end of the data, which would make it a cut-short strip.
struct DamagedStrip {
  const char* name;
  FaxStripCoding coding;
  std::string code;
  int width, rows;
  FaxStripResult want;
  bool eofb_required = false;
};

constexpr const char* kTail = "1111 1111 1111 1111";

FaxStripResult decode_damaged(const DamagedStrip& c, std::size_t window_bytes = 40000) {
  const FaxStripLimits limits{window_bytes, kMaxStripWidth, c.eofb_required};
  test::File f = test::memory_stream(test::transmitted_bytes(c.code));
  Bytes out(static_cast<std::size_t>(c.width + 7) / 8 * static_cast<std::size_t>(std::max(c.rows, 1)));
  return decode_fax_strip(c.coding, f.get(), c.width, c.rows, out.data(), (c.width + 7) / 8, limits);
}

TEST(FaxStripFailures, EachDamageGivesItsReasonAndRow) {
  using enum FaxFailure;
  const std::string eol = "000000000001 ";
  const std::string h_white6_black1 = "001 1110 010 ";         // horizontal: a0 = 7
  const std::string h_zero_runs = "001 00110101 0000110111 ";  // horizontal: white 0, black 0
  const std::vector<DamagedStrip> cases = {
      // T.6, width 8, each row against the one above (white above the first).
      {"seven 0 bits where a mode belongs",
       FaxStripCoding::kMmr,
       std::string("1 1 0000000 ") + kTail,
       8,
       4,
       {kBadCode, 2}},
      {"VR1 off a white row ends at 9",
       FaxStripCoding::kMmr,
       std::string("1 011 ") + kTail,
       8,
       2,
       {kRowTooLong, 1}},
      {"a horizontal run past the width",
       FaxStripCoding::kMmr,
       std::string("001 10011 010 ") + kTail,
       8,
       1,
       {kRowTooLong, 0}},
      {"VL3 left of a0",
       FaxStripCoding::kMmr,
       "001 1000 010 1 " + h_white6_black1 + "0000010 " + kTail,
       8,
       2,
       {kMovesBack, 1}},
      {"empty runs without end",
       FaxStripCoding::kMmr,
       h_zero_runs + h_zero_runs + h_zero_runs + h_zero_runs + h_zero_runs + kTail,
       8,
       1,
       {kTooManyChanges, 0}},
      {"uncompressed mode without a 1",
       FaxStripCoding::kMmr,
       std::string("1 ") + test::kUncompressed2dEntry + " 00000000000 " + kTail,
       8,
       2,
       {kUncompressedMode, 1}},
      {"cut after two rows", FaxStripCoding::kMmr, "1 1", 8, 4, {kDataEnded, 2}},
      {"cut inside a horizontal mode", FaxStripCoding::kMmr, "1 001 10", 8, 2, {kDataEnded, 1}},
      {"no EOFB where one is required",
       FaxStripCoding::kMmr,
       std::string("1 1 ") + kTail,
       8,
       2,
       {kNoEofb, 2},
       true},
      {"EOFB missing after the rows", FaxStripCoding::kMmr, "1 1", 8, 2, {kNoEofb, 2}, true},
      {"no EOFB in a strip of no rows", FaxStripCoding::kMmr, "", 8, 0, {kNoEofb, 0}, true},
      // T.4 one-dimensional, an EOL before every row.
      {"a run where the EOL belongs", FaxStripCoding::kMh, eol + "10011 10011 " + kTail, 8, 2, {kNoEol, 1}},
      {"a black run past the width", FaxStripCoding::kMh, eol + "1011 0010 " + kTail, 8, 1, {kRowTooLong, 0}},
      {"an EOL inside a row", FaxStripCoding::kMh, eol + "0111 " + eol + kTail, 8, 1, {kBadCode, 0}},
      {"cut inside the second EOL", FaxStripCoding::kMh, eol + "10011 0000000", 8, 2, {kDataEnded, 1}},
      // Compression 2: rows from byte boundaries, no EOL.
      {"a make-up code without its terminating code",
       FaxStripCoding::kRle,
       std::string("11011 00110101 000 11011 00000000 ") + kTail,
       64,
       2,
       {kBadCode, 1}},
      {"cut inside a row", FaxStripCoding::kRle, "10011 000 0111", 8, 3, {kDataEnded, 1}},
      // Arguments.
      {"width 0", FaxStripCoding::kMmr, "1", 0, 1, {kArguments, 0}},
      {"width above the cap", FaxStripCoding::kMh, "1", kMaxStripWidth + 1, 1, {kArguments, 0}},
  };
  testing::internal::CaptureStdout();  // compression 2 prints its failing rows
  for (const DamagedStrip& c : cases) {
    const FaxStripResult got = decode_damaged(c);
    EXPECT_EQ(got.failure, c.want.failure) << c.name << ": " << fax_failure_text(got.failure);
    EXPECT_EQ(got.row, c.want.row) << c.name;
  }
  testing::internal::GetCapturedStdout();
}

// A row whose code does not fit the window, while the stream holds more: the
// window is too small for it, the data itself is not cut short.
TEST(FaxStripFailures, ARowLongerThanTheWindowIsNotTakenForCutData) {
  const Bitmap page = test::random_bitmap(2000, 2, 3, 40);
  const Bytes strip = test::encode_mmr(page);
  for (std::size_t window : {std::size_t{64}, strip.size() + 100}) {
    test::File f = test::memory_stream(strip);
    Bytes out(page.bits.size());
    const FaxStripResult got = decode_fax_strip(FaxStripCoding::kMmr, f.get(), 2000, 2, out.data(), 250,
                                                FaxStripLimits{window, 8192, true});
    if (window == 64) {
      EXPECT_EQ(got, (FaxStripResult{FaxFailure::kCodeTooLong, 0}));
    } else {
      EXPECT_TRUE(got.ok()) << fax_failure_text(got.failure);
      EXPECT_EQ(out, page.bits);
    }
  }
}

// The program's decoders hand the reason out beside their -1.
TEST(FaxStripFailures, TheProgramsDecodersReportTheReason) {
  const Bytes strip = test::transmitted_bytes(std::string("1 1 0000000 ") + kTail);
  Bytes out(4);
  test::File f = test::memory_stream(strip);
  FaxStripResult result;
  EXPECT_EQ(decode_mmr(f.get(), 8, 4, out.data(), 1, &result), -1);
  EXPECT_EQ(result, (FaxStripResult{FaxFailure::kBadCode, 2}));
  test::File g = test::memory_stream(strip);
  EXPECT_EQ(decode_mmr(g.get(), 8, 2, out.data(), 1, &result), 0);
  EXPECT_TRUE(result.ok());
}

}  // namespace
}  // namespace fax
