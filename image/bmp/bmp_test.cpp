/*
 * Checks the BMP writer and reader against each other, then the reader against files the writer
 * would not produce. Several tests write a random image, load the file's bytes, change header
 * fields, palette or rows at fixed offsets and store them again. Those offsets hold because the
 * writer puts 54 bytes of headers first, then the palette, then the pixels. Images are compared as
 * colours, so a palette file can equal its 24-bit expansion.
 */
#include "image/bmp/bmp_file.h"
#include "image/bmp/bmp_test_support.h"
#include "testing/files.h"
#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

using namespace bmp_test;
using test_support::TempFolder;

// Gives each test its own temporary folder and generator, with one helper that writes a random
// image and one that reads a file back and compares it.
class BmpTest : public ::testing::Test {
 protected:
  // Writes a random image and returns it; the file is at `path`.
  BufferImage Write(const std::string& path, int width, int height, int bits, int dpi = 200) {
    BufferImage image = RandomImage(rng_, width, height, bits);
    CBmpFile bmp;
    // EXPECT is needed here: a failing ASSERT returns without a value, which a function that
    // returns an image cannot do.
    EXPECT_EQ(bmp.WriteImage(path.c_str(), image.pixels.data(), width, height, dpi, bits,
                             static_cast<int>(image.stride)),
              0);
    return image;
  }
  void ExpectReadsAs(const std::string& path, const BufferImage& expected, int expected_bits) {
    int info_result = 0, image_result = 0;
    const BufferImage back = ReadBack(path, &info_result, &image_result);
    // A failed ASSERT leaves only this helper, not the calling test. It stops here because the
    // image read back would be empty.
    ASSERT_EQ(info_result, 0);
    ASSERT_EQ(image_result, 0);
    // The depth needs its own check, since a grey image expanded to 24 bits would give the same
    // colours.
    EXPECT_EQ(back.bits_per_pixel, expected_bits);
    EXPECT_EQ(back.width, expected.width);
    EXPECT_EQ(back.height, expected.height);
    EXPECT_EQ(Colours(back), Colours(expected));
  }
  // The fixed seed makes a test draw the same images in every run.
  std::mt19937 rng_{4};
  TempFolder dir_;
};

TEST_F(BmpTest, OnePixelBilevelPage) {
  const std::string path = dir_ / "one.bmp";
  BufferImage image = RandomImage(rng_, 1, 1, 1);
  // Sets the one visible pixel; the other three bytes of the row stay random, as padding the
  // writer must not pass on.
  image.pixels[0] = 0x80;  // black
  CBmpFile bmp;
  ASSERT_EQ(bmp.WriteImage(path.c_str(), image.pixels.data(), 1, 1, 200, 1, 4), 0);
  const auto bytes = test_support::ReadFileBytes(path);
  ASSERT_EQ(bytes.size(), 66u) << "62 bytes of header and palette, 4 a row";
  EXPECT_EQ(Get32(bytes, 10), 62u);
  EXPECT_EQ(Get32(bytes, 46), 2u);
  EXPECT_EQ(bytes[62] & 0x80, 0) << "black is 0 in the file (entry 0)";
  ExpectReadsAs(path, image, 1);
}

TEST_F(BmpTest, ResolutionRoundTrip) {
  // Both conversions round down, so 72 dpi is stored as 2834 pels per metre and comes back as 71.
  // Multiples of 10 are recovered: 200 is stored as 7874, which gives 199, and the reader rounds
  // that up to 200 because 200 converts to 7874 again.
  const struct { int written, read; } cases[] = {{200, 200}, {300, 300}, {400, 400}, {72, 71}, {96, 95}};
  for (const auto& c : cases) {
    const std::string path = dir_ / "dpi.bmp";
    Write(path, 8, 2, 8, c.written);
    CBmpFile bmp;
    BmpInfo info{};
    ASSERT_EQ(bmp.ReadInfo(path.c_str(), &info), 0);
    EXPECT_EQ(info.resolution, c.read) << c.written;
    EXPECT_EQ(info.height_again, info.height);
  }
}

TEST_F(BmpTest, PalettesOfOtherWriters) {
  // 1 bit with entry 0 white: the bits already mean 1 = black.
  const std::string path = dir_ / "p.bmp";
  BufferImage image = Write(path, 19, 3, 1);
  auto bytes = test_support::ReadFileBytes(path);
  // Swaps the two 4-byte palette entries. Inverting the pixel bytes from offset 62 on as well
  // keeps the picture the same, so the original image is still what must come back, now through
  // the reader's copying path.
  std::swap_ranges(bytes.begin() + 54, bytes.begin() + 58, bytes.begin() + 58);
  for (std::size_t i = 62; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(~bytes[i]);
  test_support::WriteFileBytes(path, bytes);
  ExpectReadsAs(path, image, 1);

  // 4 bits with "colours used" 0: the full 16 entries, pixels right after.
  image = Write(path, 9, 4, 4);
  bytes = test_support::ReadFileBytes(path);
  // The writer stored 16 here; with 0 the reader falls back to 1 << 4 entries and must find the
  // same pixels.
  Put32(bytes, 46, 0);
  test_support::WriteFileBytes(path, bytes);
  ExpectReadsAs(path, image, 4);

  // 8 bits with a colour palette: read as colour through the palette.
  image = Write(path, 7, 5, 8);
  bytes = test_support::ReadFileBytes(path);
  // Only the red byte changes, so entry 0 becomes 0, 0, 255. That breaks the grey ramp and makes
  // the reader report 24 bits.
  for (int i = 0; i < 256; ++i) bytes[54 + 4 * i + 2] = static_cast<std::uint8_t>(255 - i);  // red
  test_support::WriteFileBytes(path, bytes);
  // The expected colours are worked out here without PaletteToRgb, so an error in it would show:
  // index 10 must become 10, 10, 245.
  BufferImage colour = image;
  colour.bits_per_pixel = 24;
  colour.stride = CBmpFile::RowSize(7, 24);
  colour.pixels.assign(colour.stride * 5, 0);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) {
      const int index = image.pixels[y * image.stride + x];
      std::uint8_t* px = &colour.pixels[y * colour.stride + 3 * x];
      px[0] = px[1] = static_cast<std::uint8_t>(index);
      px[2] = static_cast<std::uint8_t>(255 - index);
    }
  ExpectReadsAs(path, colour, 24);
}

TEST_F(BmpTest, TopDownFilesAndPixelsAfterAGap) {
  const std::string path = dir_ / "t.bmp";
  const BufferImage image = Write(path, 10, 6, 24);
  auto bytes = test_support::ReadFileBytes(path);
  const std::size_t row = CBmpFile::RowSize(10, 24);
  std::vector<std::uint8_t> flipped(bytes.begin(), bytes.begin() + 54);
  // The file holds the bottom row first, so copying its rows from last to first puts the top row
  // first.
  for (int r = 5; r >= 0; --r)
    flipped.insert(flipped.end(), bytes.begin() + 54 + r * row, bytes.begin() + 54 + (r + 1) * row);
  // A negative height marks the rows as top-down; the reader takes 6 as the size.
  Put32(flipped, 22, static_cast<std::uint32_t>(-6));
  test_support::WriteFileBytes(path, flipped);
  ExpectReadsAs(path, image, 24);

  // These are the bytes of the flipped file, so the gap is tested together with top-down rows.
  bytes = test_support::ReadFileBytes(path);
  bytes.insert(bytes.begin() + 54, 10, 0x5A);  // a gap before the pixels
  // The pixels now start at 54 + 10 = 64. A reader that ignored the offset would take the filler
  // bytes as pixels.
  Put32(bytes, 10, 64);
  test_support::WriteFileBytes(path, bytes);
  ExpectReadsAs(path, image, 24);
}

TEST_F(BmpTest, MalformedFilesFailCleanly) {
  const std::string good = dir_ / "good.bmp", bad = dir_ / "bad.bmp";
  Write(good, 12, 4, 8);
  const auto original = test_support::ReadFileBytes(good);
  // Each case edits a copy of the same 12 x 4 file of 8 bits, whose palette ends at 54 + 1024 =
  // 1078. The offsets edited are 14 for the header size, 18 width, 22 height, 28 depth, 30
  // compression and 46 colours used.
  const struct Case {
    const char* what;
    void (*edit)(std::vector<std::uint8_t>&);
    int info_result, image_result;  // image_result only when ReadInfo succeeds
  } cases[] = {
      {"signature", [](auto& b) { b[0] = 'X'; }, -3, 0},
      {"OS/2 core header", [](auto& b) { Put32(b, 14, 12); }, -3, 0},
      {"unknown header size", [](auto& b) { Put32(b, 14, 64); }, -3, 0},
      {"run-length compressed", [](auto& b) { Put32(b, 30, 1); }, -3, 0},
      {"more colours than the depth", [](auto& b) { Put32(b, 46, 257); }, -3, 0},
      {"zero width", [](auto& b) { Put32(b, 18, 0); }, -3, 0},
      {"height of INT_MIN", [](auto& b) { Put32(b, 22, 0x80000000u); }, -3, 0},
      {"pixels beyond 2 GiB",
       [](auto& b) {
         // The reader measures rows at 24 bits even for this 8-bit file, as a palette may be
         // expanded. A row then takes 196608 bytes, which allows 10922 rows, far fewer than 65536.
         Put32(b, 18, 0x10000);
         Put32(b, 22, 0x10000);
       },
       -3, 0},
      {"sizes whose product overflows",
       [](auto& b) {
         // The reader divides its limit by the row size, so it never forms the product of the two
         // sizes.
         Put32(b, 18, 0x7FFFFFFF);
         Put32(b, 22, 0x7FFFFFFF);
       },
       -3, 0},
      {"depth 0", [](auto& b) { b[28] = 0; }, -3, 0},
      {"truncated information header", [](auto& b) { b.resize(30); }, -2, 0},
      {"truncated palette", [](auto& b) { b.resize(300); }, -2, 0},
      {"truncated file header", [](auto& b) { b.resize(10); }, -3, 0},
      {"truncated pixels", [](auto& b) { b.erase(b.end() - 5, b.end()); }, 0, -2},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case keeps the edits from adding up.
    auto bytes = original;
    c.edit(bytes);
    test_support::WriteFileBytes(bad, bytes);
    int info_result = 0, image_result = 0;
    ReadBack(bad, &info_result, &image_result);
    EXPECT_EQ(info_result, c.info_result) << c.what;
    if (info_result == 0) {
      EXPECT_EQ(image_result, c.image_result) << c.what;
    }
  }
  int info_result = 0, image_result = 0;
  ReadBack(dir_ / "missing.bmp", &info_result, &image_result);
  EXPECT_EQ(info_result, -1);

  // ReadImage alone on a file whose information header is cut off.
  auto bytes = original;
  // Keeps the 14-byte file header and 16 of the 40 bytes of the information header. ReadInfo
  // answers this with -2, ReadImage with -3.
  bytes.resize(30);
  test_support::WriteFileBytes(bad, bytes);
  CBmpFile bmp;
  std::uint8_t buffer[64];
  int w = 0, h = 0;
  // The BmpInfo describes the uncut file, so the -3 cannot be put down to a buffer made for
  // another image.
  EXPECT_EQ(bmp.ReadImage(bad.c_str(), buffer, BmpInfo{12, 4, 8, 200, 4}, &w, &h), -3);
}

TEST_F(BmpTest, ReadImageRefusesABufferMadeForAnotherImage) {
  const std::string path = dir_ / "m.bmp";
  Write(path, 12, 4, 8);
  CBmpFile bmp;
  BmpInfo info{};
  ASSERT_EQ(bmp.ReadInfo(path.c_str(), &info), 0);
  // Each entry differs from the file in one respect that ReadImage compares: height, width, or a
  // depth of 4 or 24 instead of 8.
  const BmpInfo others[] = {{12, 3, 8, 200, 3}, {11, 4, 8, 200, 4}, {12, 4, 4, 200, 4}, {12, 4, 24, 200, 4}};
  for (const BmpInfo& other : others) {
    // Large enough for the image at 24 bits, so a read that wrongly went ahead would stay in
    // bounds and show as changed bytes.
    std::vector<std::uint8_t> buffer(CBmpFile::RowSize(12, 24) * 4, 0xAB);
    int w = -1, h = -1;
    EXPECT_EQ(bmp.ReadImage(path.c_str(), buffer.data(), other, &w, &h), -3);
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](std::uint8_t b) { return b == 0xAB; }));
    EXPECT_EQ(w, -1);
  }
}

// A pixel offset of 0 or one inside the headers or the palette cannot be
// where the pixels are: they are taken from right after the palette. A
// possible offset is honoured, also across a gap of other bytes.
TEST_F(BmpTest, AnImpossiblePixelOffsetMeansRightAfterThePalette) {
  for (int bits : {1, 4, 8, 24}) {
    const std::string path = dir_ / "o.bmp";
    const BufferImage image = Write(path, 13, 5, bits);
    const auto written = test_support::ReadFileBytes(path);
    // This is 62, 118, 1078 and 54 for 1, 4, 8 and 24 bits.
    const std::uint32_t after_palette = Get32(written, 10);
    for (std::uint32_t offset : {0u, 1u, 14u, 53u, after_palette - 1, after_palette, after_palette + 7}) {
      SCOPED_TRACE(std::to_string(bits) + " bits, offset " + std::to_string(offset));
      auto bytes = written;
      // Only an offset past the palette needs filler; for the smaller ones the pixels stay where
      // the writer put them.
      if (offset > after_palette) bytes.insert(bytes.begin() + after_palette, offset - after_palette, 0x5A);
      Put32(bytes, 10, offset);
      test_support::WriteFileBytes(path, bytes);
      ExpectReadsAs(path, image, bits);
    }
  }
}

// Depths the reader does not turn into a page are reported as the file has
// them; reading such a file reads no rows, leaves the buffer alone, gives the
// sizes and succeeds.
TEST_F(BmpTest, OtherDepthsAreReportedAndReadAsNoRows) {
  // Only the headers are changed to the new depth; the pixel bytes remain those of a 24-bit image,
  // which does not matter because no row is read.
  for (int depth : {2, 16, 32}) {
    SCOPED_TRACE(depth);
    const std::string path = dir_ / "d.bmp";
    Write(path, 4, 2, 24);
    auto bytes = test_support::ReadFileBytes(path);
    bytes[28] = static_cast<std::uint8_t>(depth);
    // Four is the most the reader accepts at 2 bits. Those entries take 16 bytes, which moves the
    // pixels from 54 to 70.
    Put32(bytes, 46, depth == 2 ? 4 : 0);
    if (depth == 2) bytes.insert(bytes.begin() + 54, 16, 0);  // its palette
    Put32(bytes, 10, static_cast<std::uint32_t>(depth == 2 ? 70 : 54));
    test_support::WriteFileBytes(path, bytes);
    CBmpFile bmp;
    BmpInfo info{};
    ASSERT_EQ(bmp.ReadInfo(path.c_str(), &info), 0);
    EXPECT_EQ(info.bit_count, depth);
    std::vector<std::uint8_t> buffer(64, 0xAB);
    int width = -1, height = -1;
    // Passing on the info from ReadInfo gets past the check of the buffer's image, so the call
    // reaches the branch for other depths.
    EXPECT_EQ(bmp.ReadImage(path.c_str(), buffer.data(), info, &width, &height), 0);
    EXPECT_EQ(width, 4);
    EXPECT_EQ(height, 2);
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](std::uint8_t b) { return b == 0xAB; }));
  }
}

TEST_F(BmpTest, WriteRefusesWhatItCannotWrite) {
  std::vector<std::uint8_t> pixels(64);
  CBmpFile bmp;
  EXPECT_EQ(bmp.WriteImage((dir_ / "x.bmp").c_str(), pixels.data(), 4, 4, 200, 16, 8), -1);
  // Four pixels of 24 bits take 12 bytes, more than the stride of 8.
  EXPECT_EQ(bmp.WriteImage((dir_ / "x.bmp").c_str(), pixels.data(), 4, 4, 200, 24, 8), -1)
      << "stride too small";
  // The image itself is acceptable here, so the failure comes from opening a path in a folder that
  // does not exist.
  EXPECT_EQ(bmp.WriteImage((dir_ / "no/dir/x.bmp").c_str(), pixels.data(), 4, 4, 200, 8, 4), -1);
}

TEST(BmpPalette, Helpers) {
  std::uint8_t ramp[256 * 4] = {};
  for (int i = 0; i < 16; ++i) std::memset(ramp + 4 * i, 17 * i, 3);
  EXPECT_TRUE(CBmpFile::IsGrey16Palette(ramp, 16));
  EXPECT_FALSE(CBmpFile::IsGrey16Palette(ramp, 15)) << "fewer entries are not the ramp";
  // Clears the green of entry 3, which was 51; one wrong component is enough to break the ramp.
  ramp[4 * 3 + 1] = 0;
  EXPECT_FALSE(CBmpFile::IsGrey16Palette(ramp, 16));
  // This ramp maps each index to itself, so the lookup below yields the indices as colours.
  for (int i = 0; i < 256; ++i) std::memset(ramp + 4 * i, i, 3);
  EXPECT_TRUE(CBmpFile::IsGrey256Palette(ramp, 256));

  // Three pixels take one and a half bytes: 0x1F gives 1 and 15, 0x20 gives 2, and its low nibble
  // is unused.
  const std::uint8_t four_bit[] = {0x1F, 0x20};
  std::uint8_t rgb[9];
  CBmpFile::PaletteToRgb(rgb, four_bit, 3, 4, ramp);
  const std::uint8_t expected[] = {1, 1, 1, 15, 15, 15, 2, 2, 2};
  EXPECT_EQ(0, std::memcmp(rgb, expected, 9));
  std::uint8_t inverted[2];
  // Nine bits end in the second byte, so the third must not be inverted; the target has no room
  // for it.
  const std::uint8_t bits[] = {0xF0, 0x0F, 0xAA};
  CBmpFile::InvertBits(inverted, bits, 9);
  EXPECT_EQ(inverted[0], 0x0F);
  EXPECT_EQ(inverted[1], 0xF0);
}

}  // namespace
