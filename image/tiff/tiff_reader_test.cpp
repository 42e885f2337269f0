// The read side against hand-built files: what it decodes, what it hands out,
// and what it refuses.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <tuple>

#include <cstring>
#include <string>
#include <vector>

#include "image/tiff/tiff_chain_cache.h"
#include "image/tiff/tiff_file.h"
#include "image/tiff/tiff_io.h"
#include "image/tiff/tiff_read_steps.h"
#include "image/tiff/tiff_test_util.h"
#include "image/tiff/tiff_trace.h"
#include "testing/files.h"
#include "testing/temp_folder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The reader's failure lines on the debug output while it lives.
class ReadStepCapture {
 public:
  // The sink is swapped before the list is emptied, so the capture starts with nothing left over
  // from an earlier one. The sink it displaced is kept for the destructor to put back, so captures
  // must end in the reverse order of their start.
  ReadStepCapture() : previous_(SetTiffTraceSink(&Keep)) { lines().clear(); }
  ~ReadStepCapture() { SetTiffTraceSink(previous_); }
  // A copy would put the previous sink back a second time from its own destructor, ending the
  // capture while the first object still lives.
  ReadStepCapture(const ReadStepCapture&) = delete;
  ReadStepCapture& operator=(const ReadStepCapture&) = delete;

  // The failure lines traced since the last call.
  std::string Take() {
    // Lines that do not begin with "TIFF " are left out of the result but are cleared with the
    // rest. A call whose result is ignored therefore serves to drop whatever was traced so far.
    std::string taken;
    for (const std::string& line : lines()) {
      if (line.starts_with("TIFF ")) taken += line;
    }
    lines().clear();
    return taken;
  }
  // Builds the full text expected for one failure; kNoStrips gives "TIFF read step 13: page
  // without strips" and a newline. Take() joins all its lines, so comparing it for equality with
  // one Line() also proves that no second failure line was traced.
  static std::string Line(TiffReadStep step) {
    return "TIFF read step " + std::to_string(static_cast<int>(step)) + ": " + TiffReadStepName(step) + "\n";
  }

 private:
  // The sink is a plain function pointer and carries no object, so the kept lines live in a static
  // list that every capture shares.
  static std::vector<std::string>& lines() {
    static std::vector<std::string> kept;
    return kept;
  }
  static void Keep(const char* text) { lines().emplace_back(text); }
  TiffTraceSink previous_;
};

// Tests either use tiff_, which TearDown closes when open_ is set, or a local CTiffFile that they
// close themselves. Both write their file to path_, so each new file replaces the one before.
class TiffReaderTest : public ::testing::Test {
 protected:
  // Writes the pages to a file and opens it; nullptr when the open fails.
  CTiffFile* Open(const std::vector<FixturePage>& pages) { return OpenBytes(BuildTiff(pages).bytes); }
  // Does not set open_. A test that calls this directly must store the result in open_ itself, or
  // TearDown leaves tiff_ open.
  CTiffFile* OpenBytes(const Bytes& bytes) {
    test_support::WriteFileBytes(path_, bytes);
    return tiff_.TiffOpen(path_.c_str(), "r");
  }
  // A test that closes tiff_ itself must also set open_ back to false, as the cyclic chain test
  // does, or the object is closed a second time here.
  void TearDown() override {
    if (open_) tiff_.TiffClose(&tiff_);
  }
  // Reads the current page into a buffer of its size.
  int Read(Bytes* out, int bits_per_pixel) {
    // The buffer size comes from the cached width and length and from the caller's bits_per_pixel,
    // which must match the page: a smaller value would give a buffer too short for what
    // TiffReadImage writes. A page 3 wide and 2 long at 8 bits has a stride of 4 and gets 8 bytes.
    std::int32_t width = 0, length = 0;
    tiff_.TiffGetTagOld(&tiff_, 256, &width);
    tiff_.TiffGetTagOld(&tiff_, 257, &length);
    // Filled with 0xAB so that a byte the reader never wrote cannot pass for a white or black
    // zero.
    out->assign(static_cast<std::size_t>(TiffRowStride(width, bits_per_pixel) * length), 0xAB);
    return tiff_.TiffReadImage(&tiff_, out->data());
  }
  // The single = is meant: the outcome is stored for TearDown and returned for the caller's
  // ASSERT_TRUE in one go.
  bool OpenOk(const std::vector<FixturePage>& pages) { return open_ = Open(pages) != nullptr; }

  // Must stay declared before path_, whose initialiser uses it; members are initialised in the
  // order of their declaration.
  test_support::TempFolder dir_;
  std::string path_ = dir_ / "page.tif";
  CTiffFile tiff_;
  bool open_ = false;
};

// Compression is fixed at 1 and all rows go into a single strip. No rows-per-strip entry is added,
// so the reader has to take that strip as the whole page.
FixturePage UncompressedPage(std::uint32_t width, std::uint32_t length, std::uint16_t bits,
                             std::uint16_t samples, std::uint16_t photometric, Bytes data) {
  FixturePage page{BasicEntries(width, length, bits, samples, 1, photometric), {std::move(data)}};
  return page;
}

// One layout with its rows as stored in the file and as expected in memory. Both hold two rows,
// which is why the test finds the row lengths by halving the sizes.
struct UncompressedCase {
  const char* name;
  std::uint16_t bits;
  std::uint16_t samples;
  std::uint16_t photometric;
  Bytes file_rows;    // two rows of width 3, unpadded
  Bytes buffer_rows;  // the same two rows in the buffer, padded to 4 bytes
};

TEST_F(TiffReaderTest, UncompressedDepthsAndPhotometrics) {
  // In the buffer a bilevel 0 is white while a grey 0 is black, so bilevel pages are inverted for
  // photometric 1 and grey pages for photometric 0. Whole bytes are inverted, spare low bits
  // included: 0xA0 becomes 0x5F, although only its top three bits are pixels. Grey 1 becomes 254,
  // and an RGB pixel 1, 2, 3 comes out as 3, 2, 1.
  const std::vector<UncompressedCase> cases = {
      {"bilevel white is zero", 1, 1, 0, {0xA0, 0x40}, {0xA0, 0, 0, 0, 0x40, 0, 0, 0}},
      {"bilevel black is zero", 1, 1, 1, {0xA0, 0x40}, {0x5F, 0, 0, 0, 0xBF, 0, 0, 0}},
      {"grey4 black is zero", 4, 1, 1, {0x12, 0x30, 0xAB, 0xC0}, {0x12, 0x30, 0, 0, 0xAB, 0xC0, 0, 0}},
      {"grey4 white is zero", 4, 1, 0, {0x12, 0x30, 0xAB, 0xC0}, {0xED, 0xCF, 0, 0, 0x54, 0x3F, 0, 0}},
      {"grey8 black is zero", 8, 1, 1, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 0, 4, 5, 6, 0}},
      {"grey8 white is zero", 8, 1, 0, {1, 2, 3, 4, 5, 6}, {254, 253, 252, 0, 251, 250, 249, 0}},
      {"rgb",
       8,
       3,
       2,
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19},
       {3, 2, 1, 6, 5, 4, 9, 8, 7, 0, 0, 0, 13, 12, 11, 16, 15, 14, 19, 18, 17, 0, 0, 0}},
  };
  for (const UncompressedCase& c : cases) {
    SCOPED_TRACE(c.name);
    CTiffFile tiff;
    test_support::WriteFileBytes(
        path_, BuildTiff({UncompressedPage(3, 2, c.bits, c.samples, c.photometric, c.file_rows)}).bytes);
    ASSERT_EQ(tiff.TiffOpen(path_.c_str(), "r"), &tiff);
    Bytes buffer(c.buffer_rows.size(), 0);
    EXPECT_EQ(tiff.TiffReadImage(&tiff, buffer.data()), 0);
    // Padding bytes are not the reader's: compare the pixel bytes only.
    const std::size_t stride = buffer.size() / 2;
    // Inverting and swapping samples leave a row's length as it was, so the file's row length also
    // tells how much of each buffer row is pixels. For the RGB case that is 18 / 2 = 9 bytes out
    // of a stride of 12.
    const std::size_t row_bytes = c.file_rows.size() / 2;
    for (std::size_t r = 0; r < 2; ++r) {
      EXPECT_EQ(Bytes(buffer.begin() + r * stride, buffer.begin() + r * stride + row_bytes),
                Bytes(c.buffer_rows.begin() + r * stride, c.buffer_rows.begin() + r * stride + row_bytes));
    }
    EXPECT_EQ(tiff.TiffClose(&tiff), 0);
  }
}

// Rows of width 8, one byte each, numbered from 1.
Bytes NumberedRows(int first, int count) {
  Bytes rows;
  for (int i = 0; i < count; ++i) rows.push_back(static_cast<std::uint8_t>(first + i));
  return rows;
}

// The strips are written as given, even where they hold more or fewer rows than the page needs;
// result is what TiffReadImage must return for them.
struct StripCase {
  const char* name;
  std::vector<FixtureEntry> extra;  // rows per strip, as the case has it
  std::vector<Bytes> strips;
  int result;
};

TEST_F(TiffReaderTest, StripsAndRowsPerStrip) {
  // Each page has 25 rows. A rows-per-strip value that is missing, 0 or 2^32-1 means one strip for
  // the whole page, while 10 splits it into 10, 10 and 5. With only two strips of 10 the last 5
  // rows have no data, so the image read fails although the file opens.
  const std::vector<StripCase> cases = {
      {"three strips 10 10 5",
       {LongEntry(278, {10})},
       {NumberedRows(1, 10), NumberedRows(11, 10), NumberedRows(21, 5)},
       0},
      {"no rows per strip", {}, {NumberedRows(1, 25)}, 0},
      {"rows per strip 0", {LongEntry(278, {0})}, {NumberedRows(1, 25)}, 0},
      {"rows per strip 2^32-1", {LongEntry(278, {0xFFFFFFFF})}, {NumberedRows(1, 25)}, 0},
      {"rows per strip as SHORT",
       {ShortEntry(278, {10})},
       {NumberedRows(1, 10), NumberedRows(11, 10), NumberedRows(21, 5)},
       0},
      // The last strip would hold 10 rows: only the 5 the page has are read.
      {"last strip clamped",
       {LongEntry(278, {10})},
       {NumberedRows(1, 10), NumberedRows(11, 10), NumberedRows(21, 10)},
       0},
      {"extra strips ignored",
       {LongEntry(278, {10})},
       {NumberedRows(1, 10), NumberedRows(11, 10), NumberedRows(21, 5), NumberedRows(99, 10)},
       0},
      {"strips end before the page", {LongEntry(278, {10})}, {NumberedRows(1, 10), NumberedRows(11, 10)}, -1},
      {"strip past the end", {LongEntry(273, {0xFFFF0000})}, {}, -1},
  };
  for (const StripCase& c : cases) {
    SCOPED_TRACE(c.name);
    FixturePage page{BasicEntries(8, 25, 1, 1, 1, 0), c.strips};
    page.entries.insert(page.entries.end(), c.extra.begin(), c.extra.end());
    CTiffFile tiff;
    test_support::WriteFileBytes(path_, BuildTiff({page}).bytes);
    ASSERT_EQ(tiff.TiffOpen(path_.c_str(), "r"), &tiff);
    // The page takes 25 rows of 4 bytes, so bytes 0 to 99 belong to it and the 8 bytes from 100 on
    // must keep their 0xEE.
    Bytes buffer(4 * 25 + 8, 0xEE);  // one guard row past the page
    EXPECT_EQ(tiff.TiffReadImage(&tiff, buffer.data()), c.result);
    if (c.result == 0) {
      // Photometric 0 at 1 bit is copied without inversion, so the first byte of row r is its
      // number: row 0 holds 1 and row 24 holds 25. A strip placed at the wrong row shows up at
      // once.
      for (int r = 0; r < 25; ++r) EXPECT_EQ(buffer[4 * r], r + 1) << "row " << r;
    }
    // Checked for the failing cases too. If the last strip were not clamped, its ten rows would
    // run from row 20 to row 29 and overwrite the guard from byte 100 on.
    for (std::size_t i = 100; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], 0xEE) << "written past the page";
    tiff.TiffClose(&tiff);
  }
}

TEST_F(TiffReaderTest, StripArraysOfShortType) {
  // Two strips of two 1-byte rows; the SHORT pair of 273 stands inline.
  FixturePage page{BasicEntries(8, 4, 1, 1, 1, 0), {}};
  page.entries.push_back(LongEntry(278, {2}));
  // The offsets are placeholders, because the place of the strip data is known only once the file
  // has been built. They are patched below.
  page.entries.push_back(ShortEntry(273, {0, 0}));
  page.entries.push_back(ShortEntry(279, {2, 2}));
  BuiltTiff file = BuildTiff({page});
  // Taken before the four rows are appended, so it is the offset of the first of them. The small
  // file keeps it within the 16 bits a SHORT can hold.
  const auto first = static_cast<std::uint16_t>(file.bytes.size());
  file.bytes.insert(file.bytes.end(), {1, 2, 3, 4});
  // From the IFD's start this skips the 2-byte entry count, seven 12-byte entries, and the 8 bytes
  // of tag, type and count that stand before an entry's value. Adding an entry ahead of 273 would
  // shift it.
  const std::size_t field = file.ifd_offsets[0] + 2 + 12 * 7 + 8;  // entry 7 is 273
  TiffPut16(&file.bytes[field], first);
  TiffPut16(&file.bytes[field + 2], static_cast<std::uint16_t>(first + 2));
  ASSERT_TRUE(open_ = OpenBytes(file.bytes) != nullptr);
  Bytes buffer;
  ASSERT_EQ(Read(&buffer, 1), 0);
  // Rows are 4 bytes apart in the buffer, so indexes 0, 4, 8 and 12 are the first bytes of the
  // four rows, two from each strip.
  EXPECT_EQ((Bytes{buffer[0], buffer[4], buffer[8], buffer[12]}), (Bytes{1, 2, 3, 4}));
}

TEST_F(TiffReaderTest, TagsAndCachedValues) {
  FixturePage page = UncompressedPage(3, 2, 8, 1, 1, Bytes(6, 0));
  page.entries.push_back(RationalEntry(282, 2000, 10));
  page.entries.push_back(RationalEntry(283, 300, 0));
  page.entries.push_back(AsciiEntry(270, "abc"));
  page.entries.push_back(AsciiEntry(305, "a longer text"));
  ASSERT_TRUE(OpenOk({page}));
  std::int32_t value = -5;
  // The values TiffGetTagOld serves without going back to the entries. Resolution 282 is the
  // quotient, 2000 / 10 = 200, and the JPEG quality reads 75 although the page has no entry for
  // it.
  const std::vector<std::pair<int, std::int32_t>> cached = {
      {256, 3}, {257, 2}, {258, 8}, {259, 1}, {277, 1}, {282, 200}, {kTiffTagJpegQuality, 75}};
  for (auto [tag, expected] : cached) {
    ASSERT_EQ(tiff_.TiffGetTagOld(&tiff_, tag, &value), 0) << tag;
    EXPECT_EQ(value, expected) << tag;
  }
  // Tags 283 and 262 are both in the page, yet this call does not serve them: -1 here means a tag
  // it does not know, not one the page lacks.
  EXPECT_EQ(tiff_.TiffGetTagOld(&tiff_, 283, &value), -1);
  EXPECT_EQ(tiff_.TiffGetTagOld(&tiff_, 262, &value), -1);

  // Inline and out-of-line ASCII values, with the zero the count includes.
  EXPECT_EQ(tiff_.TiffGetTagSize(&tiff_, 270), 4);
  std::uint16_t type = 0;
  char text[32] = {};
  ASSERT_EQ(tiff_.TiffGetTag(&tiff_, 270, &type, 0, text), 0);
  EXPECT_EQ(type, 2);
  EXPECT_EQ(std::memcmp(text, "abc", 4), 0);
  // Thirteen characters and the closing zero make 14 bytes, too many for an entry's 4-byte value
  // field, so this text is read from elsewhere in the file, unlike "abc" with its 4.
  EXPECT_EQ(tiff_.TiffGetTagSize(&tiff_, 305), 14);
  ASSERT_EQ(tiff_.TiffGetTag(&tiff_, 305, &type, 0, text), 0);
  EXPECT_STREQ(text, "a longer text");
  EXPECT_EQ(tiff_.TiffGetTagSize(&tiff_, 282), 8);
  EXPECT_EQ(tiff_.TiffGetTagSize(&tiff_, 999), -1);
  EXPECT_EQ(tiff_.TiffGetTag(&tiff_, 999, &type, 0, text), -1);
}

// A denominator of 0 must not be divided by. The page still loads, and the call succeeds with 0
// instead of reporting a failure.
TEST_F(TiffReaderTest, ZeroDenominatorGivesZeroResolution) {
  FixturePage page = UncompressedPage(3, 2, 8, 1, 1, Bytes(6, 0));
  page.entries.push_back(RationalEntry(282, 300, 0));
  ASSERT_TRUE(OpenOk({page}));
  std::int32_t value = -5;
  ASSERT_EQ(tiff_.TiffGetTagOld(&tiff_, 282, &value), 0);
  EXPECT_EQ(value, 0);
}

// 0x80000000 / 0x00800000 is 2^31 / 2^23 = 256. Read as a signed number, the numerator would be
// negative and the result -256.
TEST_F(TiffReaderTest, RationalsAreUnsigned) {
  FixturePage page = UncompressedPage(3, 2, 8, 1, 1, Bytes(6, 0));
  page.entries.push_back(RationalEntry(282, 0x80000000u, 0x00800000u));
  ASSERT_TRUE(OpenOk({page}));
  std::int32_t value = -5;
  ASSERT_EQ(tiff_.TiffGetTagOld(&tiff_, 282, &value), 0);
  EXPECT_EQ(value, 256);
}

TEST_F(TiffReaderTest, PagesAreSelectedAndEachLoadStartsAfresh) {
  FixturePage first = UncompressedPage(3, 2, 8, 1, 1, {1, 2, 3, 4, 5, 6});
  first.entries.push_back(RationalEntry(282, 300, 1));
  first.entries.push_back(AsciiEntry(270, "first"));
  // Page 2 lacks 258, 277, 259 and 282: TIFF's defaults, not page 1's values.
  FixturePage second{{LongEntry(256, {8}), LongEntry(257, {1}), ShortEntry(262, {0})}, {{0x81}}};
  ASSERT_TRUE(OpenOk({first, second}));
  EXPECT_EQ(tiff_.TiffGetPageCount(&tiff_), 2);
  // Pages are counted from 1, so with two pages 1 and 2 are valid while 0, -1 and 3 are refused.
  ASSERT_EQ(tiff_.TiffSetPage(&tiff_, 2), 0);
  std::int32_t value = 0;
  tiff_.TiffGetTagOld(&tiff_, 258, &value);
  EXPECT_EQ(value, 1);
  tiff_.TiffGetTagOld(&tiff_, 282, &value);
  EXPECT_EQ(value, 0);
  // Page 1's description must not show through: the entry list is replaced along with the cached
  // values.
  EXPECT_EQ(tiff_.TiffGetTagSize(&tiff_, 270), -1);
  Bytes buffer;
  ASSERT_EQ(Read(&buffer, 1), 0);
  EXPECT_EQ(buffer[0], 0x81);

  EXPECT_EQ(tiff_.TiffSetPage(&tiff_, 3), -1);
  EXPECT_EQ(tiff_.TiffSetPage(&tiff_, 0), -1);
  EXPECT_EQ(tiff_.TiffSetPage(&tiff_, -1), -1);
  // A failed selection loads nothing: page 2 is still the current page.
  tiff_.TiffGetTagOld(&tiff_, 256, &value);
  EXPECT_EQ(value, 8);
  ASSERT_EQ(tiff_.TiffSetPage(&tiff_, 1), 0);
  ASSERT_EQ(Read(&buffer, 8), 0);
  // Page 1 is 3 bytes wide with a stride of 4, so index 4 is the first pixel of its second row,
  // the value 4.
  EXPECT_EQ(buffer[4], 4);
}

TEST_F(TiffReaderTest, CyclicChainsEndWhereTheyLoop) {
  FixturePage page = UncompressedPage(3, 2, 8, 1, 1, Bytes(6, 0));
  BuiltTiff built = BuildTiff({page, page, page});
  // All three pages have the same entries, so this count also finds the next pointer of the
  // single-page file further down. That pointer follows the 2-byte count and the 12-byte entries.
  const std::size_t entries = TiffGet16(&built.bytes[built.ifd_offsets[2]]);
  // Page 3 points back to page 2; then a file whose one IFD points to itself.
  TiffPut32(&built.bytes[built.ifd_offsets[2] + 2 + 12 * entries], built.ifd_offsets[1]);
  ASSERT_TRUE(open_ = OpenBytes(built.bytes) != nullptr);
  // Pages 1, 2 and 3 are each counted once. The walk stops when page 3 leads back to an offset it
  // has already visited, where following the pointer would never end.
  EXPECT_EQ(tiff_.TiffGetPageCount(&tiff_), 3);
  EXPECT_EQ(tiff_.TiffSetPage(&tiff_, 4), -1);
  EXPECT_EQ(tiff_.TiffClose(&tiff_), 0);
  // Keeps TearDown from closing tiff_ again should the test stop before the second file is opened.
  open_ = false;

  BuiltTiff self = BuildTiff({page});
  TiffPut32(&self.bytes[self.ifd_offsets[0] + 2 + 12 * entries], self.ifd_offsets[0]);
  ASSERT_TRUE(open_ = OpenBytes(self.bytes) != nullptr);
  EXPECT_EQ(tiff_.TiffGetPageCount(&tiff_), 1);
}

TEST_F(TiffReaderTest, FilesThatAreNotOpened) {
  const Bytes good = BuildTiff({UncompressedPage(3, 2, 8, 1, 1, Bytes(6, 0))}).bytes;
  // Overwrites bytes of a copy, so good stays whole for the other cases; the patch must fit inside
  // the file. Offsets 0, 2 and 4 are the header's byte order mark, its number 42 and the first
  // IFD's offset.
  auto patched = [&](std::size_t at, std::vector<std::uint8_t> bytes) {
    Bytes b = good;
    std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
    return b;
  };
  struct Case {
    const char* name;
    Bytes bytes;
    TiffReadStep step;
  };
  const std::vector<Case> cases = {
      {"empty", {}, TiffReadStep::kHeader},
      {"short header", Bytes(good.begin(), good.begin() + 6), TiffReadStep::kHeader},
      {"not TIFF", patched(0, {'P', 'K'}), TiffReadStep::kNotTiff},
      {"not 42", patched(2, {43, 0}), TiffReadStep::kNotTiff},
      {"big-endian", patched(0, {'M', 'M', 0, 42}), TiffReadStep::kNotTiff},
      {"first IFD offset 0", patched(4, {0, 0, 0, 0}), TiffReadStep::kNoPages},
      {"first IFD past the end", patched(4, {0xF0, 0xFF, 0xFF, 0x0F}), TiffReadStep::kChainRead},
      {"IFD cut short", Bytes(good.begin(), good.end() - 6), TiffReadStep::kChainRead},
  };
  ReadStepCapture steps;
  for (const Case& c : cases) {
    CTiffFile tiff;
    test_support::WriteFileBytes(path_, c.bytes);
    testing::internal::CaptureStdout();
    EXPECT_EQ(tiff.TiffOpen(path_.c_str(), "r"), nullptr) << c.name;
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(steps.Take(), ReadStepCapture::Line(c.step)) << c.name;
    // A failing read prints its step on standard output as well.
    const bool read_failed = c.step == TiffReadStep::kHeader || c.step == TiffReadStep::kChainRead;
    EXPECT_EQ(printed.find("NG line " + std::to_string(static_cast<int>(c.step)) + "\n") != std::string::npos,
              read_failed)
        << c.name;
  }
  CTiffFile tiff;
  EXPECT_EQ(tiff.TiffOpen((dir_ / "missing.tif").c_str(), "r"), nullptr);
  EXPECT_EQ(steps.Take(), ReadStepCapture::Line(TiffReadStep::kOpen));
  // Modes other than the ones it knows and a name of 260 characters are refused as well; only the
  // null result is checked for these two.
  EXPECT_EQ(tiff.TiffOpen(path_.c_str(), "a"), nullptr);
  EXPECT_EQ(tiff.TiffOpen(std::string(260, 'x').c_str(), "w"), nullptr);
}

TEST_F(TiffReaderTest, HostileIfdsFailTheWholePage) {
  FixturePage good = UncompressedPage(3, 2, 8, 1, 1, Bytes(6, 7));
  good.entries.push_back(AsciiEntry(270, "good"));
  // Takes the page by value, so good itself is not changed from case to case. An entry added here
  // may repeat a tag the page already has, as 257 does, and the case relies on the added one
  // taking effect.
  auto with = [](FixturePage page, FixtureEntry entry) {
    page.entries.push_back(std::move(entry));
    return page;
  };
  FixturePage no_strips{BasicEntries(3, 2, 8, 1, 1, 1), {}};
  FixturePage no_width = UncompressedPage(3, 2, 8, 1, 1, Bytes(6, 0));
  no_width.entries.erase(no_width.entries.begin());
  struct Case {
    const char* name;
    FixturePage bad;
    TiffReadStep step;
  };
  // Several sizes are chosen to wrap in 32 bits: 0x40000000 offsets of 4 bytes, and 65536 x 65536
  // pixels, both come to 2^32, which would be cut to 0. The colour page needs 16384 x 3 x 21846 =
  // 1073774592 bytes, 32768 above 2^30. The 3000 x 3000 page is only 9000000 bytes, so it passes
  // the size cap and fails on the length of the file instead.
  const std::vector<Case> cases = {
      {"value larger than the file", with(good, RawEntry(305, 2, 0x7FFFFFF0, 8)),
       TiffReadStep::kValueTooLarge},
      {"value past the end", with(good, RawEntry(305, 2, 64, 0xFFFFFF00)), TiffReadStep::kTagValue},
      {"huge strip count", with(UncompressedPage(3, 2, 8, 1, 1, {}), RawEntry(273, 4, 0x40000000, 8)),
       TiffReadStep::kValueTooLarge},
      {"strip offsets of type ASCII", with(no_strips, AsciiEntry(273, "xyz")), TiffReadStep::kStripArray},
      {"no strips", no_strips, TiffReadStep::kNoStrips},
      {"no width", no_width, TiffReadStep::kNoSize},
      {"negative length", with(good, LongEntry(257, {0x80000000u})), TiffReadStep::kNoSize},
      // Pages a caller would allocate far more for than the file can give.
      {"65536 x 65536 grey in a few bytes", UncompressedPage(65536, 65536, 8, 1, 1, Bytes(6, 0)),
       TiffReadStep::kImageTooLarge},
      {"Group 4 page above the size cap",
       FixturePage{BasicEntries(100000, 100000, 1, 1, 4, 0), {Bytes(6, 0)}}, TiffReadStep::kImageTooLarge},
      {"colour page just above the size cap", UncompressedPage(16384, 21846, 8, 3, 1, Bytes(6, 0)),
       TiffReadStep::kImageTooLarge},
      {"uncompressed rows past the end of the file", UncompressedPage(3000, 3000, 8, 1, 1, Bytes(6, 0)),
       TiffReadStep::kStripsPastTheEnd},
  };
  ReadStepCapture steps;
  for (const auto& [name, bad, step] : cases) {
    SCOPED_TRACE(name);
    CTiffFile tiff;
    test_support::WriteFileBytes(path_, BuildTiff({good, bad}).bytes);
    ASSERT_EQ(tiff.TiffOpen(path_.c_str(), "r"), &tiff);
    // Drops anything traced by the open, so that the comparison below sees only what loading page
    // 2 traces.
    steps.Take();
    testing::internal::CaptureStdout();
    EXPECT_EQ(tiff.TiffSetPage(&tiff, 2), -1);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(steps.Take(), ReadStepCapture::Line(step));
    // Nothing of page 1 or of the half-read page 2 remains.
    std::int32_t width = -1;
    // After a load that fails halfway the object holds no page: the width is 0, the size of tag
    // 270 is 0 rather than -1, and reading the image fails. This differs from asking for a page
    // that does not exist, which leaves the current page in place.
    tiff.TiffGetTagOld(&tiff, 256, &width);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(tiff.TiffGetTagSize(&tiff, 270), 0);
    Bytes buffer(64, 0);
    EXPECT_EQ(tiff.TiffReadImage(&tiff, buffer.data()), -1);
    ASSERT_EQ(tiff.TiffSetPage(&tiff, 1), 0);
    EXPECT_EQ(tiff.TiffReadImage(&tiff, buffer.data()), 0);
    EXPECT_EQ(tiff.TiffSetPage(&tiff, 3), -1);
    // The capture was last emptied before the image read with no page loaded, so this equality
    // also requires that read to trace no "TIFF " line.
    EXPECT_EQ(steps.Take(), ReadStepCapture::Line(TiffReadStep::kNoSuchPage));
    EXPECT_EQ(tiff.TiffClose(&tiff), 0);
  }
}

// A CCITT strip that does not decode names the reason and the page's row.
TEST_F(TiffReaderTest, ADamagedCcittStripTracesItsReasonAndRow) {
  // Two strips of two rows: two white rows (V0, V0), then seven 0 bits where
  // the third row's first mode belongs.
  FixturePage page{BasicEntries(8, 3, 1, 1, 4, 0), {Bytes{0xC0}, Bytes{0x01, 0xFF, 0xFF}}};
  page.entries.push_back(LongEntry(278, {2}));
  ASSERT_TRUE(OpenOk({page}));
  ReadStepCapture trace;
  Bytes out;
  EXPECT_EQ(Read(&out, 1), -1);
  // Rows are counted from 0 over the whole page, not within the strip: the bad code is in the
  // first row of the second strip, which is row 0 + 2.
  EXPECT_EQ(trace.Take(), "TIFF page 1: compression 4, bad code in row 2\n");
  // Two rows of 4 bytes. Read() filled the buffer with 0xAB, so zeros here prove that the first
  // strip was decoded and written before the second one failed.
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 8), Bytes(8, 0));  // the rows before it are white
}

// A file cut short after it was opened: the page's IFD, or its entries, are
// gone when the page is loaded.
// The key of the file at `path` as an open sees it.
TiffChainKey KeyOf(const std::string& path) {
  // A file that cannot be opened leaves the key as it was constructed. The stream is needed only
  // while the key is taken.
  TiffChainKey key;
  std::FILE* stream = std::fopen(path.c_str(), "rb");
  if (stream) {
    TiffChainKeyOf(stream, path.c_str(), &key);
    std::fclose(stream);
  }
  return key;
}

// Waits (polling, at most 5 s) until the file was last changed long enough
// ago for its chain to be kept.
bool WaitUntilSettled(const std::string& path) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // The key is taken anew on each pass, since whether a file is settled depends on the time that
  // has gone by. The deadline uses the steady clock, which a change of the system time does not
  // move.
  while (!KeyOf(path).settled) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// Each call is a complete open and close with its own object, so whatever a second call gets
// faster can come only from the chains kept between opens. Gives -1 when the file is not opened.
int PagesOf(const std::string& path) {
  CTiffFile tiff;
  if (!tiff.TiffOpen(path.c_str(), "r")) return -1;
  const int pages = tiff.TiffGetPageCount(&tiff);
  tiff.TiffClose(&tiff);
  return pages;
}

// The chains of files read are kept across opens; a file changed since it
// was read is still read as it is now, however the change hides itself.
TEST_F(TiffReaderTest, AFileChangedSinceItsLastOpenIsReadAsItIsNow) {
  const FixturePage page = UncompressedPage(3, 2, 8, 1, 1, Bytes(6, 0));
  const BuiltTiff two = BuildTiff({page, page});
  // The same bytes, but page 1's next pointer ends the chain.
  Bytes one = two.bytes;
  // Clearing page 1's next pointer drops page 2 without changing the length, so the file's size
  // cannot give the change away.
  TiffPut32(&one[two.ifd_offsets[0] + 2 + 12 * TiffGet16(&two.bytes[two.ifd_offsets[0]])], 0);
  ASSERT_EQ(one.size(), two.bytes.size());

  enum class Change { kInPlace, kReplaced };
  struct Case {
    const char* name;
    bool settled_first;  // the first state is old enough to be kept
    Change change;
    bool times_put_back;  // the new state gets the old modification time
  };
  for (const Case& c : {Case{"rewritten in place, times put back", true, Change::kInPlace, true},
                        Case{"replaced by another file, times put back", true, Change::kReplaced, true},
                        Case{"rewritten at once after its open", false, Change::kInPlace, false}}) {
    SCOPED_TRACE(c.name);
    // Starts each case with a new file rather than the one the previous case rewrote or moved into
    // place.
    std::remove(path_.c_str());
    test_support::WriteFileBytes(path_, two.bytes);
    if (c.settled_first) {
      ASSERT_TRUE(WaitUntilSettled(path_));
    }
    ASSERT_EQ(PagesOf(path_), 2);
    // The first open may store the chain and the second may be answered from it; both must give 2
    // pages.
    ASSERT_EQ(PagesOf(path_), 2);
    if (c.settled_first) {
      // Without this check the test would pass even if no chain were ever kept, and would then say
      // nothing about noticing stale ones.
      EXPECT_NE(FindTiffChain(KeyOf(path_)), nullptr) << "the chain was not kept";
    }

    struct stat before {};
    ASSERT_EQ(stat(path_.c_str(), &before), 0);
    if (c.change == Change::kInPlace) {
      test_support::WriteFileBytes(path_, one);
    } else {
      test_support::WriteFileBytes(path_ + ".new", one);
      // The rename puts a different file under the same name, where the other cases write new
      // contents into the existing one.
      ASSERT_EQ(std::rename((path_ + ".new").c_str(), path_.c_str()), 0);
    }
    if (c.times_put_back) {
      // Access and modification time can be set back this way, but the system stamps the change
      // time itself when they are set, so that one still moves on.
      const timespec times[2] = {before.st_atim, before.st_mtim};
      ASSERT_EQ(utimensat(AT_FDCWD, path_.c_str(), times, 0), 0);
      // Old enough again to be looked up: only the change time tells.
      ASSERT_TRUE(WaitUntilSettled(path_));
    }
    EXPECT_EQ(PagesOf(path_), 1);
    CTiffFile tiff;
    ASSERT_EQ(tiff.TiffOpen(path_.c_str(), "r"), &tiff);
    EXPECT_EQ(tiff.TiffSetPage(&tiff, 2), -1);
    EXPECT_EQ(tiff.TiffClose(&tiff), 0);
  }
}

TEST_F(TiffReaderTest, AFileCutAfterItsOpenFailsTheLoadAtItsStep) {
  // The second page's strip puts its IFD well beyond what the stream buffers.
  const BuiltTiff built = BuildTiff(
      {UncompressedPage(3, 2, 8, 1, 1, Bytes(6, 0)), UncompressedPage(4000, 4, 8, 1, 1, Bytes(16000, 0))});
  const std::uint32_t second = built.ifd_offsets[1];
  // A cut at second + 1 leaves half of the 2-byte entry count, which is reported as the IFD not
  // being reached. A cut at second + 2 + 12 leaves the count and one entry, so the failure comes
  // among the entries.
  for (const auto& [cut, step] : {std::pair{second + 1, TiffReadStep::kIfdSeek},
                                  std::pair{second + 2 + 12, TiffReadStep::kIfdEntries}}) {
    SCOPED_TRACE(cut);
    CTiffFile tiff;
    test_support::WriteFileBytes(path_, built.bytes);
    ASSERT_EQ(tiff.TiffOpen(path_.c_str(), "r"), &tiff);
    // Cuts the file by its name while the object still has it open, after the chain has been
    // walked without trouble.
    ASSERT_EQ(truncate(path_.c_str(), cut), 0);
    ReadStepCapture steps;
    testing::internal::CaptureStdout();
    EXPECT_EQ(tiff.TiffSetPage(&tiff, 2), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "NG line " + std::to_string(static_cast<int>(step)) + "\n");
    EXPECT_EQ(steps.Take(), ReadStepCapture::Line(step));
    EXPECT_EQ(tiff.TiffClose(&tiff), 0);
  }
}

// A stream whose length cannot be found (a pipe) is not opened.
TEST_F(TiffReaderTest, AFileWithoutALengthIsNotOpened) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const Bytes header = BuildTiff({UncompressedPage(3, 2, 8, 1, 1, Bytes(6, 0))}).bytes;
  // Puts a valid header in the pipe, so that a read of it succeeds and does not wait for data; the
  // failure must come from the missing length alone.
  ASSERT_EQ(write(fds[1], header.data(), 8), 8);
  const std::string name = "/proc/self/fd/" + std::to_string(fds[0]);
  ReadStepCapture steps;
  CTiffFile tiff;
  testing::internal::CaptureStdout();
  EXPECT_EQ(tiff.TiffOpen(name.c_str(), "r"), nullptr);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(steps.Take(), ReadStepCapture::Line(TiffReadStep::kFileSize));
  close(fds[0]);
  close(fds[1]);
}

// Each refusal is traced with its step, as the page reader's failures are.
TEST_F(TiffReaderTest, LayoutsItCannotDecodeAreRefusedAtTheirStep) {
  auto page = [](std::uint16_t bits, std::uint16_t samples, std::uint16_t compression,
                 std::vector<FixtureEntry> extra) {
    // 64 zero bytes are enough for the largest uncompressed layout below: RGBA takes 8 x 4 x 2 =
    // 64. The page therefore loads, and the refusal comes from TiffReadImage rather than from the
    // check for rows past the end of the file.
    FixturePage p{BasicEntries(8, 2, bits, samples, compression, 1), {Bytes(64, 0)}};
    p.entries.insert(p.entries.end(), extra.begin(), extra.end());
    return p;
  };
  auto mixed_bits = [&](std::vector<std::uint16_t> bits) {
    FixturePage p = page(8, 3, 1, {});
    // Entry 2 is 258. In both lists the first value is the usual 8, so a reader that looked at the
    // first sample alone would take the page for plain RGB.
    p.entries[2] = ShortEntry(258, std::move(bits));
    return p;
  };
  FixturePage too_wide = page(1, 1, 4, {});
  // 2^20 + 8 = 1048584 pixels to a row, a whole number of bytes.
  too_wide.entries[0] = LongEntry(256, {(1u << 20) + 8});
  using enum TiffReadStep;
  const std::vector<std::tuple<const char*, FixturePage, TiffReadStep>> cases = {
      {"16-bit grey", page(16, 1, 1, {}), kPixelLayout},
      {"two 8-bit samples", page(8, 2, 1, {}), kPixelLayout},
      {"three 4-bit samples", page(4, 3, 1, {}), kPixelLayout},
      {"RGBA", page(8, 4, 1, {}), kPixelLayout},
      {"12-bit grey", page(12, 1, 1, {}), kPixelLayout},
      {"JPEG tagged 1 bit", page(1, 1, 6, {}), kPixelLayout},
      {"JPEG tagged 4 bits", page(4, 1, 6, {}), kPixelLayout},
      {"Group 4 at 8 bits", page(8, 1, 4, {}), kPixelLayout},
      {"planar separate", page(8, 3, 1, {ShortEntry(284, {2})}), kPlanar},
      {"palette", page(8, 1, 1, {ShortEntry(262, {3})}), kPalette},
      {"tiled", page(8, 1, 1, {LongEntry(322, {16}), LongEntry(323, {16})}), kTiled},
      {"fill order 2", page(1, 1, 1, {ShortEntry(266, {2})}), kFillOrder},
      {"T.4 two-dimensional", page(1, 1, 3, {LongEntry(292, {1})}), kT4TwoDimensional},
      {"LZW", page(8, 1, 5, {}), kCompression},
      {"new-style JPEG", page(8, 1, 7, {}), kCompression},
      {"PackBits", page(8, 1, 32773, {}), kCompression},
      {"samples of 8, 16 and 8 bits", mixed_bits({8, 16, 8}), kMixedBits},
      {"samples of 8, 1 and 1 bits", mixed_bits({8, 1, 1}), kMixedBits},
      {"Group 4 wider than the fax decoder", too_wide, kFaxTooWide},
  };
  for (const auto& [name, p, step] : cases) {
    SCOPED_TRACE(name);
    CTiffFile tiff;
    test_support::WriteFileBytes(path_, BuildTiff({p}).bytes);
    ASSERT_EQ(tiff.TiffOpen(path_.c_str(), "r"), &tiff);
    ReadStepCapture steps;
    testing::internal::CaptureStdout();
    // Far smaller than the too-wide page would need, with 131073 bytes for a row's pixels alone,
    // so that refusal has to come before any row is written.
    Bytes buffer(1024, 0);
    EXPECT_EQ(tiff.TiffReadImage(&tiff, buffer.data()), -1);
    EXPECT_EQ(steps.Take(), ReadStepCapture::Line(step));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "a refusal is not a read that failed";
    tiff.TiffClose(&tiff);
  }
}

TEST_F(TiffReaderTest, OperationsRefuseAnotherHandle) {
  ASSERT_TRUE(OpenOk({UncompressedPage(3, 2, 8, 1, 1, Bytes(6, 0))}));
  CTiffFile other;
  std::int32_t value = 0;
  Bytes buffer(16);
  // Each operation takes a handle as well as the object it is called on, and the two must be the
  // same. The refused closes leave tiff_ open, and TearDown still closes it.
  EXPECT_EQ(tiff_.TiffGetPageCount(&other), -1);
  EXPECT_EQ(tiff_.TiffSetPage(&other, 1), -1);
  EXPECT_EQ(tiff_.TiffGetTagOld(&other, 256, &value), -1);
  EXPECT_EQ(tiff_.TiffReadImage(&other, buffer.data()), -1);
  EXPECT_EQ(tiff_.TiffClose(&other), -1);
  EXPECT_EQ(tiff_.TiffClose(nullptr), -1);
}

}  // namespace
