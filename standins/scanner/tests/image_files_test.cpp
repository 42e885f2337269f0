// Image files made by netpbm and ImageMagick read as those tools mean them.
#include <gtest/gtest.h>

#include "image_files.h"
#include "testing/files.h"
#include "testing/outside_tool.h"
#include "testing/temp_folder.h"

namespace kdx {
namespace {

// A failed read is recorded but does not stop the test, since gtest's ASSERT macros cannot be used
// in a function that returns a value. Callers that index into the result assert its shape first.
Raster readOk(const std::string& path) {
  Raster raster;
  std::string error;
  EXPECT_TRUE(readImageFile(path, raster, error)) << error;
  return raster;
}

// The bilevel flag is left out, so a bitmap and its PNG copy are compared by shape and samples
// alone.
void expectSamePixels(const Raster& a, const Raster& b) {
  EXPECT_EQ(a.width, b.width);
  EXPECT_EQ(a.height, b.height);
  EXPECT_EQ(a.channels, b.channels);
  EXPECT_EQ(a.samples, b.samples);
}

TEST(ImageFiles, AGreyRampReadsTheSameFromRawPlainSixteenBitAndPng) {
  test_support::TempFolder folder;
  // The commands are chained with &&, so one failing tool fails the whole line and the test stops
  // here, not later on a missing file.
  ASSERT_EQ(test_support::RunToolIn(folder.path(),
                                    "pgmramp -lr 17 5 > ramp.pgm && pnmtoplainpnm ramp.pgm > plain.pgm && "
                                    "convert ramp.pgm ramp.png && convert ramp.pgm -depth 16 ramp16.pgm"),
            0);
  const Raster ramp = readOk(folder / "ramp.pgm");
  ASSERT_EQ(ramp.width, 17);
  ASSERT_EQ(ramp.height, 5);
  EXPECT_EQ(ramp.channels, 1);
  // The ramp climbs from 0 to 255 in 16 steps of about 16 each, so a repeated, swapped or shifted
  // column breaks the strict rise.
  for (int y = 0; y < 5; ++y) {
    EXPECT_EQ(ramp.row(y)[0], 0);
    EXPECT_EQ(ramp.row(y)[16], 255);
    for (int x = 1; x < 17; ++x) EXPECT_GT(ramp.row(y)[x], ramp.row(y)[x - 1]);
  }
  // For ramp16.pgm to match, its two-byte samples must come back scaled to the same 0 to 255
  // range.
  for (const char* other : {"plain.pgm", "ramp.png", "ramp16.pgm"}) {
    SCOPED_TRACE(other);
    expectSamePixels(readOk(folder / other), ramp);
  }
}

TEST(ImageFiles, ColourAndBitmapFilesKeepTheirMeaning) {
  test_support::TempFolder folder;
  ASSERT_EQ(test_support::RunToolIn(
                folder.path(),
                "ppmmake rgb:ff/80/00 3 2 > orange.ppm && pnmtoplainpnm orange.ppm > plain.ppm && "
                "convert orange.ppm orange.png && printf 'P1\\n4 2\\n1 0 0 1\\n0 1 1 0\\n' > plain.pbm && "
                "pamtopnm < plain.pbm > raw.pbm && convert plain.pbm bits.png"),
            0);
  const Raster orange = readOk(folder / "orange.ppm");
  ASSERT_EQ(orange.channels, 3);
  // 3 x 2 gives 6 pixels of three samples, so pixel 4 sits at samples 12 to 14. The 80 in the
  // colour is hex, hence 128.
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(orange.samples[3 * i], 255);
    EXPECT_EQ(orange.samples[3 * i + 1], 128);
    EXPECT_EQ(orange.samples[3 * i + 2], 0);
  }
  expectSamePixels(readOk(folder / "plain.ppm"), orange);
  expectSamePixels(readOk(folder / "orange.png"), orange);

  // In a bitmap 1 is black.
  const Raster bits = readOk(folder / "raw.pbm");
  EXPECT_TRUE(bits.bilevel);
  // The first row, 1 0 0 1, becomes 0 255 255 0. In the raw file each row of 4 pixels fills a
  // whole byte, so the 4 padding bits must not turn into samples.
  EXPECT_EQ(bits.samples, (std::vector<std::uint8_t>{0, 255, 255, 0, 255, 0, 0, 255}));
  expectSamePixels(readOk(folder / "plain.pbm"), bits);
  expectSamePixels(readOk(folder / "bits.png"), bits);
}

TEST(ImageFiles, WrittenFilesReadBackWithNetpbm) {
  test_support::TempFolder folder;
  Raster grey{3, 2, 1, false, {0, 10, 20, 200, 250, 255}};
  Raster bitmap{3, 1, 1, true, {0, 255, 0}};
  std::string error;
  ASSERT_TRUE(writePnmFile(folder / "g.pgm", grey, error)) << error;
  ASSERT_TRUE(writePnmFile(folder / "b.pbm", bitmap, error)) << error;
  // Whitespace is squeezed or deleted because line breaks in plain output carry no meaning. The
  // last newline becomes the trailing space expected in g.txt.
  ASSERT_EQ(test_support::RunToolIn(folder.path(),
                                    "pnmtoplainpnm g.pgm | tr -s ' \\n' ' ' > g.txt && "
                                    "pnmtoplainpnm b.pbm | tr -d ' \\n' > b.txt"),
            0);
  EXPECT_EQ(test_support::ReadFileText(folder / "g.txt"), "P2 3 2 255 0 10 20 200 250 255 ");
  EXPECT_EQ(test_support::ReadFileText(folder / "b.txt"), "P131101");
}

TEST(ImageFiles, BrokenAndOversizedFilesAreRefusedBeforeAllocating) {
  // The exact message shows which check refused the input. "P4 9 2" needs two bytes per row, so 4
  // in all, and has one; \xC8 is 200, above its maxval of 100.
  const struct Case {
    std::string bytes;
    const char* error;
  } cases[] = {
      {"", "not a netpbm image"},
      {"P7\n", "not a netpbm image"},
      {"P5 2", "bad header"},
      {"P5 0 1 255\n", "image size not allowed"},
      {"P6 100000 100000 255\n", "image size not allowed"},
      {"P6 20000 20000 255\n", "image size not allowed"},  // 400 million pixels
      {"P5 2 1 70000\n", "bad maxval"},
      {"P5 2 1 0\n", "bad maxval"},
      {"P5 2 2 255\nab", "truncated image"},
      {"P4 9 2\n\x01", "truncated image"},
      {"P2 2 1 255\n1 300", "bad sample"},
      {"P5 1 1 100\n\xC8", "bad sample"},
      {"P1 3 1\n0 1", "truncated image"},
      // A plain header alone asks for 200 million samples: refused before any is made.
      {"P3 8165 8165 255\n", "truncated image"},
      {"P2 10000 10000 255\n1 2 3", "truncated image"},
      {"P5 1 1 255x", "bad header"},
      {"P5 99999999999999 1 255\n", "bad header"},
  };
  for (const Case& c : cases) {
    Raster raster;
    std::string error;
    EXPECT_FALSE(decodePnm(c.bytes, raster, error)) << c.bytes;
    EXPECT_EQ(error, c.error) << c.bytes;
  }
  Raster raster;
  std::string error;
  EXPECT_FALSE(readImageFile("/nonexistent/x.pgm", raster, error));
  EXPECT_EQ(error, "cannot open /nonexistent/x.pgm");
}

}  // namespace
}  // namespace kdx
