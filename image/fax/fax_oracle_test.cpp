// Our coder against independent ones: strips written by libtiff (tiffcp and
// its compression 2 coder) and netpbm (pbmtog3) decode to their source
// pixels, and our MMR code is byte for byte the strip tiffcp writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "image/fax/fax_strip.h"
#include "image/fax/fax_test_support.h"
#include "testing/files.h"
#include "testing/one_strip_tiff.h"
#include "testing/outside_tool.h"
#include "testing/temp_folder.h"

namespace fax {
namespace {

using test::Bitmap;
using test::Coding;
using Bytes = std::vector<std::uint8_t>;

const std::string kRleOracle = std::string(SCANDESK_BINARY_DIR) + "/tests/ccitt_rle_oracle";

// Rows that pair a white and a black run of length n (white first, then
// black first) for every n up to 2623 and at chosen points beyond, up to
// 6001; the rest of each row is a long run of the first colour.
Bitmap run_length_sweep() {
  std::vector<int> lengths;
  for (int n = 0; n <= 2623; ++n) lengths.push_back(n);
  for (int n : {2624, 2625, 3000, 4095, 5119, 5120, 5121, 6000, 6001}) lengths.push_back(n);
  const int width = 12008;
  Bitmap page(width, static_cast<int>(lengths.size()) * 2);
  int y = 0;
  for (int n : lengths) {
    page.paint(y++, n, 2 * n);  // white n, black n, white
    page.paint(y, 0, n);        // black n, white n, black
    page.paint(y++, 2 * n, width);
  }
  return page;
}

// A page of text as a scanner would deliver it, rendered by ImageMagick.
Bitmap text_page(const test_support::TempFolder& dir, int width, int height, unsigned seed) {
  static const char* const words[] = {"cheque", "batch", "pocket", "scanner", "feeder", "MICR",
                                      "image",  "strip", "Group",  "window",  "0123",   "4567"};
  std::mt19937 rng(seed);
  std::string text;
  for (int line = 0; line < height / 34; ++line) {
    for (int w = 0; w < width / 130; ++w) text += std::string(words[rng() % 12]) + " ";
    text += "\n";
  }
  const std::string pbm = (dir / "text" + std::to_string(seed) + ".pbm");
  const std::string cmd = "convert -size " + std::to_string(width) + "x" + std::to_string(height) +
                          " xc:white -font DejaVu-Sans -pointsize 22 -fill black -annotate +40+40 '" + text +
                          "' -threshold 50% " + pbm;
  EXPECT_EQ(test_support::RunTool(cmd), 0) << cmd;
  return test::read_pbm(pbm);
}

class FaxOracle : public ::testing::Test {
 protected:
  // The page as an uncompressed TIFF (0 = white), the input of tiffcp.
  std::string plain_tiff(const Bitmap& page, const std::string& name) {
    const std::string pbm = (dir_ / name + ".pbm"), tif = (dir_ / name + ".tif");
    test::write_pbm(pbm, page);
    EXPECT_EQ(test_support::RunTool("pnmtotiff -miniswhite '" + pbm + "' > '" + tif + "'"), 0);
    return tif;
  }
  test::TiffStrip tiffcp(const std::string& input, const std::string& compression) {
    const std::string out = dir_ / "out.tif";
    EXPECT_EQ(test_support::RunTool("tiffcp -c " + compression + " -r 1000000 '" + input + "' '" + out + "'"),
              0);
    return test::read_single_strip_tiff(out);
  }
  test_support::TempFolder dir_;
};

TEST_F(FaxOracle, TheRunLengthSweepDecodesFromEveryIndependentEncoder) {
  const Bitmap page = run_length_sweep();
  const std::string tif = plain_tiff(page, "sweep");
  const std::string pbm = dir_ / "sweep.pbm";
  struct Source {
    std::string name;
    Coding coding;
    Bytes strip;
  };
  std::vector<Source> sources;
  const test::TiffStrip g3 = tiffcp(tif, "g3");
  EXPECT_EQ(g3.compression, 3);
  EXPECT_EQ(g3.t4_options & 1u, 0u);  // one-dimensional
  sources.push_back({"tiffcp -c g3", Coding::kMh, g3.data});
  const test::TiffStrip g3_fill = tiffcp(tif, "g3:fill");
  EXPECT_EQ(g3_fill.t4_options & 5u, 4u);  // one-dimensional, EOLs byte-aligned
  sources.push_back({"tiffcp -c g3:fill", Coding::kMh, g3_fill.data});
  sources.push_back({"tiffcp -c g4", Coding::kMmr, tiffcp(tif, "g4").data});
  ASSERT_EQ(test_support::RunTool("pbmtog3 -nofixedwidth '" + pbm + "' > '" + (dir_ / "sweep.g3") + "'"), 0);
  sources.push_back({"pbmtog3", Coding::kMh, test_support::ReadFileBytes(dir_ / "sweep.g3")});
  ASSERT_TRUE(std::filesystem::exists(kRleOracle)) << "the compression 2 oracle needs libtiff-dev";
  ASSERT_EQ(test_support::RunTool("'" + kRleOracle + "' '" + pbm + "' '" + (dir_ / "rle.tif") + "'"), 0);
  const test::TiffStrip rle = test::read_single_strip_tiff(dir_ / "rle.tif");
  EXPECT_EQ(rle.compression, 2);
  sources.push_back({"libtiff compression 2", Coding::kRle, rle.data});

  for (const Source& source : sources) {
    SCOPED_TRACE(source.name);
    Bitmap back;
    ASSERT_EQ(test::decode_page(source.coding, source.strip, page.width, page.height, back), 0);
    EXPECT_TRUE(back == page);
  }
}

// Rows equal to the row above, white ones among them, are taken whole from
// their V0 codes; tiffcp's code of them decodes to the page at every stride
// (a wider one with zeros after each row, a narrower one cutting the row).
TEST_F(FaxOracle, RepeatedAndWhiteRowsDecodeFromTiffcpsCodeAtEveryStride) {
  for (int width : {40, 2479, 2480}) {
    const Bitmap page = test::long_run_rows(width);
    const Bytes strip = tiffcp(plain_tiff(page, "rows"), "g4").data;
    const int row_bytes = static_cast<int>(page.row_bytes());
    for (int stride : {row_bytes, row_bytes + 3, row_bytes - 2}) {
      SCOPED_TRACE(::testing::Message() << "width " << width << ", stride " << stride);
      Bytes out(static_cast<std::size_t>(stride) * page.height, 0xA5);
      test::File f = test::memory_stream(strip);
      ASSERT_EQ(decode_mmr(f.get(), width, page.height, out.data(), stride), 0);
      for (int y = 0; y < page.height; ++y) {
        const std::uint8_t* row = out.data() + static_cast<std::size_t>(y) * stride;
        const int shown = std::min(stride, row_bytes);
        ASSERT_TRUE(std::equal(row, row + shown, page.row(y))) << "row " << y;
        ASSERT_TRUE(std::all_of(row + shown, row + stride, [](std::uint8_t b) { return b == 0; }))
            << "row " << y;
      }
    }
  }
}

// One test per page, so that ctest can run them side by side.
class FaxByteIdentity : public FaxOracle, public ::testing::WithParamInterface<const char*> {
 protected:
  Bitmap page() {
    const std::string kind = GetParam();
    if (kind == "LetterText") return text_page(dir_, 1728, 2376, 1);
    if (kind == "A4Text") return text_page(dir_, 2480, 3508, 2);
    if (kind == "SparseNoise") return test::random_bitmap(1728, 300, 3, 4);
    if (kind == "DenseNoise") return test::random_bitmap(2479, 200, 4, 50);
    if (kind == "LongRuns") return test::long_run_rows(2479);
    return run_length_sweep();
  }
};

TEST_P(FaxByteIdentity, OurMmrCodeIsTheStripTiffcpWrites) {
  const Bitmap bitmap = page();
  const Bytes ours = test::encode_mmr(bitmap);
  const Bytes theirs = tiffcp(plain_tiff(bitmap, "page"), "g4").data;
  // Identical up to the end-of-block code and the padding after it...
  ASSERT_GE(ours.size(), 3u);
  ASSERT_GE(theirs.size(), ours.size() - 3);
  EXPECT_TRUE(std::equal(ours.begin(), ours.end() - 3, theirs.begin()));
  // ...and, as both end the same way, to the last byte.
  EXPECT_EQ(ours, theirs);
}

INSTANTIATE_TEST_SUITE_P(Pages, FaxByteIdentity,
                         ::testing::Values("LetterText", "A4Text", "SparseNoise", "DenseNoise", "LongRuns",
                                           "RunLengthSweep"),
                         [](const auto& info) { return std::string(info.param); });

// A G4 TIFF around our own strip, for libtiff's readers.
void write_g4_tiff(const std::string& path, const Bitmap& page, const Bytes& strip) {
  const Bytes f = test_support::OneStripTiff({{256, 4, static_cast<std::uint32_t>(page.width)},
                                              {257, 4, static_cast<std::uint32_t>(page.height)},
                                              {258, 3, 1},
                                              {259, 3, 4},
                                              {262, 3, 0},
                                              {277, 3, 1},
                                              {278, 4, static_cast<std::uint32_t>(page.height)}},
                                             strip);
  ASSERT_TRUE(test_support::WriteFileBytes(path, f));
}

TEST_F(FaxOracle, LibtiffReadsOurStripsBack) {
  for (const Bitmap& page : {test::random_bitmap(1000, 150, 8, 30), run_length_sweep()}) {
    const std::string tif = dir_ / "ours.tif", pbm = dir_ / "back.pbm";
    write_g4_tiff(tif, page, test::encode_mmr(page));
    ASSERT_EQ(test_support::RunTool("tifftopnm '" + tif + "' > '" + pbm + "' 2>/dev/null"), 0);
    EXPECT_TRUE(test::read_pbm(pbm) == page);
  }
}

}  // namespace
}  // namespace fax
