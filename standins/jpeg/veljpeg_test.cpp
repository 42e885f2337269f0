// The JPEG stand-in checked against libjpeg-turbo's own tools and
// ImageMagick, bound by name as the program binds it.
#include "image/bmp/bmp_test_support.h"
#include "image/jpeg/jpeg_library.h"
#include "testing/files.h"
#include "testing/outside_tool.h"
#include "testing/temp_folder.h"
#include "tools/imgtool/pnm.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using test_support::ReadFileText;
using test_support::TempFolder;

// Rounds a row up to the next multiple of 4 bytes: 97 grey pixels take 100 bytes, and 97 colour
// pixels need 291 and take 292. A row that is already a multiple, such as 20 colour pixels in 60
// bytes, gets no padding.
int Stride(int width, int samples) {
  return (width * samples + 3) / 4 * 4;
}

// A smooth test page in our buffer layout (blue, green, red for colour).
BufferImage SmoothImage(int width, int height, int samples) {
  BufferImage image;
  image.width = width;
  image.height = height;
  image.bits_per_pixel = samples * 8;
  image.stride = Stride(width, samples);
  image.pixels.assign(static_cast<std::size_t>(image.stride * height), 0xEE);  // padding is garbage
  // The sine keeps the samples between 28 and 228, so nothing clips. Each sample has its own slope
  // (x + 3y, 2x + 2y, 3x + y), so swapped colour channels would show up as a large error.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int s = 0; s < samples; ++s)
        image.pixels[y * image.stride + x * samples + s] =
            static_cast<std::uint8_t>(128 + 100 * std::sin((x * (s + 1) + y * (3 - s)) / 17.0));
  return image;
}

// Signal-to-noise ratio in decibels over the picture bytes alone. Each image is walked with its
// own stride, so neither padding nor different row lengths count. `b` must be at least as large as
// `a`, whose size sets the loops. Identical images give 99, which avoids dividing by zero.
double Psnr(const BufferImage& a, const BufferImage& b) {
  const int samples = a.bits_per_pixel / 8;
  double error = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width * samples; ++x) {
      const double d = a.pixels[y * a.stride + x] - b.pixels[y * b.stride + x];
      error += d * d;
    }
  error /= static_cast<double>(a.width) * a.height * samples;
  return error == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / error);
}

// For commands that must exit with 0. The assertion only leaves this helper: the calling test is
// marked as failed but runs on. Where another exit code is expected, call test_support::RunTool
// directly.
void RunTool(const std::string& command) {
  ASSERT_EQ(test_support::RunTool(command), 0) << command;
}

using bmp_test::ReadPnmFile;

// Loads the library anew for each test and binds its exports by name. Mind the opposite results:
// save_ returns 0 on success, while header_ and read_ return 0 on failure.
class VeljpegTest : public ::testing::Test {
 protected:
  void SetUp() override {
    library_ = LoadLibraryA("veljpeg.dll");
    ASSERT_NE(library_, nullptr);
    save_ = reinterpret_cast<SaveJpegFunction>(GetProcAddress(library_, "save_JPEG"));
    header_ = reinterpret_cast<ReadJpegHeaderFunction>(GetProcAddress(library_, "read_JPEG_header"));
    read_ = reinterpret_cast<ReadJpegFileFunction>(GetProcAddress(library_, "read_JPEG_file"));
    ASSERT_TRUE(save_ && header_ && read_);
  }
  void TearDown() override {
    // TearDown runs even when an assertion in SetUp has failed, so the library may not be loaded
    // here.
    if (library_) FreeLibrary(library_);
  }
  HMODULE library_ = nullptr;
  SaveJpegFunction save_ = nullptr;
  ReadJpegHeaderFunction header_ = nullptr;
  ReadJpegFileFunction read_ = nullptr;
  TempFolder dir_;
};

// Neither 97 nor 61 is a multiple of 8, so the blocks at the right and bottom edges are only
// partly filled, and both row layouts carry padding.
TEST_F(VeljpegTest, GreyAndColourDecodeWithDjpegCloseToTheSource) {
  for (int samples : {1, 3}) {
    SCOPED_TRACE(samples);
    const BufferImage source = SmoothImage(97, 61, samples);
    const std::string jpg = dir_ / "page.jpg", pnm = dir_ / "page.pnm";
    ASSERT_EQ(save_(jpg.c_str(), source.pixels.data(), source.width, source.height, 300,
                    samples == 3 ? kJpegKindColour : kJpegKindGrey, static_cast<int>(source.stride), 75),
              0);
    RunTool("djpeg -pnm -outfile '" + pnm + "' '" + jpg + "'");
    const BufferImage decoded = ReadPnmFile(pnm);  // PPM comes back as blue, green, red
    ASSERT_EQ(decoded.width, source.width);
    ASSERT_EQ(decoded.height, source.height);
    ASSERT_EQ(decoded.bits_per_pixel, source.bits_per_pixel);
    // 30 dB allows a mean squared error of about 65, or roughly 8 steps of 255 per sample; the
    // loss comes from JPEG itself at quality 75.
    EXPECT_GE(Psnr(source, decoded), 30.0);

    // Our own reader agrees with djpeg to the byte.
    std::vector<unsigned char> ours(static_cast<std::size_t>(source.stride * source.height));
    // Both sizes go in as what the buffer holds and come back as what was written, so the loop
    // below runs over the rows actually read.
    int width = source.width, height = source.height;
    ASSERT_NE(read_(jpg.c_str(), ours.data(), &width, &height, static_cast<int>(source.stride)), 0);
    for (int y = 0; y < height; ++y)
      ASSERT_EQ(0,
                std::memcmp(&ours[y * source.stride], &decoded.pixels[y * decoded.stride], width * samples))
          << y;
  }
}

TEST_F(VeljpegTest, PureBlueStaysBlueAndTheDensityIsInDotsPerInch) {
  const int width = 32, height = 16, stride = Stride(width, 3);
  std::vector<unsigned char> blue(stride * height, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) blue[y * stride + 3 * x] = 255;  // blue first
  const std::string jpg = dir_ / "blue.jpg", ppm = dir_ / "blue.ppm";
  ASSERT_EQ(save_(jpg.c_str(), blue.data(), width, height, 240, kJpegKindColour, stride, 90), 0);
  RunTool("djpeg -pnm -outfile '" + ppm + "' '" + jpg + "'");
  const std::string bytes = ReadFileText(ppm);
  // The last three bytes of the PPM are the bottom right pixel, in red, green, blue order;
  // counting from the end saves parsing the text header. The limits below leave room for JPEG's
  // rounding.
  const unsigned char* rgb = reinterpret_cast<const unsigned char*>(bytes.data() + bytes.size() - 3);
  EXPECT_LT(rgb[0], 8);    // red
  EXPECT_LT(rgb[1], 8);    // green
  EXPECT_GT(rgb[2], 247);  // blue

  const std::string file = ReadFileText(jpg);
  ASSERT_GT(file.size(), 20u);
  // The explicit length 5 keeps the terminating zero byte in the comparison; without it the string
  // would end after "JFIF".
  ASSERT_EQ(file.substr(6, 5), std::string("JFIF\0", 5));
  const auto* app0 = reinterpret_cast<const unsigned char*>(file.data());
  EXPECT_EQ(app0[13], 1) << "units: dots per inch";
  // Densities are stored high byte first, so 240 is the bytes 0 and 240. Across is at offset 14,
  // down at offset 16.
  EXPECT_EQ(app0[14] << 8 | app0[15], 240);
  EXPECT_EQ(app0[16] << 8 | app0[17], 240);
}

TEST_F(VeljpegTest, HeaderOfFilesMadeByOtherTools) {
  const std::string pgm = dir_ / "in.pgm", ppm = dir_ / "in.ppm";
  RunTool("pgmramp -lr 50 30 > '" + pgm + "' && ppmmake rgb:10/80/f0 40 20 > '" + ppm + "'");
  // The last expected number is the density in dots per inch. cjpeg's files here carry only an
  // aspect ratio, which reads as 0, and 100 dots per centimetre become 100 * 2.54 = 254.
  struct Case {
    std::string command;
    JpegHeaderRecord expect;
  } cases[] = {
      {"cjpeg -grayscale -outfile '$OUT' '" + pgm + "'", {50, 30, 1, 0}},
      {"cjpeg -outfile '$OUT' '" + ppm + "'", {40, 20, 3, 0}},
      {"convert '" + ppm + "' -units PixelsPerInch -density 300 '$OUT'", {40, 20, 3, 300}},
      {"convert '" + pgm + "' -units PixelsPerCentimeter -density 100 '$OUT'", {50, 30, 1, 254}},
  };
  for (auto& c : cases) {
    const std::string jpg = dir_ / "made.jpg";
    std::string command = c.command;
    // $OUT stands inside single quotes, where the shell would not expand it, so the path is put in
    // here.
    command.replace(command.find("$OUT"), 4, jpg);
    RunTool(command);
    JpegHeaderRecord header{};
    ASSERT_NE(header_(jpg.c_str(), &header), 0) << command;
    EXPECT_EQ(header.width, c.expect.width) << command;
    EXPECT_EQ(header.height, c.expect.height) << command;
    EXPECT_EQ(header.components, c.expect.components) << command;
    EXPECT_EQ(header.density, c.expect.density) << command;
  }
  JpegHeaderRecord header{};
  EXPECT_EQ(header_((dir_ / "missing.jpg").c_str(), &header), 0);
  // The library raises a fatal error on data without a JPEG start marker; the trap turns that into
  // a 0 result.
  EXPECT_EQ(header_(pgm.c_str(), &header), 0) << "not a JPEG file";
}

TEST_F(VeljpegTest, ReadingNeverWritesOutsideTheCallersBuffer) {
  const BufferImage source = SmoothImage(64, 48, 3);
  const std::string jpg = dir_ / "big.jpg";
  ASSERT_EQ(save_(jpg.c_str(), source.pixels.data(), 64, 48, 200, kJpegKindColour,
                  static_cast<int>(source.stride), 95),
            0);
  // The whole picture, decoded first as the reference for the clipped read below.
  std::vector<unsigned char> full(source.stride * 48);
  int fw = 64, fh = 48;
  ASSERT_NE(read_(jpg.c_str(), full.data(), &fw, &fh, static_cast<int>(source.stride)), 0);

  // A buffer made for 20 x 10 pixels, exactly its size on the heap, so the
  // address sanitizer sees any byte beyond it.
  const int stride = Stride(20, 3);
  auto small = std::make_unique<unsigned char[]>(stride * 10);
  int width = 20, height = 10;
  ASSERT_NE(read_(jpg.c_str(), small.get(), &width, &height, stride), 0);
  EXPECT_EQ(width, 20);
  EXPECT_EQ(height, 10);
  // 60 bytes are 20 pixels of 3 samples. The small read must be the top left corner of the full
  // picture, not a scaled version of it.
  for (int y = 0; y < 10; ++y)
    ASSERT_EQ(0, std::memcmp(&small[y * stride], &full[y * source.stride], 60)) << y;

  // A stride narrower than the file's colour rows: the caller asked for grey.
  auto grey = std::make_unique<unsigned char[]>(Stride(64, 1) * 48);
  // The clipped read set these to 20 and 10, so they are put back to the full size. A colour row
  // then needs 64 * 3 = 192 bytes against a stride of 64, and the reader gives up before its first
  // row.
  width = 64;
  height = 48;
  EXPECT_EQ(read_(jpg.c_str(), grey.get(), &width, &height, Stride(64, 1)), 0);
  EXPECT_EQ(width, 64) << "a failed read leaves the sizes alone";

  // A zero width is refused before the file is even opened.
  int zero = 0;
  EXPECT_EQ(read_(jpg.c_str(), small.get(), &zero, &height, stride), 0);
  const std::string garbage = dir_ / "garbage.jpg";
  std::FILE* f = std::fopen(garbage.c_str(), "wb");
  // Begins with a genuine start-of-image and APP0 marker, so the failure has to come from the
  // header parsing after them, not from the first bytes.
  std::fputs("\xFF\xD8\xFF\xE0 not really", f);
  std::fclose(f);
  width = 20;
  height = 10;
  EXPECT_EQ(read_(garbage.c_str(), small.get(), &width, &height, stride), 0);
}

// Files cjpeg made: whole; with a stray byte before the end marker, which
// djpeg warns of (exit 2) when its reader had not taken that byte into the
// scan's last bits, and decodes whole all the same; and cut inside the scan,
// where djpeg fills in the missing pixels. The first two read as djpeg
// decodes them; the cut one fails. Several heights, so that the byte is left
// over in some of them.
TEST_F(VeljpegTest, AStrayByteBeforeTheEndReadsButACutFileFails) {
  int warned = 0;
  for (int samples : {1, 3}) {
    // Eight heights in a row cover every remainder of a division by 8.
    for (int height = 37; height < 45; ++height) {
      SCOPED_TRACE(std::to_string(samples) + " samples, height " + std::to_string(height));
      const BufferImage source = SmoothImage(61, height, samples);
      const std::string pnm = dir_ / "source.pnm", whole = dir_ / "whole.jpg";
      ASSERT_TRUE(bmp_test::WritePnmFile(pnm, source));
      RunTool("cjpeg -outfile '" + whole + "' '" + pnm + "'");
      const std::string bytes = ReadFileText(whole);
      // The stray byte is inserted two bytes from the end, which is only the right place if the
      // file ends with the end marker.
      ASSERT_EQ(bytes.substr(bytes.size() - 2), "\xFF\xD9");
      struct Case {
        const char* name;
        std::string file;
        bool reads;
      } cases[] = {
          {"whole", bytes, true},
          {"stray byte before the end marker", bytes.substr(0, bytes.size() - 2) + '\x5A' + "\xFF\xD9", true},
          {"cut inside the scan", bytes.substr(0, bytes.size() * 2 / 3), false},
      };
      for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string jpg = dir_ / "case.jpg", decoded_pnm = dir_ / "case.pnm",
                          messages = dir_ / "djpeg.txt";
        test_support::WriteFileText(jpg, c.file);
        // Called directly because exit code 2, djpeg's sign for warnings, is an expected outcome
        // here.
        const int djpeg = test_support::RunTool("djpeg -pnm -outfile '" + decoded_pnm + "' '" + jpg +
                                                "' 2>'" + messages + "'");
        // The message must be the one about left-over bytes, so that another warning cannot pass
        // for this case.
        if (c.reads && djpeg == 2) {
          EXPECT_NE(ReadFileText(messages).find("extraneous bytes before marker 0xd9"), std::string::npos);
          ++warned;
        }
        std::vector<unsigned char> ours(static_cast<std::size_t>(source.stride * source.height), 0);
        int width = source.width, rows = source.height;
        const int result = read_(jpg.c_str(), ours.data(), &width, &rows, static_cast<int>(source.stride));
        // djpeg still writes a picture for the cut file, but our reader must refuse it, so there
        // are no pixels to compare.
        if (!c.reads) {
          EXPECT_EQ(djpeg, 2);
          EXPECT_EQ(result, 0);
          continue;
        }
        ASSERT_NE(result, 0);
        ASSERT_EQ(width, source.width);
        ASSERT_EQ(rows, source.height);
        const BufferImage decoded = ReadPnmFile(decoded_pnm);
        for (int y = 0; y < rows; ++y)
          ASSERT_EQ(
              0, std::memcmp(&ours[y * source.stride], &decoded.pixels[y * decoded.stride], width * samples))
              << y;
      }
    }
  }
  // Without one such warning the stray-byte case would never have tested that the reader tolerates
  // it.
  EXPECT_GT(warned, 0) << "no stray byte was left over for djpeg to warn of";
}

TEST_F(VeljpegTest, SaveRefusesWhatItCannotWrite) {
  std::vector<unsigned char> pixels(64 * 8);
  const std::string jpg = dir_ / "bad.jpg";
  // In turn: a kind that is neither grey nor colour, a stride one byte short of 16 * 3 = 48, no
  // width, and a negative height.
  struct Case {
    int width, height, kind, stride;
  } cases[] = {
      {16, 8, 3, 64}, {16, 8, kJpegKindColour, 47}, {0, 8, kJpegKindGrey, 16}, {16, -1, kJpegKindGrey, 16}};
  for (const auto& c : cases) {
    EXPECT_NE(save_(jpg.c_str(), pixels.data(), c.width, c.height, 200, c.kind, c.stride, 75), 0);
    // The arguments are checked before the file is opened for writing, so a refused call creates
    // nothing.
    EXPECT_FALSE(PathFileExistsA(jpg.c_str())) << "nothing is left behind";
  }
  // These arguments are valid; the call fails only because the file cannot be opened in a folder
  // that does not exist.
  EXPECT_NE(save_((dir_ / "no/such/folder.jpg").c_str(), pixels.data(), 16, 8, 200, kJpegKindGrey, 16, 75),
            0);
}

}  // namespace
