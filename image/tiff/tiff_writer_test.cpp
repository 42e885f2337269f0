// The write side: the exact layout of the files, what reads back, and what the
// writer refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include <windows.h>

#include <filesystem>

#include "image/tiff/tiff_file.h"
#include "image/tiff/tiff_io.h"
#include "image/tiff/tiff_tags.h"
#include "image/tiff/tiff_test_util.h"
#include "testing/files.h"
#include "testing/outside_tool.h"
#include "testing/temp_folder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Tests fill this by position, so the order of the members matters: {1700, 2200, 1, 1, 4} is a
// bi-level Group 4 page at 200 dpi. bits is per sample, so a 24-bit colour page has bits 8 and
// samples 3. Nothing here is checked, which lets MisuseIsRefused describe pages the writer turns
// down.
struct PageShape {
  std::int32_t width;
  std::int32_t length;
  int bits;
  int samples;
  int compression;
  std::int32_t dpi = 200;
};

// Opens for writing and sets the values in the application's order.
bool BeginPage(CTiffFile& tiff, const std::string& path, const PageShape& shape) {
  // TiffOpen gives back the object itself on success and null on failure.
  if (tiff.TiffOpen(path.c_str(), "w") != &tiff) return false;
  // The setters take any number for these tags; whether the page can be written is decided only at
  // the first TiffWriteLines. They must run before that call, as it fixes the room for the IFD.
  return tiff.TiffSetTagOld(&tiff, 256, 1, shape.width) == 0 &&
         tiff.TiffSetTagOld(&tiff, 257, 1, shape.length) == 0 &&
         tiff.TiffSetTagOld(&tiff, 282, 1, shape.dpi) == 0 &&
         tiff.TiffSetTagOld(&tiff, 283, 1, shape.dpi) == 0 &&
         tiff.TiffSetTagOld(&tiff, 258, 1, shape.bits) == 0 &&
         tiff.TiffSetTagOld(&tiff, 277, 1, shape.samples) == 0 &&
         tiff.TiffSetTagOld(&tiff, 259, 1, shape.compression) == 0;
}

// A deterministic image in the buffer convention.
Bytes PatternImage(const PageShape& shape) {
  // The stride is counted from the bits of a whole pixel, so bits and samples are multiplied; 1700
  // bi-level pixels give 216 bytes though only 213 hold pixels. The padding is filled with the
  // pattern too, so comparisons must stop at the row's own bits.
  const std::int64_t stride = TiffRowStride(shape.width, shape.bits * shape.samples);
  Bytes image(static_cast<std::size_t>(stride * shape.length));
  // The seed is fixed, so two calls with one shape give the same image.
  std::uint32_t x = 12345;
  for (auto& b : image) {
    x = x * 1103515245 + 12345;
    // Bits 16 to 23 are taken because the low bits of such a generator repeat after few steps.
    b = static_cast<std::uint8_t>(x >> 16);
  }
  return image;
}

// Hands over one row per call, stepping by the padded stride, and stops at the first refusal.
int WriteRows(CTiffFile& tiff, const PageShape& shape, const Bytes& image) {
  const std::int64_t stride = TiffRowStride(shape.width, shape.bits * shape.samples);
  for (std::int32_t r = 0; r < shape.length; ++r) {
    if (tiff.TiffWriteLines(&tiff, image.data() + r * stride, 1) != 0) return -1;
  }
  return 0;
}

// One 12-byte IFD entry as it stands in the file. value holds the raw 4-byte field: the value
// itself when it fits, otherwise the file offset where it lies.
struct Entry {
  std::uint16_t tag, type;
  std::uint32_t count, value;
  bool operator==(const Entry&) const = default;
};

// GoogleTest prints entries through this when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Entry& e) {
  return os << "{" << e.tag << ", " << e.type << ", " << e.count << ", " << e.value << "}";
}

// Reads only the first IFD, found through the offset at byte 4, and expects a whole file. A single
// SHORT reads correctly as 32 bits because the writer leaves the field's upper two bytes zero.
std::vector<Entry> Entries(const Bytes& file) {
  std::vector<Entry> entries;
  const std::uint32_t ifd = TiffGet32(&file[4]);
  const int n = TiffGet16(&file[ifd]);
  for (int i = 0; i < n; ++i) {
    const std::uint8_t* e = &file[ifd + 2 + 12 * i];
    entries.push_back({TiffGet16(e), TiffGet16(e + 2), TiffGet32(e + 4), TiffGet32(e + 8)});
  }
  return entries;
}

class TiffWriterTest : public ::testing::Test {
 protected:
  // Must be declared before path_, which is built from it, as members are initialised in the order
  // of their declaration.
  test_support::TempFolder dir_;
  std::string path_ = dir_ / "out.tif";
};

TEST_F(TiffWriterTest, BilevelPageLayoutIsExact) {
  const PageShape shape{1700, 2200, 1, 1, 1};
  CTiffFile tiff;
  ASSERT_TRUE(BeginPage(tiff, path_, shape));
  const Bytes image = PatternImage(shape);
  ASSERT_EQ(WriteRows(tiff, shape, image), 0);
  ASSERT_EQ(tiff.TiffClose(&tiff), 0);

  const Bytes file = test_support::ReadFileBytes(path_);
  // 2200 rows of 213 bytes make 468600, behind a room of 256: at the first row there are 13
  // entries and two values taking 16 bytes each, so (32 + 156 + 315) / 256 * 256 = 256.
  ASSERT_EQ(file.size(), 468856u);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 8), (Bytes{'I', 'I', 42, 0, 8, 0, 0, 0}));
  // Entry 279 is the fourteenth, added only at the close. Long values then start at (12 * 14 + 39)
  // / 16 * 16 = 192, and the second rational follows at the next multiple of 16, 208.
  const std::vector<Entry> expected = {
      {254, 4, 1, 0},      {256, 4, 1, 1700}, {257, 4, 1, 2200}, {258, 3, 1, 1}, {259, 3, 1, 1},
      {262, 3, 1, 0},      {273, 4, 1, 256},  {274, 3, 1, 1},    {277, 3, 1, 1}, {278, 4, 1, 2200},
      {279, 4, 1, 468600}, {282, 5, 1, 192},  {283, 5, 1, 208},  {296, 3, 1, 2},
  };
  EXPECT_EQ(Entries(file), expected);
  EXPECT_EQ(TiffGet32(&file[8 + 2 + 12 * 14]), 0u);  // no next IFD; the IFD ends at byte 181
  EXPECT_EQ((std::vector<std::uint32_t>{TiffGet32(&file[192]), TiffGet32(&file[196]), TiffGet32(&file[208]),
                                        TiffGet32(&file[212])}),
            (std::vector<std::uint32_t>{200, 1, 200, 1}));
  // Outside the span of the two rationals, 192 to 215, the room must have stayed zero up to the
  // strip at 256.
  for (std::size_t i = 182; i < 256; ++i) {
    if (i < 192 || i >= 216) {
      ASSERT_EQ(file[i], 0) << i;
    }
  }
  // Rows unpadded from 256, as the caller gave them.
  for (int r : {0, 1, 2199}) {
    // The file steps by 213 bytes and the buffer by 216; a wrong step would already show in row 1.
    EXPECT_EQ(std::memcmp(&file[256 + 213 * r], &image[216 * r], 213), 0) << r;
  }
}

// Every entry of a page we write is a tag of the table, written with the
// table's type and as many values as its count rule gives for the page.
TEST_F(TiffWriterTest, EveryEntryWrittenFollowsTheTagTable) {
  const std::string text = "a code line";
  // JPEG pages are not among the shapes, so no entry with the kPerComponent rule is expected here.
  for (const PageShape& shape :
       {PageShape{40, 3, 1, 1, 1}, PageShape{40, 3, 1, 1, 4}, PageShape{40, 3, 4, 1, 1},
        PageShape{40, 3, 8, 1, 1}, PageShape{40, 3, 8, 3, 1}}) {
    SCOPED_TRACE(testing::Message() << shape.bits << " bits, " << shape.samples << " samples, compression "
                                    << shape.compression);
    CTiffFile tiff;
    ASSERT_TRUE(BeginPage(tiff, path_, shape));
    ASSERT_EQ(tiff.TiffSetTag(&tiff, 270, 2, static_cast<int>(text.size() + 1), text.c_str()), 0);
    ASSERT_EQ(WriteRows(tiff, shape, PatternImage(shape)), 0);
    ASSERT_EQ(tiff.TiffClose(&tiff), 0);
    for (const Entry& e : Entries(test_support::ReadFileBytes(path_))) {
      const TiffTagInfo* info = FindTiffTag(e.tag);
      ASSERT_NE(info, nullptr) << e;
      EXPECT_EQ(e.type, info->type) << info->name;
      // One is also right for the per-strip tags, as the writer makes a single strip.
      std::uint32_t count = 1;
      if (info->count == TiffCount::kPerSample) count = static_cast<std::uint32_t>(shape.samples);
      if (info->count == TiffCount::kTextLength) count = static_cast<std::uint32_t>(text.size() + 1);
      EXPECT_EQ(e.count, count) << info->name;
    }
  }
}

TEST_F(TiffWriterTest, DescriptionMovesTheValuesAndTheStrip) {
  const PageShape shape{1700, 2200, 1, 1, 1};
  const std::string text(30, 'M');
  CTiffFile tiff;
  ASSERT_TRUE(BeginPage(tiff, path_, shape));
  ASSERT_EQ(tiff.TiffSetTag(&tiff, 270, 2, static_cast<int>(text.size() + 1), text.c_str()), 0);
  ASSERT_EQ(WriteRows(tiff, shape, PatternImage(shape)), 0);
  ASSERT_EQ(tiff.TiffClose(&tiff), 0);

  const Bytes file = test_support::ReadFileBytes(path_);
  // The 31 bytes of text take 32 in the room, so the first row computes (64 + 168 + 315) / 256 *
  // 256 = 512, one step more than for the same page without text.
  EXPECT_EQ(file.size(), 512u + 468600u);
  const std::vector<Entry> entries = Entries(file);
  ASSERT_EQ(entries.size(), 15u);
  // With 15 entries the values start at (180 + 39) / 16 * 16 = 208. The text ends before 239,
  // which rounds up to 240 for the first resolution, and 248 rounds up to 256 for the second.
  EXPECT_EQ(entries[6], (Entry{270, 2, 31, 208}));
  EXPECT_EQ(entries[7], (Entry{273, 4, 1, 512}));
  EXPECT_EQ(entries[12], (Entry{282, 5, 1, 240}));
  EXPECT_EQ(entries[13], (Entry{283, 5, 1, 256}));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&file[208]), 31), text + '\0');
}

TEST_F(TiffWriterTest, DescriptionLongerThanSixteenBitsIsKeptWhole) {
  const PageShape shape{16, 4, 8, 1, 1};
  std::string text(70000, ' ');
  // A cycle of 26 letters makes a text shifted by a few bytes differ, as a run of one letter would
  // not.
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
  CTiffFile tiff;
  ASSERT_TRUE(BeginPage(tiff, path_, shape));
  // A negative count is refused before an entry is added, so the valid call after it is not
  // disturbed.
  EXPECT_EQ(tiff.TiffSetTag(&tiff, 270, 2, -1, text.c_str()), -1);
  ASSERT_EQ(tiff.TiffSetTag(&tiff, 270, 2, static_cast<int>(text.size() + 1), text.c_str()), 0);
  ASSERT_EQ(WriteRows(tiff, shape, PatternImage(shape)), 0);
  ASSERT_EQ(tiff.TiffClose(&tiff), 0);

  const Bytes file = test_support::ReadFileBytes(path_);
  const std::vector<Entry> entries = Entries(file);
  ASSERT_EQ(entries[6].tag, 270);
  // 70001 does not fit 16 bits, where it would shrink to 4465.
  EXPECT_EQ(entries[6].count, text.size() + 1);
  CTiffFile reader;
  ASSERT_EQ(reader.TiffOpen(path_.c_str(), "r"), &reader);
  ASSERT_EQ(reader.TiffGetTagSize(&reader, 270), static_cast<int>(text.size() + 1));
  // The '?' filler shows up if the reader leaves a byte unwritten.
  std::string read(text.size() + 1, '?');
  std::uint16_t type = 0;
  ASSERT_EQ(reader.TiffGetTag(&reader, 270, &type, 0, read.data()), 0);
  EXPECT_EQ(read, text + '\0');
  reader.TiffClose(&reader);
  // libtiff reads the whole text and finds nothing wrong with the file.
  const std::string info = dir_ / "info.txt", warnings = dir_ / "warnings.txt";
  // The two output streams go to separate files, because an empty warnings file is a check of its
  // own.
  ASSERT_EQ(
      test_support::RunTool("tiffinfo " + test_support::ShellQuote(path_) + " > " +
                            test_support::ShellQuote(info) + " 2> " + test_support::ShellQuote(warnings)),
      0);
  const Bytes shown = test_support::ReadFileBytes(info);
  EXPECT_NE(std::search(shown.begin(), shown.end(), text.begin(), text.end()), shown.end());
  EXPECT_TRUE(test_support::ReadFileBytes(warnings).empty());
}

TEST_F(TiffWriterTest, LaterValuesOfATagWin) {
  // The last 0 is the dpi, which the writer turns into 200.
  const PageShape shape{16, 2, 1, 1, 1, 0};
  CTiffFile tiff;
  ASSERT_TRUE(BeginPage(tiff, path_, shape));
  // Both calls add an entry; the sort at the first row keeps the one added last. Its 4 bytes, the
  // zero included, stand in the entry itself.
  ASSERT_EQ(tiff.TiffSetTag(&tiff, 270, 2, 6, "first"), 0);
  ASSERT_EQ(tiff.TiffSetTag(&tiff, 270, 2, 4, "2nd"), 0);
  ASSERT_EQ(tiff.TiffSetTagOld(&tiff, 259, 1, 7), 0);  // JPEG new-style is taken as old-style
  std::int32_t value = 0;
  ASSERT_EQ(tiff.TiffGetTagOld(&tiff, 259, &value), 0);
  EXPECT_EQ(value, 6);
  // Back to no compression, since a bi-level JPEG page would be refused at the first row.
  ASSERT_EQ(tiff.TiffSetTagOld(&tiff, 259, 1, 1), 0);
  // The quality is capped as an unsigned number, so -1 becomes 4294967295 and then 100, while 0
  // stays 0.
  for (auto [set, stored] : std::vector<std::pair<int, int>>{{150, 100}, {-1, 100}, {0, 0}, {90, 90}}) {
    ASSERT_EQ(tiff.TiffSetTagOld(&tiff, kTiffTagJpegQuality, 1, set), 0);
    ASSERT_EQ(tiff.TiffGetTagOld(&tiff, kTiffTagJpegQuality, &value), 0);
    EXPECT_EQ(value, stored) << set;
  }
  // Tag 300 has no page value behind it; the refusal leaves the page writable.
  EXPECT_EQ(tiff.TiffSetTagOld(&tiff, 300, 1, 5), -1);
  ASSERT_EQ(WriteRows(tiff, shape, PatternImage(shape)), 0);
  ASSERT_EQ(tiff.TiffClose(&tiff), 0);

  CTiffFile reader;
  ASSERT_EQ(reader.TiffOpen(path_.c_str(), "r"), &reader);
  char text[8] = {};
  std::uint16_t type = 0;
  EXPECT_EQ(reader.TiffGetTagSize(&reader, 270), 4);
  ASSERT_EQ(reader.TiffGetTag(&reader, 270, &type, 0, text), 0);
  EXPECT_STREQ(text, "2nd");
  // A resolution of 0 means 200 dpi.
  ASSERT_EQ(reader.TiffGetTagOld(&reader, 282, &value), 0);
  EXPECT_EQ(value, 200);
  reader.TiffClose(&reader);
}

TEST_F(TiffWriterTest, UncompressedPagesReadBackIdentically) {
  // Every width here leaves its row short of a multiple of 4 bytes, so a mix-up of packed and
  // padded rows shows. 13 pixels at 1 bit and 5 at 4 bits also end inside a byte.
  const std::vector<PageShape> shapes = {
      {1, 1, 1, 1, 1}, {13, 7, 1, 1, 1},   {1700, 40, 1, 1, 1}, {5, 3, 4, 1, 1},    {31, 9, 4, 1, 1},
      {3, 5, 8, 1, 1}, {257, 11, 8, 1, 1}, {1, 2, 8, 3, 1},     {101, 13, 8, 3, 1},
  };
  for (const PageShape& shape : shapes) {
    SCOPED_TRACE(::testing::Message()
                 << shape.width << "x" << shape.length << " " << shape.samples << "x" << shape.bits);
    const int bits = shape.bits * shape.samples;
    const Bytes image = PatternImage(shape);
    // The writer swaps red and blue in three-sample rows; this copy shows that it does so in a
    // buffer of its own.
    const Bytes before = image;
    CTiffFile tiff;
    ASSERT_TRUE(BeginPage(tiff, path_, shape));
    ASSERT_EQ(WriteRows(tiff, shape, image), 0);
    EXPECT_EQ(image, before) << "the caller's rows changed";
    ASSERT_EQ(tiff.TiffClose(&tiff), 0);

    CTiffFile reader;
    ASSERT_EQ(reader.TiffOpen(path_.c_str(), "r"), &reader);
    EXPECT_EQ(reader.TiffGetPageCount(&reader), 1);
    for (auto [tag, expected] : std::vector<std::pair<int, int>>{{256, shape.width},
                                                                 {257, shape.length},
                                                                 {258, shape.bits},
                                                                 {277, shape.samples},
                                                                 {259, 1},
                                                                 {282, 200}}) {
      // -1 is none of the expected values, so a getter that leaves it untouched fails the
      // comparison.
      std::int32_t value = -1;
      ASSERT_EQ(reader.TiffGetTagOld(&reader, tag, &value), 0);
      EXPECT_EQ(value, expected) << tag;
    }
    Bytes read(image.size(), 0);
    ASSERT_EQ(reader.TiffReadImage(&reader, read.data()), 0);
    const std::size_t stride = static_cast<std::size_t>(TiffRowStride(shape.width, bits));
    const std::size_t row_bits = static_cast<std::size_t>(shape.width) * bits;
    for (std::int32_t r = 0; r < shape.length; ++r) {
      // Whole bytes of the row, then the bits of a last partial byte.
      const std::size_t at = r * stride;
      ASSERT_EQ(std::memcmp(&read[at], &image[at], row_bits / 8), 0) << "row " << r;
      if (row_bits % 8) {
        // The mask keeps the high bits, where the pixels stand: a row of 13 bits has 5 in its last
        // byte, giving 0xF8. The bits below are pattern noise and carry no pixel.
        const std::uint8_t mask = static_cast<std::uint8_t>(0xFF << (8 - row_bits % 8));
        ASSERT_EQ(read[at + row_bits / 8] & mask, image[at + row_bits / 8] & mask) << "row " << r;
      }
    }
    EXPECT_EQ(reader.TiffClose(&reader), 0);
  }
}

TEST_F(TiffWriterTest, ColourPagesAreTaggedRgb) {
  const PageShape shape{4, 2, 8, 3, 1};
  CTiffFile tiff;
  ASSERT_TRUE(BeginPage(tiff, path_, shape));
  ASSERT_EQ(WriteRows(tiff, shape, PatternImage(shape)), 0);
  ASSERT_EQ(tiff.TiffClose(&tiff), 0);
  const std::vector<Entry> entries = Entries(test_support::ReadFileBytes(path_));
  // Three SHORTs need 6 bytes, so the entry's field is an offset; only count and type are
  // compared.
  EXPECT_EQ(entries[3].count, 3u);               // 258: 8, 8, 8
  EXPECT_EQ(entries[5], (Entry{262, 3, 1, 2}));  // RGB
  EXPECT_EQ(entries[3].type, 3);
}

TEST_F(TiffWriterTest, MisuseIsRefused) {
  // Long enough for the widest case: 1048577 bi-level pixels need 131073 bytes, and this holds
  // 262144.
  const Bytes row(1 << 18, 0);
  struct Case {
    const char* name;
    PageShape shape;
  };
  // Shapes and compressions the writer does not write.
  for (const Case& c : std::vector<Case>{{"three 4-bit samples", {8, 2, 4, 3, 1}},
                                         {"three 1-bit samples", {8, 2, 1, 3, 1}},
                                         {"16-bit grey", {8, 2, 16, 1, 1}},
                                         {"bi-level JPEG", {8, 2, 1, 1, 6}},
                                         {"4-bit JPEG", {8, 2, 4, 1, 6}},
                                         {"grey Group 4", {8, 2, 8, 1, 4}},
                                         {"Group 4 wider than the coder takes", {(1 << 20) + 1, 1, 1, 1, 4}},
                                         {"compression 2", {8, 2, 1, 1, 2}},
                                         {"compression 5", {8, 2, 8, 1, 5}},
                                         {"width 0", {0, 2, 8, 1, 1}},
                                         {"length 0", {8, 0, 8, 1, 1}}}) {
    CTiffFile tiff;
    // Setting the values succeeds even for these shapes; the refusal comes with the first row.
    ASSERT_TRUE(BeginPage(tiff, path_, c.shape)) << c.name;
    EXPECT_EQ(tiff.TiffWriteLines(&tiff, row.data(), 1), -1) << c.name;
    // No row was accepted, so the close fails and removes the file that opening created.
    EXPECT_EQ(tiff.TiffClose(&tiff), -1) << c.name;
    EXPECT_FALSE(std::filesystem::exists(path_)) << c.name << ": a refused page leaves no file";
  }

  // Rows beyond the length, tags after the first row, a second close.
  CTiffFile tiff;
  ASSERT_TRUE(BeginPage(tiff, path_, {8, 1, 8, 1, 1}));
  ASSERT_EQ(tiff.TiffWriteLines(&tiff, row.data(), 1), 0);
  // Refused by the length check before anything is written, so the page is not marked as failed
  // and the first close below still succeeds.
  EXPECT_EQ(tiff.TiffWriteLines(&tiff, row.data(), 1), -1);
  // The room for the IFD was fixed at the first row; one more entry or a changed width would no
  // longer match it.
  EXPECT_EQ(tiff.TiffSetTag(&tiff, 270, 2, 2, "x"), -1);
  EXPECT_EQ(tiff.TiffSetTagOld(&tiff, 256, 1, 4), -1);
  EXPECT_EQ(tiff.TiffClose(&tiff), 0);
  // The first close has let go of the stream and the mode, so nothing is left to close or to write
  // to.
  EXPECT_EQ(tiff.TiffClose(&tiff), -1);
  EXPECT_EQ(tiff.TiffWriteLines(&tiff, row.data(), 1), -1);

  // Write-side calls on an object opened for reading.
  CTiffFile reader;
  // Opens the one-row page written above, which therefore has to be closed first.
  ASSERT_EQ(reader.TiffOpen(path_.c_str(), "r"), &reader);
  EXPECT_EQ(reader.TiffSetTagOld(&reader, 256, 1, 8), -1);
  EXPECT_EQ(reader.TiffSetTag(&reader, 270, 2, 2, "x"), -1);
  EXPECT_EQ(reader.TiffWriteLines(&reader, row.data(), 1), -1);
  EXPECT_EQ(reader.TiffClose(&reader), 0);
}

TEST_F(TiffWriterTest, SeveralRowsPerCallUseTheBufferStride) {
  const PageShape shape{10, 6, 8, 3, 1};
  const Bytes image = PatternImage(shape);
  CTiffFile tiff;
  ASSERT_TRUE(BeginPage(tiff, path_, shape));
  // 10 colour pixels are 30 bytes and the stride is 32, so the second call starts at byte 128, not
  // 120.
  const std::int64_t stride = TiffRowStride(shape.width, 24);
  ASSERT_EQ(tiff.TiffWriteLines(&tiff, image.data(), 4), 0);
  ASSERT_EQ(tiff.TiffWriteLines(&tiff, image.data() + 4 * stride, 2), 0);
  ASSERT_EQ(tiff.TiffClose(&tiff), 0);
  CTiffFile reader;
  ASSERT_EQ(reader.TiffOpen(path_.c_str(), "r"), &reader);
  Bytes read(image.size(), 0);
  ASSERT_EQ(reader.TiffReadImage(&reader, read.data()), 0);
  for (int r = 0; r < shape.length; ++r) {
    // Only the 30 pixel bytes are compared, because the 2 padding bytes never reach the file.
    EXPECT_EQ(std::memcmp(&read[r * stride], &image[r * stride], 30), 0) << r;
  }
  reader.TiffClose(&reader);
}

TEST_F(TiffWriterTest, AllWhiteGroup4PageIsOneV0BitPerRow) {
  const PageShape shape{1728, 1000, 1, 1, 4};
  CTiffFile tiff;
  ASSERT_TRUE(BeginPage(tiff, path_, shape));
  // A 0 bit is white, and T.6 takes the line above the first row as white, so each row equals its
  // reference line.
  ASSERT_EQ(WriteRows(tiff, shape, Bytes(static_cast<std::size_t>(TiffRowStride(1728, 1)) * 1000, 0)), 0);
  ASSERT_EQ(tiff.TiffClose(&tiff), 0);
  const Bytes file = test_support::ReadFileBytes(path_);
  const std::vector<Entry> entries = Entries(file);
  EXPECT_EQ(entries[4], (Entry{259, 3, 1, 4}));
  EXPECT_EQ(entries[10], (Entry{279, 4, 1, 128}));
  ASSERT_EQ(file.size(), 256u + 128u);
  // 1000 rows of one bit fill 125 bytes exactly. EOFB is the 12-bit code 000000000001 twice, which
  // gives the last 3 bytes 00 10 01.
  Bytes strip(128, 0xFF);  // a V0 bit a row, then EOFB
  strip[125] = 0x00;
  strip[126] = 0x10;
  strip[127] = 0x01;
  EXPECT_EQ(Bytes(file.begin() + 256, file.end()), strip);
}

TEST_F(TiffWriterTest, Group4PagesReadBackIdentically) {
  for (const PageShape& shape :
       std::vector<PageShape>{{1, 1, 1, 1, 4}, {13, 9, 1, 1, 4}, {1700, 64, 1, 1, 4}}) {
    SCOPED_TRACE(shape.width);
    const Bytes image = PatternImage(shape);
    CTiffFile tiff;
    ASSERT_TRUE(BeginPage(tiff, path_, shape));
    ASSERT_EQ(WriteRows(tiff, shape, image), 0);
    ASSERT_EQ(tiff.TiffClose(&tiff), 0);
    CTiffFile reader;
    ASSERT_EQ(reader.TiffOpen(path_.c_str(), "r"), &reader);
    Bytes read(image.size(), 0);
    ASSERT_EQ(reader.TiffReadImage(&reader, read.data()), 0);
    const std::size_t stride = static_cast<std::size_t>(TiffRowStride(shape.width, 1));
    const std::size_t whole = static_cast<std::size_t>(shape.width) / 8;
    // Gives 0x80 for width 1, 0xF8 for 13 and 0xF0 for 1700; at width 1 there is no whole byte, so
    // the mask alone does the check.
    const auto mask = static_cast<std::uint8_t>(0xFF << (8 - shape.width % 8));
    for (std::int32_t r = 0; r < shape.length; ++r) {
      ASSERT_EQ(std::memcmp(&read[r * stride], &image[r * stride], whole), 0) << r;
      if (shape.width % 8) {
        ASSERT_EQ(read[r * stride + whole] & mask, image[r * stride + whole] & mask) << r;
      }
    }
    reader.TiffClose(&reader);
  }
}

TEST_F(TiffWriterTest, FileNameAndTagsSetAreTracedToTheDebugOutput) {
  std::string traced;
  // The bar marks where one sink call ends. The lambda holds traced by reference, so the previous
  // sink has to be back before traced goes out of scope.
  const winplat::DebugSink previous =
      winplat::SetDebugSink([&](const std::string& text) { traced += text + "|"; });
  CTiffFile tiff;
  ASSERT_EQ(tiff.TiffOpen(path_.c_str(), "w"), &tiff);
  tiff.TiffSetTagOld(&tiff, 256, 1, 8);
  tiff.TiffSetTagOld(&tiff, kTiffTagJpegQuality, 1, 8);
  // Refused, yet traced as TIFFTAG_OTHERS, because the trace comes before the tag is turned down.
  tiff.TiffSetTagOld(&tiff, 300, 1, 8);
  // This setter traces its own name but not the tag.
  tiff.TiffSetTag(&tiff, 270, 2, 2, "x");
  tiff.TiffClose(&tiff);
  winplat::SetDebugSink(previous);
  EXPECT_EQ(traced, path_ +
                        "\n|"
                        "TiffSetTagOld |TIFFTAG_IMAGEWIDTH|TiffSetTagOld |TIFFTAG_JPEGQUALITY|TiffSetTagOld "
                        "|TIFFTAG_OTHERS|"
                        "TiffSetTag |");
}

TEST_F(TiffWriterTest, FailedOpenGivesNoHandle) {
  CTiffFile tiff;
  // The missing folders are not created, so the open fails.
  EXPECT_EQ(tiff.TiffOpen((dir_ / "no/such/folder/x.tif").c_str(), "w"), nullptr);
  EXPECT_EQ(tiff.TiffClose(&tiff), -1);
}

TEST_F(TiffWriterTest, APageThatCannotBeFinishedLeavesNoFile) {
  // Closed before any row: no empty file stays behind.
  {
    CTiffFile tiff;
    ASSERT_TRUE(BeginPage(tiff, path_, {8, 2, 8, 1, 1}));
    EXPECT_EQ(tiff.TiffClose(&tiff), -1);
    EXPECT_FALSE(std::filesystem::exists(path_));
  }
  // A write that fails part way (the disk fills up): the rows written so far
  // do not stay as a file that readers would take for a page.
  for (const PageShape& shape : std::vector<PageShape>{{2000, 400, 8, 1, 1}, {4000, 800, 1, 1, 4}}) {
    SCOPED_TRACE(shape.compression);
    Bytes image = PatternImage(shape);
    CTiffFile tiff;
    ASSERT_TRUE(BeginPage(tiff, path_, shape));
    int written = 0;
    {
      // The limit holds for the whole process, so the block ends before the checks. 65536 bytes
      // are far fewer than the 800000 of the grey page, which therefore cannot be written whole.
      FileSizeLimit full(64 * 1024);
      written = WriteRows(tiff, shape, image);
      if (written == 0)
        written = tiff.TiffClose(&tiff);  // the failure may surface only at the flush
      else
        EXPECT_EQ(tiff.TiffWriteLines(&tiff, image.data(), 1), -1) << "no row after a failure";
    }
    EXPECT_EQ(written, -1);
    // The object may already have been closed in the block above, or still be open with its
    // failure noted; the close must not report success in either case.
    if (tiff.TiffClose(&tiff) == 0) ADD_FAILURE() << "a failed page closes as written";
    EXPECT_FALSE(std::filesystem::exists(path_));
  }
}

// The code of one row may be much longer than the row's bytes: alternating
// pixels against the all-white row above take horizontal mode, some 6 bits
// a pixel. A page 20,000 pixels wide needs about 15,000 bytes for its first
// row, more than a fixed 10,000-byte buffer would hold.
TEST_F(TiffWriterTest, Group4RowsOfTheWorstCaseCodeLengthAreWritten) {
  const PageShape shape{20000, 3, 1, 1, 4};
  // 20000 bits are 2500 bytes, a multiple of 4, so the rows have no padding and the two images can
  // be compared whole at the end.
  const std::size_t stride = static_cast<std::size_t>(TiffRowStride(shape.width, 1));
  Bytes image(stride * shape.length, 0);
  for (int r = 0; r < shape.length; ++r) {
    // Each row is the inverse of the one above it, so no row can be coded as a plain repeat.
    std::fill_n(&image[r * stride], shape.width / 8, r % 2 ? 0x55 : 0xAA);
  }
  CTiffFile tiff;
  ASSERT_TRUE(BeginPage(tiff, path_, shape));
  ASSERT_EQ(WriteRows(tiff, shape, image), 0);
  ASSERT_EQ(tiff.TiffClose(&tiff), 0);
  // 256 is the room before the strip, so the strip itself must be longer than 10000 bytes.
  EXPECT_GT(test_support::ReadFileBytes(path_).size(), 256u + 10000u);
  CTiffFile reader;
  ASSERT_EQ(reader.TiffOpen(path_.c_str(), "r"), &reader);
  Bytes read(image.size(), 0);
  ASSERT_EQ(reader.TiffReadImage(&reader, read.data()), 0);
  EXPECT_TRUE(read == image);
  reader.TiffClose(&reader);
}

}  // namespace
