// BMP files checked against netpbm and ImageMagick: ours read by them, theirs
// read by us, pixels compared as colours.
#include "image/bmp/bmp_file.h"
#include "image/bmp/bmp_test_support.h"
#include "testing/files.h"
#include "testing/outside_tool.h"
#include "testing/temp_folder.h"

#include <gtest/gtest.h>

namespace {

using namespace bmp_test;
using test_support::TempFolder;

// Checks the writer against an outside reader first, then against our own reader, so an error
// shared by our writer and reader still shows. A width of 37 needs row padding at every depth: 5
// bytes become 8, 19 become 20, 37 become 40 and 111 become 112.
TEST(BmpOracle, OurFilesReadIdenticallyThroughBmptopnm) {
  TempFolder dir;
  // The fixed seed gives the same images on every run, so a failure can be repeated.
  std::mt19937 rng(7);
  for (int bits : {1, 4, 8, 24}) {
    SCOPED_TRACE(bits);
    const BufferImage image = RandomImage(rng, 37, 11, bits);
    const std::string bmp_path = dir / "ours.bmp", pnm = dir / "ours.pnm";
    CBmpFile bmp;
    ASSERT_EQ(bmp.WriteImage(bmp_path.c_str(), image.pixels.data(), 37, 11, 300, bits,
                             static_cast<int>(image.stride)),
              0);
    ASSERT_EQ(0, test_support::RunTool("bmptopnm '" + bmp_path + "' > '" + pnm + "' 2>/dev/null"));
    EXPECT_EQ(Colours(ReadPnmFile(pnm)), Colours(image));
    int info_result = 0, image_result = 0;
    const BufferImage back = ReadBack(bmp_path, &info_result, &image_result);
    ASSERT_EQ(image_result, 0);
    // Holds for 4 and 8 bits only if the written palette is the exact grey ramp; with another
    // palette the file would be reported as 24 bits.
    EXPECT_EQ(back.bits_per_pixel, bits);
    EXPECT_EQ(Colours(back), Colours(image));
  }
}

// The other direction: the source image is the truth and only the reader is under test. Colours
// are compared and not the depth, since a palette file that is not a grey ramp is read as 24 bits.
TEST(BmpOracle, FilesOfPpmtobmpRead) {
  TempFolder dir;
  std::mt19937 rng(11);
  for (int bits : {1, 4, 8, 24}) {
    SCOPED_TRACE(bits);
    const BufferImage image = RandomImage(rng, 23, 9, bits);
    const std::string pnm = dir / "in.pnm", bmp_path = dir / "theirs.bmp";
    ASSERT_TRUE(WritePnmFile(pnm, image));
    ASSERT_EQ(0, test_support::RunTool("ppmtobmp -windows -bpp " + std::to_string(bits) + " '" + pnm +
                                       "' > '" + bmp_path + "' 2>/dev/null"));
    int info_result = 0, image_result = 0;
    const BufferImage back = ReadBack(bmp_path, &info_result, &image_result);
    ASSERT_EQ(image_result, 0);
    EXPECT_EQ(Colours(back), Colours(image));
  }
}

// Runs five kinds of image through two header styles. The expected pixels come from ImageMagick
// reading back its own BMP, not from the source: the colour image has 29 x 7 = 203 pixels, so
// cutting it to 200 colours may change some.
TEST(BmpOracle, FilesOfImageMagickRead) {
  TempFolder dir;
  std::mt19937 rng(13);
  const BufferImage bilevel = RandomImage(rng, 29, 7, 1), grey16 = RandomImage(rng, 29, 7, 4),
                    grey = RandomImage(rng, 29, 7, 8), colour = RandomImage(rng, 29, 7, 24);
  ASSERT_TRUE(WritePnmFile(dir / "b.pnm", bilevel) && WritePnmFile(dir / "g16.pnm", grey16) &&
              WritePnmFile(dir / "g.pnm", grey) && WritePnmFile(dir / "c.pnm", colour));
  // The fourth case is a palette file with real colours, which takes the reader's path from
  // palette to 24 bits.
  const struct Case {
    const char* input;
    const char* options;
    int file_bits;
  } cases[] = {
      {"b.pnm", "-type bilevel", 1},    {"g16.pnm", "-type palette", 4},
      {"g.pnm", "-type palette", 8},    {"c.pnm", "-colors 200 -type palette", 8},
      {"c.pnm", "-type truecolor", 24},
  };
  for (const char* format : {"BMP3:", ""}) {  // the classic header, and ImageMagick's default V4/V5
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(format) + c.options);
      const std::string bmp_path = dir / "im.bmp", reference = dir / "im.ppm";
      // `/` binds tighter than `+`, so the folder and name are joined into a path before the
      // command text is put together.
      ASSERT_EQ(0, test_support::RunTool("convert '" + dir / c.input + "' " + c.options +
                                         " -compress none '" + format + bmp_path + "'"));
      const auto bytes = test_support::ReadFileBytes(bmp_path);
      // Byte 28 is the low byte of the header's bit count. Should the tool choose another depth,
      // the case fails here instead of passing without testing what it names.
      ASSERT_EQ(bytes.at(28), c.file_bits) << "the case covers the depth it names";
      const std::uint32_t header_size = Get32(bytes, 14);
      if (*format) {
        EXPECT_EQ(header_size, 40u);
      } else {
        EXPECT_TRUE(header_size == 108u || header_size == 124u) << header_size;  // V4 or V5
      }
      // Eight bits a sample in PPM form keeps the reference in the range our buffers use.
      ASSERT_EQ(0, test_support::RunTool("convert '" + bmp_path + "' -depth 8 'ppm:" + reference + "'"));
      int info_result = 0, image_result = 0;
      const BufferImage back = ReadBack(bmp_path, &info_result, &image_result);
      ASSERT_EQ(info_result, 0);
      ASSERT_EQ(image_result, 0);
      EXPECT_EQ(Colours(back), Colours(ReadPnmFile(reference)));
    }
  }
}

// Both files are valid BMPs, but one has the older short header and the other run-length
// compression. ReadInfo must turn each away with -3. The commands write the same x.bmp, so each
// must succeed before the read, or the second pass could test the first file again.
TEST(BmpOracle, OtherToolsHeaderKindsAndCompressionRefused) {
  TempFolder dir;
  std::mt19937 rng(17);
  ASSERT_TRUE(WritePnmFile(dir / "g.pnm", RandomImage(rng, 16, 8, 8)));
  for (const std::string& command :
       {"convert '" + dir / "g.pnm" + "' 'BMP2:" + dir / "x.bmp" + "'",
        "convert '" + dir / "g.pnm" + "' -type palette -compress RLE 'BMP3:" + dir / "x.bmp" + "'"}) {
    ASSERT_EQ(0, test_support::RunTool(command));
    int info_result = 0, image_result = 0;
    ReadBack(dir / "x.bmp", &info_result, &image_result);
    EXPECT_EQ(info_result, -3) << command;
  }
}

}  // namespace
