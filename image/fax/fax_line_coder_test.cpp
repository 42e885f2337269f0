// The line coder: code tables, changing elements, the two-dimensional and
// one-dimensional row codes, uncompressed mode and painting.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "image/fax/fax_bit_order.h"
#include "image/fax/fax_decoder.h"
#include "image/fax/fax_encoder.h"
#include "image/fax/fax_fill.h"
#include "image/fax/fax_tables.h"
#include "image/fax/fax_test_support.h"

namespace fax {
namespace {

using List = std::vector<std::int32_t>;

// Coded data written as transmitted ("0111 1"), packed into the inner order
// with 8 zero bytes after it.
struct Coded {
  std::vector<std::uint8_t> bytes;
  std::size_t size = 0;  // bytes that hold code bits
  const std::uint8_t* begin() const { return bytes.data(); }
  const std::uint8_t* end() const { return bytes.data() + size; }
};

Coded coded(const std::string& text) {
  Coded c;
  std::size_t bit = 0;
  c.bytes.assign(text.size() / 8 + 10, 0);
  for (char ch : text) {
    if (ch != '0' && ch != '1') continue;
    if (ch == '1') c.bytes[bit / 8] |= static_cast<std::uint8_t>(1u << (bit % 8));
    ++bit;
  }
  c.size = (bit + 7) / 8;
  return c;
}

// The bits an encoder produced, as transmitted.
std::string transmitted(const std::uint8_t* begin, const std::uint8_t* cursor, int bit_position) {
  std::string s;
  const std::size_t bits = static_cast<std::size_t>(cursor - begin) * 8 + bit_position;
  for (std::size_t i = 0; i < bits; ++i) s += (begin[i / 8] >> (i % 8) & 1) ? '1' : '0';
  return s;
}

std::string run_code(int colour, int run) {
  std::vector<std::uint8_t> out(64, 0);
  std::uint8_t* cursor = out.data();
  int bit = 0;
  put_run(colour, run, cursor, bit);
  return transmitted(out.data(), cursor, bit);
}

TEST(FaxRunCodes, LongRunsUseTheExtendedMakeupCodes) {
  const std::string m2560 = "000000011111", w0 = "00110101", b0 = "0000110111";
  struct Case {
    int colour, run;
    std::string code;
  } cases[] = {
      {kWhite, 0, w0},
      {kBlack, 0, b0},
      {kWhite, 63, "00110100"},
      {kBlack, 64, "0000001111" + b0},
      {kWhite, 1728, "010011011" + w0},
      {kBlack, 1792, "00000001000" + b0},
      {kWhite, 2560, m2560 + w0},
      {kWhite, 2561, m2560 + "000111"},
      {kBlack, 5120, m2560 + m2560 + b0},
      {kWhite, 6000, m2560 + m2560 + "011010010" + "00001011"},          // 832 + 48
      {kBlack, 6001, m2560 + m2560 + "0000001001101" + "000001100101"},  // 832 + 49
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.run);
    EXPECT_EQ(run_code(c.colour, c.run), c.code);
  }
}

// Every run of either colour decodes back to its length through dec_mh.
TEST(FaxRunCodes, EveryRunLengthDecodesBack) {
  for (int colour : {kWhite, kBlack}) {
    for (int run = 0; run <= 6001; ++run) {
      // White: the run, then black 1. Black: white 1, the run, white 1.
      const int width = colour == kWhite ? run + 1 : run + 2;
      std::vector<std::uint8_t> out(64, 0);
      std::uint8_t* cursor = out.data();
      int bit = 0;
      if (colour == kBlack) put_run(kWhite, 1, cursor, bit);
      put_run(colour, run, cursor, bit);
      put_run(colour ^ 1, 1, cursor, bit);
      const std::uint8_t* in = out.data();
      int offset = 0;
      List list(width + 6, -7);
      ASSERT_EQ(dec_mh(in, offset, cursor + 2, list, width), 0) << colour << " " << run;
      const std::size_t bits = static_cast<std::size_t>(in - out.data()) * 8 + offset;
      ASSERT_EQ(bits, static_cast<std::size_t>(cursor - out.data()) * 8 + bit);
      ASSERT_EQ(list[colour == kWhite ? 1 : 2], colour == kWhite ? run : run + 1);
    }
  }
}

TEST(FaxEdgeSearch, ListsTheChangingElementsAndIgnoresPadding) {
  struct Case {
    int width;
    std::vector<std::uint8_t> row;
    List expected;
  } cases[] = {
      {16, {0x00, 0x00}, {16, 16, 16, 16}},
      {16, {0xFF, 0xFF}, {0, 16, 16, 16, 16}},
      {12, {0x00, 0x0F}, {12, 12, 12, 12}},  // pixels 12..15 are padding
      {12, {0x00, 0x1F}, {11, 12, 12, 12, 12}},
      {8, {0xAA}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 8, 8, 8}},
      {1, {0x80}, {0, 1, 1, 1, 1}},
      {1, {0x7F}, {1, 1, 1, 1}},
      {72, {0, 0, 0, 0, 0, 0, 0, 0, 0x01}, {71, 72, 72, 72, 72}},
      {72, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}, {0, 71, 72, 72, 72, 72}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    List list(c.width + 4, -7);
    edge_search(c.row.data(), c.width, list.data());
    list.resize(c.expected.size());
    EXPECT_EQ(list, c.expected);
  }
}

List changes_by_pixel(const std::uint8_t* row, int width) {
  List expected;
  int colour = 0;
  for (int x = 0; x < width; ++x) {
    const int pixel = row[x >> 3] >> (7 - (x & 7)) & 1;
    if (pixel != colour) {
      expected.push_back(x);
      colour = pixel;
    }
  }
  for (int i = 0; i < 4; ++i) expected.push_back(width);
  return expected;
}

TEST(FaxEdgeSearch, AgreesWithAPixelScanOnRandomRows) {
  for (int width : {1, 5, 8, 9, 63, 64, 65, 127, 130, 1728, 2479}) {
    for (int density : {3, 50, 97}) {
      test::Bitmap row = test::random_bitmap(width, 1, static_cast<unsigned>(width * 100 + density), density);
      const List expected = changes_by_pixel(row.row(0), width);
      List list(width + 4, -7);
      edge_search(row.row(0), width, list.data());
      list.resize(expected.size());
      ASSERT_EQ(list, expected) << width << " " << density;
    }
  }
}

// One-coloured stretches are passed over a block at a time and the row's
// end in one look; changes at the blocks' edges, next to the end and in the
// padding (which must be ignored) are where that would go wrong.
TEST(FaxEdgeSearch, AgreesWithAPixelScanOnLongRuns) {
  for (int width : {40, 250, 256, 257, 264, 300, 2479, 2480}) {
    test::Bitmap page = test::long_run_rows(width);
    for (bool padding_set : {false, true}) {
      for (int y = 0; y < page.height; ++y) {
        std::vector<std::uint8_t> row(page.row(y), page.row(y) + page.row_bytes());
        if (padding_set) row.back() |= static_cast<std::uint8_t>((1 << (8 * row.size() - width)) - 1);
        List list(width + 4, -7);
        edge_search(row.data(), width, list.data());
        const List expected = changes_by_pixel(row.data(), width);
        list.resize(expected.size());
        ASSERT_EQ(list, expected) << width << " row " << y << (padding_set ? " padding set" : "");
      }
    }
  }
}

std::string mr_code(const List& current, const List& reference, int width) {
  std::vector<std::uint8_t> out(256, 0);
  std::uint8_t* cursor = out.data();
  int bit = 0;
  enc_mr(current.data(), reference.data(), width, cursor, bit);
  return transmitted(out.data(), cursor, bit);
}

TEST(FaxMrEncoder, ChoosesTheModesOfT4) {
  const int w = 32;
  const List white = {w, w, w, w};
  struct Case {
    const char* name;
    List current, reference;
    std::string code;
  } cases[] = {
      {"white on white: V0", white, white, "1"},
      {"black row on white: H 0 32",
       {0, w, w, w, w},
       white,
       "001"
       "00110101"
       "000001101010"},
      {"same edges: V0 V0 V0", {4, 9, w, w, w, w}, {4, 9, w, w, w, w}, "111"},
      {"VR1 then VL1",
       {5, 8, w, w, w, w},
       {4, 9, w, w, w, w},
       "011"
       "010"
       "1"},
      {"VR3 VL3",
       {7, 10, w, w, w, w},
       {4, 13, w, w, w, w},
       "0000011"
       "0000010"
       "1"},
      {"pass over a black run above",
       white,
       {4, 9, w, w, w, w},
       "0001"
       "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(mr_code(c.current, c.reference, w), c.code);
  }
}

// Decodes `code` as one two-dimensional row against `reference`.
int decode_mr(const std::string& code, const List& reference, int width, List& list) {
  Coded c = coded(code);
  const std::uint8_t* cursor = c.begin();
  int offset = 0;
  list.assign(width + 6, -7);
  int entries = 0;
  int result = dec_mr(cursor, offset, c.end(), list, reference, width, &entries);
  if (result == 0) list.resize(entries);
  return result;
}

TEST(FaxMrDecoder, DecodesTheModes) {
  const int w = 16;
  struct Case {
    const char* name;
    std::string code;
    List reference;
    int result;
    List list;
  } cases[] = {
      {"V0 on white ends with a fifth copy", "1", {0, w, w, w, w}, 0, {0, w, w, w, w, w}},
      {"VL2 from the first element steps back to entry 0",
       "000010"
       "1"
       "1",
       {0, 5, 10, w, w, w, w},
       0,
       {0, 3, 10, w, w, w, w, w}},
      {"a row ending on a pass has no fifth copy", "0001", {0, 3, w, w, w, w, w}, 0, {0, w, w, w, w}},
      {"horizontal runs",
       "001"
       "0111"
       "11"
       "1",
       {0, w, w, w, w},
       0,
       {0, 2, 4, w, w, w, w, w}},
      {"VL3 before the row start fails", "0000010", {0, 1, w, w, w, w}, -1, {}},
      {"seven 0 bits fail", "0000000 1", {0, w, w, w, w}, -1, {}},
      {"a run past the width fails",
       "001"
       "1101"
       "11"
       "1",
       {0, w, w, w, w},
       -1,
       {}},
      {"another extension fails", "0000001 000", {0, w, w, w, w}, -1, {}},
      {"0000001111 enters uncompressed mode",
       "0000001111"
       "1"
       "00000010",
       {0, 2, w, w, w, w},
       1,
       {}},  // its exit is not at the row end: 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    List list;
    EXPECT_EQ(decode_mr(c.code, c.reference, w, list), c.result);
    if (c.result == 0) {
      EXPECT_EQ(list, c.list);
    }
  }
}

TEST(FaxMrDecoder, Vr3AfterOnePixelRunsDecodesBackIdentically) {
  const int w = 40;
  // b1 = 10, and three one-pixel runs 13..16 follow in the reference.
  const List reference_enc = {10, 13, 14, 15, 16, 30, w, w, w, w};
  const List current_enc = {13, 31, w, w, w, w};  // a1 = b1 + 3, not beyond b2
  const std::string code = mr_code(current_enc, reference_enc, w);
  ASSERT_EQ(code.substr(0, 7), "0000011");
  List reference = {0};
  reference.insert(reference.end(), reference_enc.begin(), reference_enc.end());
  List list;
  ASSERT_EQ(decode_mr(code, reference, w, list), 0);
  EXPECT_EQ(list, (List{0, 13, 31, w, w, w, w, w}));
}

TEST(FaxMrCoder, RandomRowsRoundTripAgainstTheirReference) {
  for (int width : {1, 2, 7, 8, 9, 31, 64, 65, 200, 1728, 2561, 5200}) {
    for (int density : {1, 10, 50, 90}) {
      test::Bitmap page = test::random_bitmap(width, 12, static_cast<unsigned>(width + density), density);
      // Repeat rows too, so that vertical modes dominate.
      std::copy(page.row(2), page.row(3), page.row(3));
      test::Bitmap back;
      ASSERT_EQ(test::decode_page(test::Coding::kMmr, test::encode_mmr(page), width, 12, back), 0);
      ASSERT_TRUE(back == page) << width << " " << density;
    }
  }
}

TEST(FaxMmrEnd, AThousandWhiteRowsCodeAsV0BitsThenEofb) {
  test::Bitmap page(1000, 1000);
  // A V0 bit a row, then EOFB.
  std::vector<std::uint8_t> expected(128, 0xFF);
  expected[125] = 0x00;
  expected[126] = 0x10;
  expected[127] = 0x01;
  EXPECT_EQ(test::encode_mmr(page), expected);
}

TEST(FaxPutCode, KeepsTheBitsBelowThePositionAndIgnoresTheRest) {
  std::vector<std::uint8_t> out = {0xFF, 0xFF, 0xAA, 0xAA};
  std::uint8_t* cursor = out.data();
  int bit = 4;  // 4 bits placed: 1111; everything above is stale
  put_code(kEolCode.value, kEolCode.length, cursor, bit);
  EXPECT_EQ(cursor, out.data() + 2);
  EXPECT_EQ(bit, 0);
  EXPECT_EQ(out, (std::vector<std::uint8_t>{0x0F, 0x80, 0x00, 0x00}));
}

TEST(FaxSeekEol, SkipsFillBitsAndRefusesACodeFirst) {
  {
    Coded c = coded("0000000 000000000001 0111");
    const std::uint8_t* cursor = c.begin();
    int offset = 0;
    ASSERT_EQ(seek_eol(cursor, offset, c.end()), 0);
    EXPECT_EQ((cursor - c.begin()) * 8 + offset, 19);
  }
  {
    Coded c = coded("0111 000000000001");
    const std::uint8_t* cursor = c.begin();
    int offset = 0;
    EXPECT_EQ(seek_eol(cursor, offset, c.end()), -1);
  }
  {
    Coded c = coded("00000000 00000000");  // fill up to the end of the data, no EOL
    const std::uint8_t* cursor = c.begin();
    int offset = 0;
    EXPECT_EQ(seek_eol(cursor, offset, c.end()), -1);
  }
}

TEST(FaxUncompressedMode, TheWidthNineVector) {
  const std::string code =
      "000000001111"
      "1"
      "001"
      "000001"
      "0000001"
      "0";
  for (int width : {9, 10}) {
    Coded c = coded(code);
    const std::uint8_t* cursor = c.begin();
    int offset = 0;
    List list(width + 6, -7);
    int entries = 0;
    const int result = dec_mh(cursor, offset, c.end(), list, width, &entries);
    if (width == 9) {
      ASSERT_EQ(result, 0);
      list.resize(entries);
      EXPECT_EQ(list, (List{0, 0, 1, 3, 4, 9, 9, 9, 9}));
      EXPECT_EQ((cursor - c.begin()) * 8 + offset, static_cast<long>(code.size()));
    } else {
      EXPECT_EQ(result, 1);
    }
  }
}

// Every exit code ends its row whatever bit of the reader's buffer it ends
// on, one- and two-dimensionally, through the reader that knows where the
// data ends and the one that does not; and it consumes exactly its own bits.
TEST(FaxUncompressedMode, EveryExitEndsItsRowAtEveryAlignmentThroughBothReaders) {
  for (const test::UncompressedExit& e : test::every_uncompressed_exit()) {
    const List reference = {0, e.width, e.width, e.width, e.width};
    for (int start = 0; start < 8; ++start) {
      for (bool two_dimensional : {false, true}) {
        const std::string row =
            std::string(two_dimensional ? test::kUncompressed2dEntry : test::kUncompressed1dEntry) + e.code;
        // Bits before the start are not the row's; the next row's EOL follows.
        const Coded c = coded(std::string(static_cast<std::size_t>(start), '1') + row + "000000000001");
        for (bool known_end : {true, false}) {
          const std::string where = "h " + std::to_string(e.h) + ", " + std::to_string(e.black) +
                                    " black, start " + std::to_string(start) +
                                    (two_dimensional ? ", 2-D" : ", 1-D") +
                                    (known_end ? ", known end" : ", open end");
          const std::uint8_t* cursor = c.begin();
          int offset = start;
          List list(static_cast<std::size_t>(e.width) + 6, -7);
          const std::uint8_t* end = known_end ? c.end() : nullptr;
          const int result = two_dimensional ? dec_mr(cursor, offset, end, list, reference, e.width)
                                             : dec_mh(cursor, offset, end, list, e.width);
          ASSERT_EQ(result, 0) << where;
          EXPECT_EQ((cursor - c.begin()) * 8 + offset, static_cast<long>(start + row.size())) << where;
          test::Bitmap decoded(e.width, 1);
          fill_image(list.data() + 1, 0, e.width, decoded.row(0), 7);
          ASSERT_TRUE(decoded == e.row) << where;
        }
      }
    }
  }
}

TEST(FaxDecoderBounds, EveryRowThatWouldOverrunItsBuffersFails) {
  std::string zero_runs;  // white 0, black 0, ... without end
  for (int i = 0; i < 20; ++i)
    zero_runs +=
        "00110101"
        "0000110111";
  struct Case {
    const char* name;
    bool two_dimensional;
    std::string code;
    int width;
    List reference;
  } cases[] = {
      {"zero-length runs", false, zero_runs + "1011", 4, {}},
      {"zero-length horizontal runs",
       true,
       "001 00110101 0000110111 001 00110101 0000110111 "
       "001 00110101 0000110111 001 00110101 0000110111 1",
       2,
       {0, 2, 2, 2, 2}},
      {"VL1 walking b1 off the reference", true, "010 010 010 010 010 010 010 1", 4, {0, 4, 4, 4, 4}},
      // Four elements at 1, then white 0 and black 3 in one horizontal mode
      // ending the row: two elements more than the list holds with its end.
      {"horizontal runs ending the row in a full list",
       true,
       "1 1 1 1 001 00110101 10",
       4,
       {0, 1, 1, 1, 1, 4, 4, 4, 4}},
      {"a pass past the reference", true, "0001 0001 0001 1", 8, {0, 1, 2, 3, 4}},
      {"a make-up code followed by EOL", false, "11011 000000000001", 200, {}},
      {"uncompressed mode past the width", false, "000000001111 1 1 1 1 1 1 00000010", 4, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Coded data = coded(c.code);
    const std::uint8_t* cursor = data.begin();
    int offset = 0;
    // Exactly width + 6 entries: ASan reports any write beyond them.
    List list(c.width + 6, -7);
    const int result = c.two_dimensional ? dec_mr(cursor, offset, data.end(), list, c.reference, c.width)
                                         : dec_mh(cursor, offset, data.end(), list, c.width);
    EXPECT_NE(result, 0);
  }
}

TEST(FaxDecoderBounds, ARowRunningIntoTheEndOfTheDataFails) {
  // From bit 4: 0010, then two bits past the first byte. When they are data
  // (0 0) the row is white 12; when the data ends there they are only zero
  // fill, and the code that used them fails the row.
  const std::uint8_t bytes[] = {0x40, 0x00, 0, 0, 0, 0, 0, 0};
  for (int data_bytes : {2, 1}) {
    const std::uint8_t* cursor = bytes;
    int offset = 4;
    List list(12 + 6);
    EXPECT_EQ(dec_mh(cursor, offset, bytes + data_bytes, list, 12), data_bytes == 2 ? 0 : -1);
  }
}

// Coded rows read from data that ends exactly where its buffer ends (ASan
// reports any read past it), whole and cut short at every byte near the end:
// the reader never looks at a byte beyond `end`, and a row that needs one
// fails instead of decoding from whatever lies there.
TEST(FaxDecoderBounds, RowsAreReadUpToTheEndOfTheDataAndNoFurther) {
  const int width = 300, height = 24;
  const test::Bitmap page = test::random_bitmap(width, height, 21, 30);
  std::vector<std::uint8_t> code = test::encode_mmr(page);
  filo_change(code.data(), static_cast<int>(code.size()));
  for (std::size_t cut = code.size() - 40; cut <= code.size(); ++cut) {
    SCOPED_TRACE(cut);
    const std::vector<std::uint8_t> data(code.begin(), code.begin() + static_cast<std::ptrdiff_t>(cut));
    const std::uint8_t* cursor = data.data();
    const std::uint8_t* const end = data.data() + data.size();
    int offset = 0;
    List reference = {0, width, width, width, width}, list(width + 6);
    int row = 0, entries = 0, result = 0;
    for (; row < height; ++row) {
      result = dec_mr(cursor, offset, end, list, reference, width, &entries);
      if (result != 0) break;
      test::Bitmap decoded(width, 1);
      fill_image(list.data() + 1, 0, width, decoded.row(0), 7);
      ASSERT_TRUE(std::equal(decoded.row(0), decoded.row(0) + page.row_bytes(), page.row(row)))
          << "row " << row;
      reference.assign(list.begin(), list.begin() + entries);
    }
    if (cut == code.size()) {
      EXPECT_EQ(row, height);
      EXPECT_EQ(check_eofb(cursor, offset, end), 0);
    } else {
      EXPECT_TRUE(result != 0 || check_eofb(cursor, offset, end) != 0);
    }
  }
}

// A first byte, then `middle`, then `tail`.
std::vector<std::uint8_t> bytes_of(std::uint8_t first, const std::vector<std::uint8_t>& middle,
                                   const std::vector<std::uint8_t>& tail) {
  std::vector<std::uint8_t> all{first};
  all.insert(all.end(), middle.begin(), middle.end());
  all.insert(all.end(), tail.begin(), tail.end());
  return all;
}

TEST(FaxFillImage, PaintsRunsAndKeepsBytesOutsideTheRow) {
  struct Case {
    const char* name;
    List list;
    int width, first_bit;
    std::vector<std::uint8_t> before, after;
  } cases[] = {
      {"a list starting with 0 paints black first",
       {0, 3, 12, 12, 12, 12},
       12,
       7,
       {0x55, 0x55, 0x55},
       {0xE0, 0x00, 0x55}},
      {"width 1 writes one byte", {0, 1, 1, 1, 1}, 1, 7, {0x00, 0x55}, {0x80, 0x55}},
      {"a later first bit keeps the bits above it", {2, 3, 3, 3, 3}, 3, 4, {0xFF, 0x55}, {0xE4, 0x55}},
      {"whole bytes inside long runs",
       {4, 28, 30, 30, 30, 30},
       30,
       7,
       {0, 0, 0, 0, 0x55},
       {0x0F, 0xFF, 0xFF, 0xF0, 0x55}},
      {"a run beyond the width is cut at its end",
       {5, 99, 99, 99, 99},
       9,
       7,
       {0, 0, 0x55},
       {0x07, 0x80, 0x55}},
      {"a white row clears its bytes",
       {200, 200, 200, 200},
       20,
       7,
       {0xFF, 0xFF, 0xFF, 0x55},
       {0, 0, 0, 0x55}},
      {"black from an early pixel to the end of a long row",
       {3, 999, 999, 999, 999},
       140,
       7,
       std::vector<std::uint8_t>(19, 0x55),
       bytes_of(0x1F, std::vector<std::uint8_t>(16, 0xFF), {0xF0, 0x55})},
      {"the first change words into the row",
       {130, 133, 140, 140, 140, 140},
       140,
       7,
       std::vector<std::uint8_t>(19, 0xAA),
       bytes_of(0x00, std::vector<std::uint8_t>(15, 0x00), {0x38, 0x00, 0xAA})},
      {"an element left of the row", {-4, 3, 12, 12, 12, 12}, 12, 7, {0x55, 0x55, 0x55}, {0xE0, 0x00, 0x55}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> out = c.before;
    fill_image(c.list.data(), 0, c.width, out.data(), c.first_bit);
    EXPECT_EQ(out, c.after);
    if (c.first_bit == 7) {  // the strip decoders' painting of whole rows
      out = c.before;
      fill_decoded_row(c.list.data(), c.width, out.data());
      EXPECT_EQ(out, c.after) << "decoded row";
    }
  }
}

// The painting rule, pixel by pixel: alternate white and black runs
// from `start`, each ending at the next entry; an entry not right of the
// position is an empty run.
std::vector<std::uint8_t> painted(const List& list, int start, int width, std::vector<std::uint8_t> out,
                                  int first_bit) {
  const int lead = 7 - first_bit;
  for (int i = 0; i < width; ++i) {  // clear the row's pixels
    const int bit = lead + i;
    out[bit / 8] = static_cast<std::uint8_t>(out[bit / 8] & ~(0x80 >> (bit % 8)));
  }
  const int last_bit = lead + width - 1;
  out[last_bit / 8] = static_cast<std::uint8_t>(out[last_bit / 8] & (0xFF00 >> (last_bit % 8 + 1)));
  int p = start, colour = 0;
  for (std::size_t k = 0; k < list.size() && p < start + width; ++k, colour ^= 1) {
    const int e = std::min(list[k], start + width);
    for (; p < e; ++p) {
      const int bit = lead + p - start;
      if (colour) out[bit / 8] = static_cast<std::uint8_t>(out[bit / 8] | 0x80 >> (bit % 8));
    }
  }
  return out;
}

TEST(FaxFillImage, AgreesWithPaintingPixelByPixel) {
  std::mt19937 rng(1101);
  for (int round = 0; round < 400; ++round) {
    const int width = 1 + static_cast<int>(rng() % 300);
    const int start = round % 3 == 0 ? static_cast<int>(rng() % 50) : 0;
    const int first_bit = round % 4 == 0 ? static_cast<int>(rng() % 8) : 7;
    // Rising entries with runs of every length (0 included), long runs over
    // several words; every fifth list also steps back now and then.
    List list;
    int e = start;
    while (e < start + width) {
      e += static_cast<int>(rng() % (rng() % 4 == 0 ? 200 : 12));
      if (round % 5 == 0 && rng() % 6 == 0) e -= static_cast<int>(rng() % 20);
      list.push_back(e);
    }
    list.insert(list.end(), 4, start + width);
    std::vector<std::uint8_t> before((7 - first_bit + width + 7) / 8 + 2);
    for (auto& b : before) b = static_cast<std::uint8_t>(rng());
    std::vector<std::uint8_t> out = before;
    fill_image(list.data(), start, width, out.data(), first_bit);
    ASSERT_EQ(out, painted(list, start, width, before, first_bit))
        << "width " << width << ", start " << start << ", first bit " << first_bit;
    if (start == 0 && round % 5 != 0) {  // the strip decoders' painting of their own lists
      std::vector<std::uint8_t> decoded = before;
      fill_decoded_row(list.data(), width, decoded.data());
      ASSERT_EQ(decoded, painted(list, 0, width, before, 7)) << "decoded row of width " << width;
    }
  }
}

}  // namespace
}  // namespace fax
