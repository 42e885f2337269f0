// Pages saved as TIFF, JPEG and BMP, read back by libtiff's, netpbm's and the
// JPEG library's tools and by our own reader; failed saves leave nothing
// behind and replace nothing.
#include "app/output/page_writers.h"

#include "app/application/test_app.h"
#include "app/output/atomic_file.h"
#include "app/output/scratch_file.h"
#include "app/testing/app_test_environment.h"
#include "app/testing/output_test_support.h"

#include "image/tiff/tiff_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace output_testing;

// Gives each test its own output folder under the environment's root. env_ must stay declared
// before out_: members are initialised in declaration order, and out_ is built from env_.root().
class PageWriterTest : public ::testing::Test {
 protected:
  PageWriterTest() : out_(env_.root() / "out") { fs::create_directories(out_); }
  std::string Path(const std::string& name) const { return (out_ / name).string(); }
  // Reads a TIFF with libtiff's and netpbm's tools, run inside the output folder. A colour JPEG is
  // first unpacked into rgba.tif, which is deleted again after a successful read so that it does
  // not turn up among the test's files.
  Pnm Tifftopnm(const std::string& name, bool colour_jpeg = false) {
    const std::string q = ShellQuote(name);
    return ParsePnm(ToolOutput(
        colour_jpeg ? "tiff2rgba " + q + " rgba.tif && tifftopnm rgba.tif && rm rgba.tif" : "tifftopnm " + q,
        out_));
  }
  // Our reader's page 1, as a PNM-like sample list in the file's depth.
  Pnm OurReader(const std::string& name) {
    CTiffFile tiff;
    Pnm pnm;
    // A file that cannot be opened or read gives an empty Pnm, which the callers catch with ok().
    if (tiff.TiffOpen(Path(name).c_str(), "r") != &tiff) return pnm;
    std::int32_t width = 0, height = 0, bits = 0, samples = 0;
    tiff.TiffGetTagOld(&tiff, 256, &width);
    tiff.TiffGetTagOld(&tiff, 257, &height);
    tiff.TiffGetTagOld(&tiff, 258, &bits);
    tiff.TiffGetTagOld(&tiff, 277, &samples);
    const std::int64_t stride = TiffRowStride(width, bits * samples);
    Bytes buffer(static_cast<std::size_t>(stride * height));
    const bool read = stride > 0 && tiff.TiffReadImage(&tiff, buffer.data()) == 0;
    tiff.TiffClose(&tiff);
    if (!read) return pnm;
    TestPage page(width, height, bits, samples);
    // The decoded rows become the pixels of a TestPage so that Get can pick out the samples. This
    // relies on TestPage spacing its rows as TiffRowStride does.
    page.pixels = buffer;
    // The numbers are those of the raw PNM formats: P4 bitmap, P5 grey, P6 colour.
    pnm.kind = samples == 3 ? 6 : bits == 1 ? 4 : 5;
    // The highest sample of the depth: 1 for 1 bit, 15 for 4 bits, 255 for 8.
    pnm.maxval = (1 << bits) - 1;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        for (int c = 0; c < samples; ++c) pnm.samples.push_back(page.Get(x, y, c));
    pnm.width = width;
    pnm.height = height;
    return pnm;
  }

  app_testing::AppTestEnvironment env_;
  fs::path out_;
};

// The page as the samples a reader should give: colour in red, green, blue
// order; `widened` 4-bit values as 8-bit grey.
Pnm Expected(const TestPage& page, bool widened = false) {
  // Widening multiplies by 17, which spreads 0..15 evenly over 0..255: 9 becomes 153 and 15
  // becomes 255.
  Pnm pnm;
  pnm.width = page.record.width;
  pnm.height = page.record.height;
  const int bits = page.record.bitsPerSample;
  pnm.kind = page.record.samplesPerPixel == 3 ? 6 : bits == 1 ? 4 : 5;
  pnm.maxval = widened ? 255 : (1 << bits) - 1;
  for (int y = 0; y < pnm.height; ++y)
    for (int x = 0; x < pnm.width; ++x)
      for (int c = 0; c < pnm.channels(); ++c) pnm.samples.push_back(page.Get(x, y, c) * (widened ? 17 : 1));
  return pnm;
}

TEST_F(PageWriterTest, TiffPagesOfEveryDepthAndCompressionReadBack) {
  struct Case {
    int bits, samples, compression;
    const char* scheme;  // as tiffinfo names it
    const char* photometric;
    const char* file_bits;
    bool exact;
  };
  // The 4-bit JPEG page is expected with 8 bits a sample, because the writer widens it. JPEG loses
  // detail, so those rows are not exact and are compared by their mean difference.
  const std::vector<Case> cases = {
      {1, 1, 4, "CCITT Group 4", "min-is-white", "1", true},
      {1, 1, 1, "None", "min-is-white", "1", true},
      {4, 1, 1, "None", "min-is-black", "4", true},
      {4, 1, 6, "Old-style JPEG", "min-is-black", "8", false},
      {8, 1, 1, "None", "min-is-black", "8", true},
      {8, 1, 6, "Old-style JPEG", "min-is-black", "8", false},
      {8, 3, 1, "None", "RGB color", "8", true},
      {8, 3, 6, "Old-style JPEG", "YCbCr", "8", false},
  };
  for (const Case& c : cases) {
    // The name holds the bits per pixel and the compression, as in page24-6.tif for a colour JPEG
    // page, so no two cases share a file.
    const std::string name =
        "page" + std::to_string(c.bits * c.samples) + "-" + std::to_string(c.compression) + ".tif";
    SCOPED_TRACE(name);
    // A width of 67 leaves the last byte of a row partly used at 1 and 4 bits, so mistakes in the
    // row length or the padding show in the pixels.
    TestPage page(67, 45, c.bits, c.samples, 300);
    page.FillPattern();
    const Bytes before = page.pixels;
    ASSERT_EQ(WriteTiffPageFile(page.record, Path(name).c_str(), c.compression, 90, nullptr), 0);
    EXPECT_TRUE(page.pixels == before) << "the page is left as it was";

    const std::string info = ToolOutput("tiffinfo " + ShellQuote(name), out_);
    EXPECT_EQ(InfoLine(info, "Compression Scheme: "), c.scheme);
    EXPECT_EQ(InfoLine(info, "Photometric Interpretation: "), c.photometric);
    EXPECT_EQ(InfoLine(info, "Bits/Sample: "), c.file_bits);
    EXPECT_EQ(InfoLine(info, "Resolution: "), "300, 300 pixels/inch");

    // Only the 4-bit JPEG case changes depth in the file; an uncompressed 4-bit page is read back
    // with values 0..15.
    const Pnm expected = Expected(page, c.bits == 4 && c.compression == 6);
    const Pnm theirs = Tifftopnm(name, c.samples == 3 && c.compression == 6);
    const Pnm ours = OurReader(name);
    ASSERT_TRUE(theirs.ok()) << "tifftopnm read it";
    ASSERT_TRUE(ours.ok()) << "our reader read it";
    if (c.exact) {
      EXPECT_TRUE(theirs.samples == expected.samples) << "tifftopnm's pixels";
      EXPECT_EQ(theirs.maxval, expected.maxval);
      EXPECT_TRUE(ours.samples == expected.samples) << "our reader's pixels";
    } else {
      // The limit of 4 is in grey levels out of 255: it allows for JPEG's rounding, but not for
      // swapped channels or shifted rows of the pattern.
      EXPECT_LT(RmsDifference(theirs, expected), 4.0);
      EXPECT_LT(RmsDifference(ours, expected), 4.0);
    }
  }

  // Colour goes into the file in red, green, blue order.
  TestPage colour(2, 1, 8, 3);
  colour.Set(0, 0, 10, 0);
  colour.Set(0, 0, 20, 1);
  colour.Set(0, 0, 30, 2);
  ASSERT_EQ(WriteTiffPageFile(colour.record, Path("rgb.tif").c_str(), 1, 75, nullptr), 0);
  const std::string file = ReadFileText(Path("rgb.tif"));
  // Two pixels of three bytes make up the last 6 bytes of the file, so the first three are pixel
  // 0: 10, 20, 30. This holds while the writer puts the pixel data at the end of an uncompressed
  // file.
  EXPECT_EQ(file.substr(file.size() - 6, 3), std::string("\x0A\x14\x1E", 3));

  // A resolution of 0 stands for 200 dpi; a description goes into tag 270.
  TestPage zero(8, 8, 1, 1, 0);
  ASSERT_EQ(WriteTiffPageFile(zero.record, Path("zero.tif").c_str(), 4, 75, "T123T 456O"), 0);
  const std::string info = ToolOutput("tiffinfo zero.tif", out_);
  EXPECT_EQ(InfoLine(info, "Resolution: "), "200, 200 pixels/inch");
  EXPECT_EQ(InfoLine(info, "ImageDescription: "), "T123T 456O");
}

TEST_F(PageWriterTest, BmpPagesReadInNetpbm) {
  for (int bits : {1, 4, 8, 24}) {
    SCOPED_TRACE(bits);
    // 24 bits stand for three samples of 8; the other depths have one sample. BMP rows are padded
    // to a multiple of four bytes, and at this width all four depths need padding: a 24-bit row
    // has 37 * 3 = 111 bytes and takes 112 in the file.
    TestPage page(37, 21, bits == 24 ? 8 : bits, bits == 24 ? 3 : 1, 300);
    page.FillPattern();
    const std::string name = "page" + std::to_string(bits) + ".bmp";
    ASSERT_EQ(SaveImageBmp(&page.record, Path(name).c_str()), 0);
    const Pnm theirs = ParsePnm(ToolOutput("bmptopnm " + name, out_));
    ASSERT_TRUE(theirs.ok());
    Pnm expected = Expected(page);
    if (bits == 1) {
      // bmptopnm gives its two-colour palette as a PBM: 1 is black there too.
      EXPECT_TRUE(theirs.samples == expected.samples);
    } else {
      // Grey palettes come out as grey levels of the file's maximum value.
      const int scale = bits == 4 ? 17 : 1;
      for (std::uint8_t& sample : expected.samples) sample = static_cast<std::uint8_t>(sample * scale);
      EXPECT_TRUE(theirs.samples == expected.samples) << theirs.maxval;
    }
  }
}

TEST_F(PageWriterTest, ABilevelPageBecomesBlackAndWhiteGrey) {
  auto* scanner = new AllocatingScanner;
  CTestApp app;
  // ConvertBitonalToGray gets its page through the application's scanner, so this one must be in
  // place before the first call.
  app.m_pScanner = scanner;

  // Black and white in 8 x 8 blocks, so that the JPEG coder meets no edge
  // inside a block.
  TestPage page(64, 32, 1, 1, 300);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x) page.Set(x, y, (x / 8 + y / 8) % 2);
  PageRecord grey{};
  ASSERT_TRUE(ConvertBitonalToGray(&grey, &page.record));
  EXPECT_EQ(grey.bitsPerSample, 8);
  EXPECT_EQ(grey.samplesPerPixel, 1);
  EXPECT_EQ(grey.xResolution, 300);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x)
      ASSERT_EQ(grey.pixels[y * grey.bytesPerRow + x], page.Get(x, y) ? 0 : 255) << x << "," << y;

  // At quality 100 a block of one value decodes to exactly that value, which lets the test below
  // ask for 0 and 255 and nothing between.
  ASSERT_EQ(WriteJpegPageFile(grey, Path("page.jpg").c_str(), 100), 0);
  // The first two bytes tell the kind of image: P5 means that the JPEG file is grey and not
  // colour.
  EXPECT_EQ(ToolOutput("djpeg -pnm page.jpg | head -c 2", out_), "P5");
  const Pnm decoded = ParsePnm(ToolOutput("djpeg -pnm page.jpg", out_));
  ASSERT_TRUE(decoded.ok());
  std::set<int> values(decoded.samples.begin(), decoded.samples.end());
  EXPECT_EQ(values, (std::set<int>{0, 255})) << "black 0 and white 255 only";
  // The page goes back before the record is used again, since a later conversion would clear the
  // record and lose its pixels.
  scanner->ReleaseImage(&grey);

  // The depth is checked before dest is cleared, so passing the same record twice is refused
  // without touching it.
  EXPECT_FALSE(ConvertBitonalToGray(&grey, &grey)) << "only bi-level pages";
  scanner->fail_create = true;
  EXPECT_FALSE(ConvertBitonalToGray(&grey, &page.record)) << "the driver gives no page";
  // The pages handed out and taken back must balance, so neither the refused conversion nor the
  // failed one may leave a page behind.
  EXPECT_EQ(scanner->created, scanner->released);
}

TEST_F(PageWriterTest, JpegPagesOfEveryDepthDecodeInDjpeg) {
  for (int bits : {4, 8, 24}) {
    SCOPED_TRACE(bits);
    TestPage page(50, 30, bits == 24 ? 8 : bits, bits == 24 ? 3 : 1, 300);
    page.FillPattern();
    ASSERT_EQ(WriteJpegPageFile(page.record, Path("page.jpg").c_str(), 95), 0);
    const Pnm decoded = ParsePnm(ToolOutput("djpeg -pnm page.jpg", out_));
    ASSERT_TRUE(decoded.ok());
    // JPEG has no 4-bit samples here, so the 4-bit page is compared with its values widened to
    // 0..255.
    EXPECT_LT(RmsDifference(decoded, Expected(page, bits == 4)), 4.0);
    std::string verbose;
    // With -verbose djpeg reports the file's header on its error stream, which the third argument
    // collects; the image itself is thrown away. The 1 after the density is the JFIF unit for dots
    // per inch.
    ToolOutput("djpeg -verbose page.jpg > /dev/null", out_, &verbose);
    EXPECT_NE(verbose.find("density 300x300  1"), std::string::npos) << "the page's resolution: " << verbose;
  }
  TestPage bilevel(8, 8, 1, 1);
  // WriteJpegPage has no case for 1 bit a pixel, so the default result of -1 comes back.
  EXPECT_EQ(WriteJpegPageFile(bilevel.record, Path("bilevel.jpg").c_str(), 75), -1);
  EXPECT_FALSE(fs::exists(Path("bilevel.jpg")));
}

TEST_F(PageWriterTest, AFailedSaveReplacesNothingAndLeavesNothing) {
  for (const std::string name : {"keep.tif", "keep.jpg", "keep.bmp"})
    WriteFileText(Path(name), "earlier " + name);
  // The folder's content before the failing saves, compared again after them and after the
  // successful one.
  const std::vector<std::string> names = FolderNames(out_);

  TestPage odd(16, 4, 2, 1);  // 2 bits a sample: no writer takes it
  // 2 bits a sample pass the general page check, so the refusals come from the writers while a
  // save is already under way. That tests the cleaning up as well as the result.
  EXPECT_EQ(WriteTiffPageFile(odd.record, Path("keep.tif").c_str(), 1, 75, nullptr), -1);
  EXPECT_EQ(WriteJpegPageFile(odd.record, Path("keep.jpg").c_str(), 75), -1);
  EXPECT_EQ(SaveImageBmp(&odd.record, Path("keep.bmp").c_str()), -1);
  TestPage bilevel(16, 4, 1, 1);
  // Bi-level with JPEG is also refused after the scratch TIFF has been opened, so its removal is
  // tested here too.
  EXPECT_EQ(WriteTiffPageFile(bilevel.record, Path("keep.tif").c_str(), 6, 75, nullptr), -1)
      << "no JPEG for bi-level pages";
  TestPage empty(16, 4, 8, 1);
  empty.record.pixels = nullptr;
  // A page without pixels is turned away before a file is started.
  EXPECT_EQ(WriteTiffPageFile(empty.record, Path("keep.tif").c_str(), 1, 75, nullptr), -1);
  TestPage short_rows(16, 4, 8, 1);
  // 16 pixels of 8 bits need 16 bytes a row; reading them from rows of 8 would run into the next
  // row and past the end.
  short_rows.record.bytesPerRow = 8;
  EXPECT_EQ(SaveImageBmp(&short_rows.record, Path("keep.bmp").c_str()), -1);

  EXPECT_EQ(FolderNames(out_), names) << "no scratch file stays";
  for (const std::string name : {"keep.tif", "keep.jpg", "keep.bmp"}) {
    EXPECT_EQ(ReadFileText(Path(name)), "earlier " + name);
  }

  // A folder that does not exist, or one without room for a scratch file.
  TestPage page(16, 4, 8, 1);
  EXPECT_EQ(WriteTiffPageFile(page.record, Path("missing/x.tif").c_str(), 1, 75, nullptr), -1);

  // A successful save replaces the file whole, in place.
  EXPECT_EQ(WriteTiffPageFile(page.record, Path("keep.tif").c_str(), 1, 75, nullptr), 0);
  EXPECT_EQ(FolderNames(out_), names);
  // The mark of a little-endian TIFF file. The length of 4 is given because the text ends in a
  // null byte that a plain literal would lose.
  EXPECT_EQ(ReadFileText(Path("keep.tif")).substr(0, 4), std::string("II*\0", 4));
}

// A save writes a hidden scratch file of a name we know beside its target
// and removes the ones a killed save left there more than an hour ago; files
// of other names, and scratch files that may belong to a save still running,
// stay.
TEST_F(PageWriterTest, ScratchFilesAreHiddenAndStaleOnesGoWithTheNextSave) {
  // Plants an empty file of a given age. The time is set after the writing, which would otherwise
  // make the file new again.
  const auto age = [&](const std::string& name, std::chrono::minutes minutes) {
    WriteFileText(Path(name), "");
    fs::last_write_time(Path(name), fs::file_time_type::clock::now() - minutes);
  };
  // 61 and 50 minutes lie on either side of the one-hour limit. The files after them are far
  // older, so what keeps them is their names: an extra ending, another pattern, or lower case.
  age(".Wox0000BEEF.scandesk-part", std::chrono::minutes(61));  // a killed save's
  age(".Wox0000CAFE.scandesk-part", std::chrono::minutes(50));  // maybe still running
  age(".Wox0000BEEF.scandesk-part.keep", std::chrono::minutes(600));
  age("Wox1A2B.tmp", std::chrono::minutes(600));
  age(".wox0000beef.scandesk-part", std::chrono::minutes(600));
  // A folder with a scratch file's name stays, however old it is.
  fs::create_directory(Path(".Wox0000D00D.scandesk-part"));
  fs::last_write_time(Path(".Wox0000D00D.scandesk-part"),
                      fs::file_time_type::clock::now() - std::chrono::minutes(600));

  std::vector<std::string> seen_while_writing;
  const int saved = WriteFileInPlace(Path("page.tif").c_str(), [&](const char* scratch) {
    for (const std::string& name : FolderNames(out_)) {
      // Leaves out the two planted entries that are meant to survive. The stale BEEF file is not
      // left out: if it were still there during the writing, the list would hold two names, so the
      // count of 1 also shows that old files go before the page is written.
      const bool planted = name == ".Wox0000CAFE.scandesk-part" || name == ".Wox0000D00D.scandesk-part";
      if (!planted && IsScratchFileName(name.c_str())) seen_while_writing.push_back(name);
    }
    // The scratch file must be in the target's own folder, where a later save can find it if this
    // one is killed.
    EXPECT_EQ(fs::path(scratch).parent_path(), out_);
    return WriteFileText(scratch, "the page") ? 0 : -1;
  });
  ASSERT_EQ(saved, 0);
  ASSERT_EQ(seen_while_writing.size(), 1u);
  // The new name must be as long as the planted ones and begin with the dot that hides it.
  EXPECT_EQ(seen_while_writing[0].size(), std::string(".Wox0000BEEF.scandesk-part").size());
  EXPECT_EQ(seen_while_writing[0].front(), '.');
  // The new scratch file and the stale one are gone, and page.tif has appeared. The list is in
  // byte order: the dot comes before capitals, and capitals before small letters.
  EXPECT_EQ(FolderNames(out_),
            (std::vector<std::string>{".Wox0000BEEF.scandesk-part.keep", ".Wox0000CAFE.scandesk-part",
                                      ".Wox0000D00D.scandesk-part", ".wox0000beef.scandesk-part",
                                      "Wox1A2B.tmp", "page.tif"}));
  EXPECT_EQ(ReadFileText(Path("page.tif")), "the page");
}

}  // namespace
