// Our TIFF reader and writer against libtiff's and netpbm's tools: files they
// write read identically in ours (through imgtool tiff2pnm), and files we
// write read identically, and without warnings, in theirs.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "image/tiff/tiff_test_util.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

const std::string kImgtool = SCANDESK_BINARY_DIR "/bin/imgtool";

std::string Q(const std::string& s) { return ShellQuote(s); }

// A deterministic source image as binary PNM: kind 4 (PBM), 5 (PGM with
// maxval) or 6 (PPM). Edges, stripes and noise so that every coder mode and
// run length shows up.
Bytes SourcePnm(int kind, int width, int height, int maxval = 255) {
  std::string header = "P" + std::to_string(kind) + "\n" + std::to_string(width) + " " + std::to_string(height) + "\n";
  if (kind != 4) header += std::to_string(maxval) + "\n";
  Bytes out(header.begin(), header.end());
  std::uint32_t seed = 7;
  auto noise = [&] {
    seed = seed * 1664525 + 1013904223;
    return seed >> 24;
  };
  for (int y = 0; y < height; ++y) {
    if (kind == 4) {
      Bytes row((width + 7) / 8, 0);
      for (int x = 0; x < width; ++x) {
        const bool black = (x / 9 + y / 5) % 3 == 0 || (y % 17 == 3 && x > width / 3) || (noise() < 12);
        if (black) row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      }
      out.insert(out.end(), row.begin(), row.end());
      continue;
    }
    for (int x = 0; x < width; ++x) {
      for (int s = 0; s < (kind == 6 ? 3 : 1); ++s) {
        const int v = ((x * (s + 1) * 7 + y * 3) % (maxval + 1) + static_cast<int>(noise() % 3)) % (maxval + 1);
        out.push_back(static_cast<std::uint8_t>(v));
      }
    }
  }
  return out;
}

class TiffOracleTest : public ::testing::Test {
 protected:
  std::string P(const std::string& name) const { return dir_.Path(name); }

  // Runs a shell command in the scratch folder; the test fails when it does.
  void Sh(const std::string& command) {
    ASSERT_EQ(RunCommand("cd " + Q(P("")) + " && " + command), 0) << command;
  }

  void SetUp() override {
    WriteFile(P("bilevel.pbm"), SourcePnm(4, 301, 97));
    WriteFile(P("grey4.pgm"), SourcePnm(5, 77, 31, 15));
    WriteFile(P("grey8.pgm"), SourcePnm(5, 131, 43));
    WriteFile(P("colour.ppm"), SourcePnm(6, 67, 29));
  }

  // Page (from 1) of a file through imgtool, and through tifftopnm.
  void ExpectSameAsTifftopnm(const std::string& tif, int page = 1) {
    SCOPED_TRACE(tif + " page " + std::to_string(page));
    const std::string ours = tif + "." + std::to_string(page) + ".ours.pnm";
    const std::string theirs = tif + "." + std::to_string(page) + ".theirs.pnm";
    Sh(Q(kImgtool) + " tiff2pnm " + tif + " " + std::to_string(page) + " " + ours + " 2>/dev/null");
    Sh("tiffcp " + tif + "," + std::to_string(page - 1) + " page.tif && tifftopnm page.tif > " + theirs +
       " 2>/dev/null && rm page.tif");
    const Bytes a = ReadFile(P(ours));
    const Bytes b = ReadFile(P(theirs));
    ASSERT_FALSE(b.empty());
    EXPECT_TRUE(a == b) << "imgtool and tifftopnm differ (" << a.size() << " and " << b.size() << " bytes)";
  }

  ScratchDir dir_;
};

TEST_F(TiffOracleTest, LosslessFilesOfLibtiffReadAsTifftopnmReadsThem) {
  struct Fixture {
    const char* name;
    const char* make;
  };
  const std::vector<Fixture> fixtures = {
      {"bilevel-miniswhite.tif", "pnmtotiff -none -miniswhite bilevel.pbm"},
      {"bilevel-minisblack.tif", "pnmtotiff -none -minisblack bilevel.pbm"},
      {"grey4.tif", "pnmtotiff -none grey4.pgm"},
      {"grey4-miniswhite.tif", "pnmtotiff -none -miniswhite grey4.pgm"},
      {"grey8.tif", "pnmtotiff -none grey8.pgm"},
      {"grey8-miniswhite.tif", "pnmtotiff -none -miniswhite grey8.pgm"},
      {"colour.tif", "pnmtotiff -none colour.ppm"},
      {"bilevel-strips.tif", "pnmtotiff -none -rowsperstrip 7 bilevel.pbm"},
      {"grey8-strips.tif", "pnmtotiff -none -rowsperstrip 10 grey8.pgm"},
      {"colour-strips.tif", "pnmtotiff -none -rowsperstrip 4 colour.ppm"},
  };
  for (const Fixture& f : fixtures) {
    Sh(std::string(f.make) + " > " + f.name + " 2>/dev/null");
    ExpectSameAsTifftopnm(f.name);
  }
}

TEST_F(TiffOracleTest, MultiPageFilesOfLibtiffReadPageByPage) {
  Sh("pnmtotiff -none bilevel.pbm > a.tif && pnmtotiff -none grey8.pgm > b.tif && "
     "pnmtotiff -none colour.ppm > c.tif && pnmtotiff -none grey4.pgm > d.tif && tiffcp a.tif b.tif c.tif d.tif multi.tif");
  Sh(Q(kImgtool) + " tiffpages multi.tif > count.txt");
  const Bytes count = ReadFile(P("count.txt"));
  EXPECT_EQ(std::string(count.begin(), count.end()), "4\n");
  for (int page = 1; page <= 4; ++page) ExpectSameAsTifftopnm("multi.tif", page);
}

TEST_F(TiffOracleTest, UncompressedFilesWeWriteReadIdenticallyInLibtiff) {
  struct Source {
    const char* pnm;
    const char* check;  // how libtiff's reading is compared with the source
  };
  for (const char* pnm : {"bilevel.pbm", "grey4.pgm", "grey8.pgm", "colour.ppm"}) {
    SCOPED_TRACE(pnm);
    const std::string tif = std::string(pnm) + ".tif";
    Sh(Q(kImgtool) + " pnm2tiff " + pnm + " " + tif + " none 'MICR 123' 2>/dev/null");
    // tiffinfo reads every entry; any warning or error is a fault of ours.
    Sh("tiffinfo -D " + tif + " > info.txt 2> warnings.txt");
    EXPECT_TRUE(ReadFile(P("warnings.txt")).empty()) << "tiffinfo warned";
    Sh("tifftopnm " + tif + " > back.pnm 2>/dev/null");
    EXPECT_EQ(ReadFile(P("back.pnm")), ReadFile(P(pnm)));
    ExpectSameAsTifftopnm(tif);
  }
  // Colour once more through libtiff's RGBA path: the samples in RGB order.
  Sh(Q(kImgtool) + " pnm2tiff colour.ppm colour.tif none 2>/dev/null && tiff2rgba colour.tif rgba.tif && "
     "tifftopnm rgba.tif > rgba.pnm 2>/dev/null");
  const Bytes source = ReadFile(P("colour.ppm"));
  const Bytes rgba = ReadFile(P("rgba.pnm"));
  // tifftopnm drops the alpha channel into a separate output; the PPM part is
  // the image itself.
  ASSERT_GE(rgba.size(), source.size());
  EXPECT_TRUE(Bytes(rgba.begin(), rgba.begin() + static_cast<std::ptrdiff_t>(source.size())) == source);
}

}  // namespace
