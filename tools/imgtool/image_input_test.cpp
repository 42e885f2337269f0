// PNG input: the same pixels as the PNM that ImageMagick converts it from,
// in the depth a user would expect (bi-level, grey, colour).
#include "tools/imgtool/image_input.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// A file that cannot be opened or read marks the test failed but does not stop it: the caller
// still gets an image to compare.
BufferImage ReadFile(const std::string& path) {
  BufferImage image;
  std::FILE* in = std::fopen(path.c_str(), "rb");
  std::string error;
  EXPECT_TRUE(in && ReadImageStream(in, &image, &error)) << path << ": " << error;
  if (in) std::fclose(in);
  return image;
}

TEST(ImageInput, PngGivesThePixelsOfThePnmItWasMadeFrom) {
  const std::string dir = std::string(SCANDESK_BINARY_DIR) + "/tmp/imgtool_png";
  std::filesystem::create_directories(dir);
  struct Case {
    const char* pnm;  // header and pixel bytes
    // Kept beside the pointer because the pixels hold zero bytes, where a C string would end.
    std::size_t bytes;
    const char* convert;  // how ImageMagick writes the PNG
    int bits;
  };
  // 13 pixels take two bytes a row, so the rows are A5 38, 00 00 and FF F8. The last three bits of
  // each row are padding and are 0 here.
  const std::string bilevel = std::string("P4\n13 3\n") + std::string("\xA5\x38\x00\x00\xFF\xF8", 6);
  const std::string grey = std::string("P5\n3 2\n255\n") + std::string("\x00\x80\xFF\x10\x20\x30", 6);
  const std::string colour = std::string("P6\n2 1\n255\n") + std::string("\x10\x20\x30\xF0\xE0\xD0", 6);
  const Case cases[] = {{bilevel.c_str(), bilevel.size(), "-depth 1 -type bilevel", 1},
                        {grey.c_str(), grey.size(), "-type grayscale", 8},
                        {colour.c_str(), colour.size(), "-type truecolor", 24}};
  for (const Case& c : cases) {
    const std::string pnm = dir + "/in.pnm", png = dir + "/in.png";
    // The temporary stream closes at the end of this statement, so the file is complete before
    // convert opens it.
    std::ofstream(pnm, std::ios::binary).write(c.pnm, static_cast<std::streamsize>(c.bytes));
    ASSERT_EQ(std::system(("convert '" + pnm + "' " + c.convert + " 'png:" + png + "'").c_str()), 0);
    // The two reads take different branches of ReadImageStream, so the PNM reader's result is the
    // yardstick for the PNG reader's.
    const BufferImage from_pnm = ReadFile(pnm), from_png = ReadFile(png);
    SCOPED_TRACE(c.convert);
    EXPECT_EQ(from_png.bits_per_pixel, c.bits);
    EXPECT_EQ(from_png.width, from_pnm.width);
    EXPECT_EQ(from_png.height, from_pnm.height);
    EXPECT_EQ(from_png.stride, from_pnm.stride);
    EXPECT_TRUE(from_png.pixels == from_pnm.pixels);
  }
}

}  // namespace
