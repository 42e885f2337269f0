// imgtool faxdecode and faxencode against libtiff: the T.6 pages tiffcp
// writes (several strips a page) decode to their source pages, and the pages
// faxencode writes read back in libtiff's tools as the pages they came from.
#include "testing/files.h"
#include "testing/one_strip_tiff.h"
#include "testing/outside_tool.h"
#include "testing/pnm.h"
#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

using test_support::PnmImage;

const std::string kImgtool = SCANDESK_BINARY_DIR "/bin/imgtool";

// A bi-level page with runs of every length up to its width: random bars
// on a noisy background.
PnmImage Page(int width, int height, unsigned seed) {
  PnmImage page = test_support::MakePnm(4, width, height, 1);
  std::mt19937 rng(seed);
  for (int y = 0; y < height; ++y) {
    int x = 0;
    while (x < width) {
      const int run = 1 + static_cast<int>(rng() % static_cast<unsigned>(width - x < 90 ? width - x : 90));
      const bool black = rng() % 3 == 0;
      for (int i = 0; i < run; ++i) page.samples[static_cast<std::size_t>(y) * width + x + i] = black ? 1 : 0;
      x += run;
    }
  }
  return page;
}

// The PBM images written one after another, as faxdecode writes its pages.
std::vector<PnmImage> SplitPbms(const std::string& bytes) {
  std::vector<PnmImage> pages;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t header_end = at;
    for (int lines = 0; lines < 2 && header_end != std::string::npos; ++lines)
      header_end = bytes.find('\n', header_end) + 1;
    if (header_end == 0 || bytes.compare(at, 3, "P4\n") != 0) return {};
    int width = 0, height = 0;
    if (std::sscanf(bytes.c_str() + at + 3, "%d %d", &width, &height) != 2 || width <= 0 || height <= 0)
      return {};
    const std::size_t size = header_end - at + static_cast<std::size_t>((width + 7) / 8) * height;
    pages.push_back(test_support::ParsePnm(std::string_view(bytes).substr(at, size)));
    at += size;
  }
  return pages;
}

class ImgtoolFaxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Three pages: one pixel wide, odd-sized, and a fax line.
    pages_ = {Page(1, 9, 1), Page(13, 40, 2), Page(1728, 97, 3)};
    std::string list;
    for (std::size_t i = 0; i < pages_.size(); ++i) {
      const std::string name = "page" + std::to_string(i);
      ASSERT_TRUE(test_support::WritePnmFile(dir_ / (name + ".pbm"), pages_[i]));
      ASSERT_EQ(Sh("pnmtotiff -miniswhite " + name + ".pbm > " + name + ".tif"), 0);
      list += name + ".tif ";
    }
    ASSERT_EQ(Sh("tiffcp -c none " + list + "plain.tif"), 0);
  }
  int Sh(const std::string& command) const { return test_support::RunToolIn(dir_.path(), command); }

  std::vector<PnmImage> pages_;
  test_support::TempFolder dir_;
};

TEST_F(ImgtoolFaxTest, DecodesThePagesTiffcpCodes) {
  ASSERT_EQ(Sh("tiffcp -c g4 -r 16 plain.tif g4.tif"), 0);  // strips of 16 rows
  ASSERT_EQ(Sh(kImgtool + " faxdecode g4.tif decoded.pbm"), 0);
  const std::vector<PnmImage> decoded = SplitPbms(test_support::ReadFileText(dir_ / "decoded.pbm"));
  ASSERT_EQ(decoded.size(), pages_.size());
  for (std::size_t i = 0; i < pages_.size(); ++i) EXPECT_TRUE(decoded[i] == pages_[i]) << "page " << i + 1;
}

TEST_F(ImgtoolFaxTest, EncodesPagesThatLibtiffReadsBack) {
  ASSERT_EQ(Sh(kImgtool + " faxencode plain.tif ours.tif"), 0);
  for (std::size_t i = 0; i < pages_.size(); ++i) {
    SCOPED_TRACE("page " + std::to_string(i + 1));
    const std::string n = std::to_string(i);
    // tiffcp picks the page and decodes it; tifftopnm reads the plain copy.
    ASSERT_EQ(Sh("tiffcp -c none ours.tif," + n + " back" + n + ".tif && tifftopnm back" + n + ".tif > back" +
                 n + ".pbm 2>/dev/null"),
              0);
    EXPECT_TRUE(test_support::ReadPnmFile(dir_ / ("back" + n + ".pbm")) == pages_[i]);
  }
  // Each page of ours is one T.6 strip that libtiff takes without a word.
  EXPECT_EQ(Sh("tiffinfo ours.tif 2>&1 >/dev/null | grep -q . && exit 1 || exit 0"), 0);
}

// Files of a megabyte and more are taken in another way than small ones
// (read whole rather than mapped): an A4 page at 300 dpi of noise (its T.6
// code larger than its pixels) codes and decodes as libtiff's.
TEST_F(ImgtoolFaxTest, AnA4PageCodesAndDecodesAsLibtiffs) {
  PnmImage page = test_support::MakePnm(4, 2480, 3508, 1);
  std::mt19937 rng(7);
  for (auto& sample : page.samples) sample = rng() % 3 == 0;
  ASSERT_TRUE(test_support::WritePnmFile(dir_ / "a4.pbm", page));
  ASSERT_EQ(Sh("pnmtotiff -miniswhite a4.pbm > a4.tif && tiffcp -c none -r 3508 a4.tif a4plain.tif && "
               "tiffcp -c g4 -r 3508 a4plain.tif a4g4.tif"),
            0);
  ASSERT_GE(std::filesystem::file_size(dir_ / "a4plain.tif"), 1u << 20);
  ASSERT_GE(std::filesystem::file_size(dir_ / "a4g4.tif"), 1u << 20);
  ASSERT_EQ(Sh(kImgtool +
               " faxencode a4plain.tif ours.tif && tiffcp -c none ours.tif back.tif && "
               "tifftopnm back.tif > back.pbm 2>/dev/null && " +
               kImgtool + " faxdecode a4g4.tif decoded.pbm"),
            0);
  EXPECT_TRUE(test_support::ReadPnmFile(dir_ / "back.pbm") == page);
  EXPECT_TRUE(test_support::ReadPnmFile(dir_ / "decoded.pbm") == page);
}

// Both commands read standard input and write standard output as they read
// and write files, pipes included.
TEST_F(ImgtoolFaxTest, PipesGiveWhatFilesGive) {
  ASSERT_EQ(Sh("tiffcp -c g4 -r 16 plain.tif g4.tif"), 0);
  ASSERT_EQ(Sh(kImgtool + " faxencode plain.tif ours.tif && " + kImgtool + " faxdecode g4.tif decoded.pbm"),
            0);
  ASSERT_EQ(Sh("cat plain.tif | " + kImgtool + " faxencode - - | cat > piped.tif"), 0);
  ASSERT_EQ(Sh("cat g4.tif | " + kImgtool + " faxdecode - - | cat > piped.pbm"), 0);
  EXPECT_EQ(test_support::ReadFileBytes(dir_ / "piped.tif"), test_support::ReadFileBytes(dir_ / "ours.tif"));
  EXPECT_EQ(test_support::ReadFileBytes(dir_ / "piped.pbm"),
            test_support::ReadFileBytes(dir_ / "decoded.pbm"));
}

// faxencode writes its file page by page; a page it cannot code (here the
// last, already T.6) is found before anything is written: no partial file,
// nothing on standard output.
TEST_F(ImgtoolFaxTest, APageItCannotCodeLeavesNoOutput) {
  ASSERT_EQ(Sh("tiffcp -c g4 page2.tif g4page.tif && tiffcp plain.tif g4page.tif mixed.tif"), 0);
  EXPECT_NE(Sh(kImgtool + " faxencode mixed.tif ours.tif"), 0);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "ours.tif"));
  EXPECT_NE(Sh(kImgtool + " faxencode mixed.tif - > piped.tif"), 0);
  EXPECT_TRUE(test_support::ReadFileBytes(dir_ / "piped.tif").empty());
}

// A strip that holds fewer bytes than its rows (a file cut short by its
// writer) gives those rows white, not whatever the buffer held before.
TEST_F(ImgtoolFaxTest, EncodesTheRowsAShortStripLacksAsWhite) {
  constexpr int kWidth = 16, kHeight = 40, kGiven = 3;  // rows the strip holds
  // The strip holds kGiven rows of the kHeight its one strip has.
  const std::vector<std::uint8_t> tiff = test_support::OneStripTiff(
      {{256, 3, kWidth}, {257, 3, kHeight}, {258, 3, 1}, {259, 3, 1}, {262, 3, 0}, {278, 3, kHeight}},
      std::vector<std::uint8_t>(2 * kGiven, 0xA5));
  ASSERT_TRUE(test_support::WriteFileBytes(dir_ / "short.tif", tiff));
  ASSERT_EQ(Sh(kImgtool + " faxencode short.tif ours.tif && " + kImgtool + " faxdecode ours.tif back.pbm"),
            0);
  const PnmImage back = test_support::ReadPnmFile(dir_ / "back.pbm");
  ASSERT_EQ(back.width, kWidth);
  ASSERT_EQ(back.height, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const int black = y < kGiven && (0xA5 >> (7 - x % 8)) & 1;
      ASSERT_EQ(back.samples[static_cast<std::size_t>(y) * kWidth + x], black) << x << ", " << y;
    }
  }
}

}  // namespace
