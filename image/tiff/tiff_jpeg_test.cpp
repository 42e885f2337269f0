// Old-style JPEG pages: streams of cjpeg wrapped by hand read as djpeg reads
// them, and the pages we write have the table layout, read in libtiff and
// come back close to their source.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "image/tiff/jpeg_stream_info.h"
#include "image/tiff/tiff_file.h"
#include "image/tiff/tiff_io.h"
#include "image/tiff/tiff_tags.h"
#include "image/tiff/tiff_test_util.h"
#include "testing/files.h"
#include "testing/outside_tool.h"
#include "testing/temp_folder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The macro must expand to a string literal, since it is joined to the path by literal
// concatenation.
const std::string kImgtool = SCANDESK_BINARY_DIR "/bin/imgtool";

// A smooth image (what a scanned page mostly is) as binary PGM or PPM.
Bytes SmoothPnm(bool colour, int width, int height) {
  // For colour at 123 by 77 this gives "P6", "123 77" and "255" on three lines, the form
  // PnmSamples parses back.
  std::string header = std::string(colour ? "P6" : "P5") + "\n" + std::to_string(width) + " " +
                       std::to_string(height) + "\n255\n";
  Bytes out(header.begin(), header.end());
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double r = std::hypot(x - width / 2.0, y - height / 3.0);
      // The product of sine and cosine stays within -1 and 1, so base lies between 38 and 218 and
      // fits a byte without clamping.
      const int base = static_cast<int>(128 + 90 * std::sin(r / 9.0) * std::cos(x / 23.0));
      out.push_back(static_cast<std::uint8_t>(base));
      if (colour) {
        // Two opposed ramps give the other channels content of their own: at 123 by 77, green
        // climbs from 0 to 252 across a row and blue falls from 255 to 58 down the page.
        out.push_back(static_cast<std::uint8_t>(255 * x / width));
        out.push_back(static_cast<std::uint8_t>(255 - 200 * y / height));
      }
    }
  }
  return out;
}

// Pixel samples of a binary PGM/PPM (after its three header numbers).
Bytes PnmSamples(const Bytes& pnm) {
  // Starts behind the two-character magic, then skips width, height and the maximum value without
  // checking them.
  std::size_t at = 2;
  for (int numbers = 0; numbers < 3; ++numbers) {
    while (at < pnm.size() && std::isspace(pnm[at])) ++at;
    while (at < pnm.size() && std::isdigit(pnm[at])) ++at;
  }
  // Exactly one whitespace byte separates the maximum value from the samples. Skipping more would
  // swallow samples that happen to equal a space or newline. A file with no such byte gives an
  // empty result.
  if (at + 1 > pnm.size()) return {};
  return Bytes(pnm.begin() + static_cast<std::ptrdiff_t>(at + 1), pnm.end());
}

// Peak signal-to-noise ratio in decibels for 8-bit samples; higher is closer. A mean squared error
// of 1 gives about 48, one of 65 about 30. Unequal or empty inputs give 0, which fails any lower
// bound the tests set, and identical ones give 99 instead of dividing by zero.
double Psnr(const Bytes& a, const Bytes& b) {
  if (a.size() != b.size() || a.empty()) return 0;
  double squares = 0;
  for (std::size_t i = 0; i < a.size(); ++i) squares += (a[i] - b[i]) * (a[i] - b[i]);
  if (squares == 0) return 99;
  return 10 * std::log10(255.0 * 255.0 * static_cast<double>(a.size()) / squares);
}

// Unequal sizes give 256, one more than two bytes can ever differ, so no tolerance accepts them.
int MaxDifference(const Bytes& a, const Bytes& b) {
  if (a.size() != b.size()) return 256;
  int most = 0;
  for (std::size_t i = 0; i < a.size(); ++i) most = std::max(most, std::abs(a[i] - b[i]));
  return most;
}

// GoogleTest builds a new fixture for each test, so each has its own dir_. P names a path in that
// folder and Sh runs its command there, which is why commands can use bare file names.
class TiffJpegTest : public ::testing::Test {
 protected:
  // The JPEG stream passes through the private temporary folder: point it
  // at the scratch folder, and find it empty again after every test.
  void SetUp() override {
    std::filesystem::create_directory(P("run"));
    const char* previous = std::getenv("XDG_RUNTIME_DIR");
    // Copied because the setenv below may invalidate the pointer getenv returned.
    if (previous) previous_runtime_dir_ = previous;
    setenv("XDG_RUNTIME_DIR", P("run").c_str(), 1);
  }
  void TearDown() override {
    std::vector<std::string> left;
    std::error_code ignored;
    // With the error_code overload, a folder that was never created yields an empty range instead
    // of an exception, so a test that needed no temporary file passes here.
    for (const auto& entry : std::filesystem::directory_iterator(P("run/scandesk"), ignored)) {
      left.push_back(entry.path().filename().string());
    }
    EXPECT_TRUE(left.empty()) << "temporary files left: " << ::testing::PrintToString(left);
    // An empty string stands for a variable that was not set, so it is removed again rather than
    // left pointing at the scratch folder.
    if (previous_runtime_dir_.empty()) {
      unsetenv("XDG_RUNTIME_DIR");
    } else {
      setenv("XDG_RUNTIME_DIR", previous_runtime_dir_.c_str(), 1);
    }
  }
  std::string P(const std::string& name) const { return (dir_ / name); }
  // ASSERT_EQ returns from this helper only: after a failed command the test is marked failed but
  // runs on to its next statement.
  void Sh(const std::string& command) {
    ASSERT_EQ(test_support::RunTool("cd " + test_support::ShellQuote(P("")) + " && " + command), 0)
        << command;
  }
  // A cjpeg stream in an old-style JPEG page of our own making: the stream
  // is the strip, and JPEGInterchangeFormat points at it.
  Bytes WrapCjpeg(const Bytes& jpeg, int width, int height, bool colour,
                  std::vector<FixtureEntry> extra = {}) {
    // Photometric 6 is YCbCr, the usual colour space of a colour JPEG stream, and 1 is BlackIsZero
    // for grey.
    FixturePage page{BasicEntries(width, height, 8, colour ? 3 : 1, 6, colour ? 6 : 1), {jpeg}};
    page.entries.push_back(LongEntry(512, {1}));
    page.entries.push_back(LongEntry(513, {8}));  // the first strip follows the header
    page.entries.push_back(LongEntry(514, {static_cast<std::uint32_t>(jpeg.size())}));
    // Extras go in last. The cases that pass a second tag 513 count on it taking effect over the 8
    // given above.
    for (FixtureEntry& e : extra) page.entries.push_back(std::move(e));
    return BuildTiff({page}).bytes;
  }
  test_support::TempFolder dir_;
  std::string previous_runtime_dir_;
};

// Neither 123 nor 77 is a multiple of 8, so the last blocks of each row and column are only partly
// used, and a grey buffer row is padded from 123 to 124 bytes, which must not reach the PNM
// output.
TEST_F(TiffJpegTest, OldStyleFilesReadAsDjpegReadsTheirStream) {
  for (bool colour : {false, true}) {
    SCOPED_TRACE(colour ? "colour" : "grey");
    test_support::WriteFileBytes(P("src.pnm"), SmoothPnm(colour, 123, 77));
    Sh("cjpeg -quality 85 src.pnm > s.jpg && djpeg -pnm s.jpg > ref.pnm");
    test_support::WriteFileBytes(P("s.tif"),
                                 WrapCjpeg(test_support::ReadFileBytes(P("s.jpg")), 123, 77, colour));
    Sh(test_support::ShellQuote(kImgtool) + " tiff2pnm s.tif 1 ours.pnm 2>/dev/null");
    const Bytes ours = PnmSamples(test_support::ReadFileBytes(P("ours.pnm")));
    const Bytes reference = PnmSamples(test_support::ReadFileBytes(P("ref.pnm")));
    ASSERT_EQ(ours.size(), reference.size());
    // Grey has to match djpeg exactly; colour may be one level off in any sample.
    EXPECT_LE(MaxDifference(ours, reference), colour ? 1 : 0);
  }
}

TEST_F(TiffJpegTest, StreamsThatDoNotFitTheirPageAreRefused) {
  test_support::WriteFileBytes(P("src.pnm"), SmoothPnm(false, 40, 30));
  Sh("cjpeg src.pnm > s.jpg");
  const Bytes jpeg = test_support::ReadFileBytes(P("s.jpg"));
  Bytes past_end = WrapCjpeg(jpeg, 40, 30, false, {});
  struct Case {
    const char* name;
    Bytes file;
  };
  // Each of the first three has one tag value that contradicts the 40 by 30 grey stream: width 39,
  // length 29, or three samples against one component. The last two fail on the offset alone,
  // before any stream byte is read.
  const std::vector<Case> cases = {
      {"wider than the page", WrapCjpeg(jpeg, 39, 30, false)},
      {"longer than the page", WrapCjpeg(jpeg, 40, 29, false)},
      {"colour tags on a grey stream", WrapCjpeg(jpeg, 40, 30, true)},
      {"stream cut short", WrapCjpeg(Bytes(jpeg.begin(), jpeg.begin() + 200), 40, 30, false)},
      {"no stream offset", WrapCjpeg(jpeg, 40, 30, false, {LongEntry(513, {0})})},
      {"stream offset past the end", WrapCjpeg(jpeg, 40, 30, false, {LongEntry(513, {0x7FFFFFFF})})},
  };
  for (const Case& c : cases) {
    CTiffFile tiff;
    test_support::WriteFileBytes(P("bad.tif"), c.file);
    // Opening has to succeed, since the page's entries are readable; the refusal is expected from
    // TiffReadImage.
    ASSERT_EQ(tiff.TiffOpen(P("bad.tif").c_str(), "r"), &tiff) << c.name;
    // 4092 bytes, more than the largest page the tags describe: 40 by 30 in colour takes 120 x 30
    // = 3600.
    Bytes buffer(3 * 44 * 31, 0);
    EXPECT_EQ(tiff.TiffReadImage(&tiff, buffer.data()), -1) << c.name;
    tiff.TiffClose(&tiff);
  }
  // A length beyond the file is bounded by it: the stream is still whole.
  CTiffFile tiff;
  test_support::WriteFileBytes(P("long.tif"), WrapCjpeg(jpeg, 40, 30, false, {LongEntry(514, {0x7FFFFFFF})}));
  ASSERT_EQ(tiff.TiffOpen(P("long.tif").c_str(), "r"), &tiff);
  // No padding to allow for: 40 is already a multiple of 4, so the stride equals the width.
  Bytes buffer(40 * 30, 0);
  EXPECT_EQ(tiff.TiffReadImage(&tiff, buffer.data()), 0);
  tiff.TiffClose(&tiff);
}

TEST_F(TiffJpegTest, DamagedStreamsFailAsInDjpeg) {
  for (bool colour : {false, true}) {
    SCOPED_TRACE(colour ? "colour" : "grey");
    test_support::WriteFileBytes(P("src.pnm"), SmoothPnm(colour, 123, 77));
    Sh("cjpeg src.pnm > s.jpg");
    const Bytes jpeg = test_support::ReadFileBytes(P("s.jpg"));
    Bytes garbled = jpeg;
    // Overwriting in place keeps the stream's length, so the damage lies in the content alone.
    std::fill_n(garbled.begin() + static_cast<std::ptrdiff_t>(jpeg.size() * 2 / 3), 16, 0xA5);
    struct Case {
      const char* name;
      Bytes stream;
    };
    // The tags still give the size and components the stream was made with, so a mismatch with the
    // page cannot be what gets these refused.
    const std::vector<Case> cases = {
        {"cut inside its data",
         Bytes(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(jpeg.size() * 3 / 4))},
        {"without its end marker", Bytes(jpeg.begin(), jpeg.end() - 2)},
        {"garbled data", garbled},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      // djpeg finds the stream damaged (exit status 2: warnings) ...
      test_support::WriteFileBytes(P("bad.jpg"), c.stream);
      // Exactly 2 is required, because djpeg exits with 1 when it gives up on a file altogether.
      EXPECT_EQ(
          test_support::RunTool("djpeg " + test_support::ShellQuote(P("bad.jpg")) + " > /dev/null 2>&1"), 2);
      // ... and so do we, instead of filling in what is missing.
      test_support::WriteFileBytes(P("bad.tif"), WrapCjpeg(c.stream, 123, 77, colour));
      CTiffFile tiff;
      ASSERT_EQ(tiff.TiffOpen(P("bad.tif").c_str(), "r"), &tiff);
      // Sized by stride, not width: 372 x 77 bytes for colour, where a row holds 369, and 124 x 77
      // for grey.
      Bytes buffer(static_cast<std::size_t>(TiffRowStride(123, colour ? 24 : 8) * 77), 0);
      EXPECT_EQ(tiff.TiffReadImage(&tiff, buffer.data()), -1);
      tiff.TiffClose(&tiff);
    }
  }
}

// A stray byte before the end marker is a warning, not damage: djpeg warns
// (exit 2) where its reader had not taken the byte into the scan's last bits,
// and decodes every pixel all the same, and so do we. Several widths, so
// that the byte is left over in some of them.
TEST_F(TiffJpegTest, AStrayByteBeforeTheEndMarkerReadsAsDjpegReadsIt) {
  int warned = 0;
  // These widths cover every remainder modulo 8 while all needing 14 blocks per row, so the scan's
  // content varies but not its block count.
  for (int width = 105; width <= 112; ++width) {
    SCOPED_TRACE(width);
    test_support::WriteFileBytes(P("src.pnm"), SmoothPnm(false, width, 77));
    Sh("cjpeg -quality 85 src.pnm > s.jpg");
    Bytes stray = test_support::ReadFileBytes(P("s.jpg"));
    // The end marker is the last two bytes, so the stray byte lands between it and the scan data.
    stray.insert(stray.end() - 2, 0x5A);
    test_support::WriteFileBytes(P("stray.jpg"), stray);
    // Run without Sh, which accepts only status 0, because 2 is a valid outcome here.
    const int djpeg = test_support::RunTool("cd " + test_support::ShellQuote(P("")) +
                                            " && djpeg -pnm stray.jpg > ref.pnm 2> djpeg.txt");
    if (djpeg == 2) {
      EXPECT_NE(test_support::ReadFileText(P("djpeg.txt")).find("extraneous bytes before marker 0xd9"),
                std::string::npos);
      ++warned;
    } else {
      ASSERT_EQ(djpeg, 0);
    }
    test_support::WriteFileBytes(P("stray.tif"), WrapCjpeg(stray, width, 77, false));
    CTiffFile tiff;
    ASSERT_EQ(tiff.TiffOpen(P("stray.tif").c_str(), "r"), &tiff);
    const int stride = TiffRowStride(width, 8);
    Bytes buffer(static_cast<std::size_t>(stride * 77), 0);
    EXPECT_EQ(tiff.TiffReadImage(&tiff, buffer.data()), 0);
    tiff.TiffClose(&tiff);
    const Bytes reference = PnmSamples(test_support::ReadFileBytes(P("ref.pnm")));
    ASSERT_EQ(reference.size(), static_cast<std::size_t>(width * 77));
    // Compared row by row because only our buffer is padded: at width 105, row 1 starts at byte
    // 105 of the reference and byte 108 of the buffer.
    for (int y = 0; y < 77; ++y)
      ASSERT_TRUE(std::equal(reference.begin() + y * width, reference.begin() + (y + 1) * width,
                             buffer.begin() + y * stride))
          << "row " << y;
  }
  EXPECT_GT(warned, 0) << "no stray byte was left over for djpeg to warn of";
}

// One 12-byte IFD entry as it stands in the file. The value field holds the value itself when it
// fits in 4 bytes, otherwise the file offset of the values. A 16-bit value reads correctly as 32
// bits because the writer pads it with zeros.
struct Entry {
  std::uint16_t tag, type;
  std::uint32_t count, value;
};

std::vector<Entry> Entries(const Bytes& file) {
  std::vector<Entry> entries;
  // Bytes 4 to 7 of the header give the IFD's offset. A 2-byte entry count comes first there, so
  // with the IFD at 8, entry 1 starts at 8 + 2 + 12 = 22.
  const std::uint32_t ifd = TiffGet32(&file[4]);
  for (int i = 0; i < TiffGet16(&file[ifd]); ++i) {
    const std::uint8_t* e = &file[ifd + 2 + 12 * i];
    entries.push_back({TiffGet16(e), TiffGet16(e + 2), TiffGet32(e + 4), TiffGet32(e + 8)});
  }
  return entries;
}

// The result points into the caller's vector and is valid only as long as that vector is
// unchanged; null means the tag is absent.
const Entry* Find(const std::vector<Entry>& entries, std::uint16_t tag) {
  for (const Entry& e : entries) {
    if (e.tag == tag) return &e;
  }
  return nullptr;
}

TEST_F(TiffJpegTest, PagesWeWriteHaveTheirTablesWhereTheTagsSay) {
  for (bool colour : {false, true}) {
    SCOPED_TRACE(colour ? "colour" : "grey");
    test_support::WriteFileBytes(P("src.pnm"), SmoothPnm(colour, 211, 97));
    Sh(test_support::ShellQuote(kImgtool) +
       " pnm2tiff src.pnm out.tif jpeg 'MICR 1234' --quality 80 2>/dev/null");
    const Bytes file = test_support::ReadFileBytes(P("out.tif"));
    const std::vector<Entry> entries = Entries(file);
    EXPECT_EQ(entries.size(), 21u);  // the 20 of a JPEG page and the description
    const std::uint32_t data = Find(entries, 273)->value;
    // The strip starts on a 256-byte boundary, and the checks below make the JPEG stream and the
    // strip the same bytes, running to the end of the file.
    EXPECT_EQ(data % 256, 0u);
    EXPECT_EQ(Find(entries, 513)->value, data);
    EXPECT_EQ(Find(entries, 514)->value, Find(entries, 279)->value);
    EXPECT_EQ(file.size(), data + Find(entries, 514)->value);
    EXPECT_EQ(Find(entries, 262)->value, colour ? 6u : 1u);
    for (const Entry& e : entries) {  // each with the tag table's type
      const TiffTagInfo* tag = FindTiffTag(e.tag);
      ASSERT_NE(tag, nullptr) << e.tag;
      EXPECT_EQ(e.type, tag->type) << tag->name;
    }

    JpegStreamInfo info;
    // Parsed from the strip's start, so the positions found are relative to the stream; adding
    // data turns them into the file offsets the tags hold.
    ASSERT_TRUE(ParseJpegStream(&file[data], file.size() - data, &info));
    const std::vector<std::pair<std::uint16_t, const std::vector<std::uint32_t>*>> tables = {
        {519, &info.quantisation_tables}, {520, &info.dc_tables}, {521, &info.ac_tables}};
    for (const auto& [tag, positions] : tables) {
      const Entry* e = Find(entries, tag);
      ASSERT_NE(e, nullptr) << tag;
      // One offset per component, even where components share a table.
      ASSERT_EQ(e->count, colour ? 3u : 1u) << tag;
      for (std::uint32_t i = 0; i < e->count; ++i) {
        // A single offset sits in the entry itself; three need 12 bytes, so the entry then points
        // to where they are stored.
        const std::uint32_t value = e->count == 1 ? e->value : TiffGet32(&file[e->value + 4 * i]);
        EXPECT_EQ(value, data + (*positions)[i]) << tag << " value " << i;
      }
    }
  }
}

TEST_F(TiffJpegTest, PagesWeWriteDecodeCloseToTheirSource) {
  for (bool colour : {false, true}) {
    SCOPED_TRACE(colour ? "colour" : "grey");
    const Bytes source = SmoothPnm(colour, 212, 98);
    test_support::WriteFileBytes(P("src.pnm"), source);
    Sh(test_support::ShellQuote(kImgtool) + " pnm2tiff src.pnm out.tif jpeg 2>/dev/null");
    // libtiff warns about every old-style JPEG file that it is one; any other
    // warning is a fault of ours.
    Sh("tiffinfo -D out.tif > info.txt 2> warnings.txt; grep -v 'Deprecated and troublesome old-style JPEG' "
       "warnings.txt > others.txt || true");
    // Nothing left over is the good outcome, and grep exits with 1 in that case, hence the "||
    // true" above.
    EXPECT_TRUE(test_support::ReadFileBytes(P("others.txt")).empty()) << "tiffinfo warned";
    // libtiff's old-style JPEG reader (colour through its RGBA path), and ours.
    Sh(colour ? "tiff2rgba out.tif rgba.tif && tifftopnm rgba.tif > libtiff.pnm 2>/dev/null"
              : "tifftopnm out.tif > libtiff.pnm 2>/dev/null");
    Sh(test_support::ShellQuote(kImgtool) + " tiff2pnm out.tif 1 ours.pnm 2>/dev/null");
    // 30 dB allows for JPEG loss, a mean squared error of about 65, but not for swapped channels
    // or shifted rows. Testing both readers against the source tells a fault in the written file
    // from one in our own decoding.
    EXPECT_GE(Psnr(PnmSamples(test_support::ReadFileBytes(P("libtiff.pnm"))), PnmSamples(source)), 30.0);
    EXPECT_GE(Psnr(PnmSamples(test_support::ReadFileBytes(P("ours.pnm"))), PnmSamples(source)), 30.0);
  }
}

}  // namespace
