// Our TIFF reader and writer against libtiff's and netpbm's tools: files they
// write read identically in ours (through imgtool tiff2pnm), and files we
// write read identically, and without warnings, in theirs.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "image/fax/fax_bit_order.h"
#include "image/fax/fax_encoder.h"
#include "image/tiff/tiff_file.h"
#include "image/tiff/tiff_io.h"
#include "image/tiff/tiff_test_util.h"
#include "testing/files.h"
#include "testing/outside_tool.h"
#include "testing/temp_folder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

const std::string kImgtool = SCANDESK_BINARY_DIR "/bin/imgtool";

std::string Q(const std::string& s) {
  return test_support::ShellQuote(s);
}

// A deterministic source image as binary PNM: kind 4 (PBM), 5 (PGM with
// maxval) or 6 (PPM). Edges, stripes and noise so that every coder mode and
// run length shows up.
Bytes SourcePnm(int kind, int width, int height, int maxval = 255) {
  std::ostringstream header;
  header << 'P' << kind << '\n' << width << ' ' << height << '\n';
  if (kind != 4) header << maxval << '\n';
  const std::string header_text = header.str();
  Bytes out(header_text.begin(), header_text.end());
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
        const int v =
            ((x * (s + 1) * 7 + y * 3) % (maxval + 1) + static_cast<int>(noise() % 3)) % (maxval + 1);
        out.push_back(static_cast<std::uint8_t>(v));
      }
    }
  }
  return out;
}

// One row coded as compression 2 stores it: white and black runs in turn,
// ending on a byte boundary.
Bytes ModifiedHuffmanRow(const std::uint8_t* row, int width) {
  std::vector<std::int32_t> list(static_cast<std::size_t>(width) + 8);
  fax::edge_search(row, width, list.data());
  Bytes code(4 * static_cast<std::size_t>(width) + 64, 0);
  std::uint8_t* cursor = code.data();
  int bit_position = 0;
  int colour = 0;
  std::int32_t previous = 0;
  for (std::int32_t element : list) {
    fax::put_run(colour, element - previous, cursor, bit_position);
    if (element >= width) break;
    previous = element;
    colour ^= 1;
  }
  const std::size_t length = static_cast<std::size_t>(cursor - code.data()) + (bit_position + 7) / 8;
  fax::filo_change(code.data(), static_cast<int>(length));
  return Bytes(code.begin(), code.begin() + static_cast<std::ptrdiff_t>(length));
}

class TiffOracleTest : public ::testing::Test {
 protected:
  std::string P(const std::string& name) const { return (dir_ / name); }

  // Runs a shell command in the scratch folder; the test fails when it does.
  void Sh(const std::string& command) {
    ASSERT_EQ(test_support::RunTool("cd " + Q(P("")) + " && " + command), 0) << command;
  }

  void SetUp() override {
    test_support::WriteFileBytes(P("bilevel.pbm"), SourcePnm(4, 301, 97));
    test_support::WriteFileBytes(P("grey4.pgm"), SourcePnm(5, 77, 31, 15));
    test_support::WriteFileBytes(P("grey8.pgm"), SourcePnm(5, 131, 43));
    test_support::WriteFileBytes(P("colour.ppm"), SourcePnm(6, 67, 29));
  }

  // Page (from 1) of a file through imgtool, and through tifftopnm.
  void ExpectSameAsTifftopnm(const std::string& tif, int page = 1) {
    SCOPED_TRACE(tif + " page " + std::to_string(page));
    const std::string ours = tif + "." + std::to_string(page) + ".ours.pnm";
    const std::string theirs = tif + "." + std::to_string(page) + ".theirs.pnm";
    Sh(Q(kImgtool) + " tiff2pnm " + tif + " " + std::to_string(page) + " " + ours + " 2>/dev/null");
    Sh("tiffcp " + tif + "," + std::to_string(page - 1) + " page.tif && tifftopnm page.tif > " + theirs +
       " 2>/dev/null && rm page.tif");
    const Bytes a = test_support::ReadFileBytes(P(ours));
    const Bytes b = test_support::ReadFileBytes(P(theirs));
    ASSERT_FALSE(b.empty());
    EXPECT_TRUE(a == b) << "imgtool and tifftopnm differ (" << a.size() << " and " << b.size() << " bytes)";
  }

  test_support::TempFolder dir_;
};

TEST_F(TiffOracleTest, LosslessFilesOfLibtiffReadAsTifftopnmReadsThem) {
  struct Fixture {
    const char* name;
    const char* make;
  };
  const std::vector<Fixture> fixtures = {
      {"bilevel-miniswhite.tif", "pnmtotiff -none -miniswhite bilevel.pbm > $OUT"},
      {"bilevel-minisblack.tif", "pnmtotiff -none -minisblack bilevel.pbm > $OUT"},
      {"grey4.tif", "pnmtotiff -none grey4.pgm > $OUT"},
      {"grey4-miniswhite.tif", "pnmtotiff -none -miniswhite grey4.pgm > $OUT"},
      {"grey8.tif", "pnmtotiff -none grey8.pgm > $OUT"},
      {"grey8-miniswhite.tif", "pnmtotiff -none -miniswhite grey8.pgm > $OUT"},
      {"colour.tif", "pnmtotiff -none colour.ppm > $OUT"},
      {"bilevel-strips.tif", "pnmtotiff -none -rowsperstrip 7 bilevel.pbm > $OUT"},
      {"grey8-strips.tif", "pnmtotiff -none -rowsperstrip 10 grey8.pgm > $OUT"},
      {"colour-strips.tif", "pnmtotiff -none -rowsperstrip 4 colour.ppm > $OUT"},
      {"g3.tif", "pnmtotiff -none bilevel.pbm > b.tif && tiffcp -c g3:1d b.tif $OUT"},
      {"g3-fill.tif", "pnmtotiff -none bilevel.pbm > b.tif && tiffcp -c g3:1d:fill b.tif $OUT"},
      {"g3-strips.tif", "pnmtotiff -none bilevel.pbm > b.tif && tiffcp -c g3:1d:fill -r 8 b.tif $OUT"},
      {"g4.tif", "pnmtotiff -none bilevel.pbm > b.tif && tiffcp -c g4 b.tif $OUT"},
      {"g4-minisblack.tif", "pnmtotiff -none -minisblack bilevel.pbm > b.tif && tiffcp -c g4 b.tif $OUT"},
      {"g4-strips.tif", "pnmtotiff -none bilevel.pbm > b.tif && tiffcp -c g4 -r 10 b.tif $OUT"},
  };
  for (const Fixture& f : fixtures) {
    Sh(std::string("OUT=") + f.name + "; " + f.make + " 2>/dev/null");
    ExpectSameAsTifftopnm(f.name);
  }
}

// Compression 2 has no writer in libtiff's tools: the rows are coded here,
// one-dimensionally from a byte boundary each, and the file is checked
// against libtiff's decoder.
TEST_F(TiffOracleTest, ModifiedHuffmanFilesReadAsTifftopnmReadsThem) {
  const Bytes pbm = SourcePnm(4, 301, 97);
  const std::size_t header = pbm.size() - 97 * 38;
  for (int rows_per_strip : {97, 13}) {
    SCOPED_TRACE(rows_per_strip);
    FixturePage page{BasicEntries(301, 97, 1, 1, 2, 0), {}};
    page.entries.push_back(LongEntry(278, {static_cast<std::uint32_t>(rows_per_strip)}));
    for (int y = 0; y < 97; ++y) {
      if (y % rows_per_strip == 0) page.strips.emplace_back();
      const Bytes row = ModifiedHuffmanRow(&pbm[header + 38 * y], 301);
      page.strips.back().insert(page.strips.back().end(), row.begin(), row.end());
    }
    test_support::WriteFileBytes(P("mh.tif"), BuildTiff({page}).bytes);
    ExpectSameAsTifftopnm("mh.tif");
  }
}

TEST_F(TiffOracleTest, MultiPageFilesOfLibtiffReadPageByPage) {
  Sh("pnmtotiff -none bilevel.pbm > a.tif && pnmtotiff -none grey8.pgm > b.tif && "
     "pnmtotiff -none colour.ppm > c.tif && pnmtotiff -none grey4.pgm > d.tif && tiffcp a.tif b.tif c.tif "
     "d.tif multi.tif");
  Sh(Q(kImgtool) + " tiffpages multi.tif > count.txt");
  const Bytes count = test_support::ReadFileBytes(P("count.txt"));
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
    EXPECT_TRUE(test_support::ReadFileBytes(P("warnings.txt")).empty()) << "tiffinfo warned";
    Sh("tifftopnm " + tif + " > back.pnm 2>/dev/null");
    EXPECT_EQ(test_support::ReadFileBytes(P("back.pnm")), test_support::ReadFileBytes(P(pnm)));
    ExpectSameAsTifftopnm(tif);
  }
  // Colour once more through libtiff's RGBA path: the samples in RGB order.
  Sh(Q(kImgtool) +
     " pnm2tiff colour.ppm colour.tif none 2>/dev/null && tiff2rgba colour.tif rgba.tif && "
     "tifftopnm rgba.tif > rgba.pnm 2>/dev/null");
  const Bytes source = test_support::ReadFileBytes(P("colour.ppm"));
  const Bytes rgba = test_support::ReadFileBytes(P("rgba.pnm"));
  // tifftopnm drops the alpha channel into a separate output; the PPM part is
  // the image itself.
  ASSERT_GE(rgba.size(), source.size());
  EXPECT_TRUE(Bytes(rgba.begin(), rgba.begin() + static_cast<std::ptrdiff_t>(source.size())) == source);
}

TEST_F(TiffOracleTest, TiffdumpSeesTheWritersLayout) {
  // The bi-level page of 1700 x 2200 at 200 dpi with a 30-character
  // description: 15 entries, data at 512.
  test_support::WriteFileBytes(P("page.pbm"), SourcePnm(4, 1700, 2200));
  Sh(Q(kImgtool) + " pnm2tiff page.pbm page.tif none " + std::string(30, 'M') + " 2>/dev/null");
  Sh("tiffdump page.tif | tail -n +2 > dump.txt");
  const Bytes dump = test_support::ReadFileBytes(P("dump.txt"));
  EXPECT_EQ(std::string(dump.begin(), dump.end()),
            "Magic: 0x4949 <little-endian> Version: 0x2a <ClassicTIFF>\n"
            "Directory 0: offset 8 (0x8) next 0 (0)\n"
            "SubFileType (254) LONG (4) 1<0>\n"
            "ImageWidth (256) LONG (4) 1<1700>\n"
            "ImageLength (257) LONG (4) 1<2200>\n"
            "BitsPerSample (258) SHORT (3) 1<1>\n"
            "Compression (259) SHORT (3) 1<1>\n"
            "Photometric (262) SHORT (3) 1<0>\n"
            "ImageDescription (270) ASCII (2) 31<" +
                std::string(24, 'M') +
                " ...>\n"  // tiffdump cuts it
                "StripOffsets (273) LONG (4) 1<512>\n"
                "Orientation (274) SHORT (3) 1<1>\n"
                "SamplesPerPixel (277) SHORT (3) 1<1>\n"
                "RowsPerStrip (278) LONG (4) 1<2200>\n"
                "StripByteCounts (279) LONG (4) 1<468600>\n"
                "XResolution (282) RATIONAL (5) 1<200>\n"
                "YResolution (283) RATIONAL (5) 1<200>\n"
                "ResolutionUnit (296) SHORT (3) 1<2>\n");
  EXPECT_EQ(test_support::ReadFileBytes(P("page.tif")).size(), 512u + 468600u);
}

// The strip of a file (its first) through our reader's tags.
Bytes FirstStrip(const std::string& path) {
  CTiffFile tiff;
  if (tiff.TiffOpen(path.c_str(), "r") != &tiff) return {};
  std::uint8_t offset[4] = {}, count[4] = {};
  std::uint16_t type = 0;
  tiff.TiffGetTag(&tiff, 273, &type, 1, offset);
  tiff.TiffGetTag(&tiff, 279, &type, 1, count);
  tiff.TiffClose(&tiff);
  const Bytes file = test_support::ReadFileBytes(path);
  const std::size_t at = TiffGet32(offset), size = TiffGet32(count);
  if (at + size > file.size()) return {};
  return Bytes(file.begin() + static_cast<std::ptrdiff_t>(at),
               file.begin() + static_cast<std::ptrdiff_t>(at + size));
}

TEST_F(TiffOracleTest, Group4PagesWeWriteMatchLibtiffs) {
  test_support::WriteFileBytes(P("wide.pbm"), SourcePnm(4, 2550, 60));
  for (const char* pbm : {"bilevel.pbm", "wide.pbm"}) {
    SCOPED_TRACE(pbm);
    Sh(Q(kImgtool) + " pnm2tiff " + pbm + " ours.tif g4 2>/dev/null");
    Sh("tiffinfo -D ours.tif > info.txt 2> warnings.txt");
    EXPECT_TRUE(test_support::ReadFileBytes(P("warnings.txt")).empty()) << "tiffinfo warned";
    Sh("tifftopnm ours.tif > back.pnm 2>/dev/null");
    EXPECT_EQ(test_support::ReadFileBytes(P("back.pnm")), test_support::ReadFileBytes(P(pbm)));
    ExpectSameAsTifftopnm("ours.tif");

    // libtiff's T.6 strip of the same page: the same codes up to the end of
    // the last row; only the end-of-block and the fill after it may differ.
    Sh("tiffcp -c g4 ours.tif theirs.tif");
    const Bytes ours = FirstStrip(P("ours.tif"));
    const Bytes theirs = FirstStrip(P("theirs.tif"));
    ASSERT_GT(ours.size(), 4u);
    ASSERT_GT(theirs.size(), 4u);
    const std::size_t common = std::min(ours.size(), theirs.size()) - 4;
    EXPECT_TRUE(Bytes(ours.begin(), ours.begin() + static_cast<std::ptrdiff_t>(common)) ==
                Bytes(theirs.begin(), theirs.begin() + static_cast<std::ptrdiff_t>(common)));
    EXPECT_LE(ours.size() > theirs.size() ? ours.size() - theirs.size() : theirs.size() - ours.size(), 2u);
  }
}

}  // namespace
