// The JPEG marker reader on streams of cjpeg, the JPEG tools of the system.
#include "image/tiff/jpeg_stream_info.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/files.h"
#include "testing/outside_tool.h"
#include "testing/temp_folder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Each test gets its own fixture and so its own folder; within a test, every Cjpeg call overwrites
// the same two files, which is why the stream is handed back as bytes.
class JpegStreamInfoTest : public ::testing::Test {
 protected:
  // A cjpeg stream of a small grey or colour image.
  Bytes Cjpeg(bool colour, const std::string& options = "") {
    std::string pnm = colour ? "P6\n9 5\n255\n" : "P5\n9 5\n255\n";
    // The cast keeps the low byte, so the samples step by 37 modulo 256: 45 of them for grey, 135
    // for colour.
    for (int i = 0; i < 9 * 5 * (colour ? 3 : 1); ++i) pnm.push_back(static_cast<char>(i * 37));
    test_support::WriteFileBytes(dir_ / "in.pnm", Bytes(pnm.begin(), pnm.end()));
    EXPECT_EQ(test_support::RunTool("cjpeg " + options + " " + test_support::ShellQuote(dir_ / "in.pnm") +
                                    " > " + test_support::ShellQuote(dir_ / "out.jpg")),
              0);
    return test_support::ReadFileBytes(dir_ / "out.jpg");
  }
  test_support::TempFolder dir_;
};

TEST_F(JpegStreamInfoTest, FindsEachComponentsTables) {
  for (bool colour : {false, true}) {
    SCOPED_TRACE(colour ? "colour" : "grey");
    const Bytes jpeg = Cjpeg(colour);
    JpegStreamInfo info;
    ASSERT_TRUE(ParseJpegStream(jpeg.data(), jpeg.size(), &info));
    EXPECT_EQ(info.width, 9);
    EXPECT_EQ(info.height, 5);
    // The counts are asserted, not just expected, because the loop below indexes the lists up to
    // n.
    const std::size_t n = colour ? 3 : 1;
    ASSERT_EQ(info.components, static_cast<int>(n));
    ASSERT_EQ(info.quantisation_tables.size(), n);
    ASSERT_EQ(info.dc_tables.size(), n);
    ASSERT_EQ(info.ac_tables.size(), n);
    // Luma takes table 0, both chroma components table 1: the byte before
    // each position names the table.
    for (std::size_t c = 0; c < n; ++c) {
      const int id = c == 0 ? 0 : 1;
      EXPECT_EQ(jpeg[info.quantisation_tables[c] - 1], id) << c;
      // The high four bits hold the table class, 0 for DC and 1 for AC, and the low four the id:
      // the chroma AC table is 0x11.
      EXPECT_EQ(jpeg[info.dc_tables[c] - 1], 0x00 | id) << c;
      EXPECT_EQ(jpeg[info.ac_tables[c] - 1], 0x10 | id) << c;
    }
    if (colour) {
      // The two chroma components share table 1 and so must report the same position, while luma's
      // lies elsewhere.
      EXPECT_NE(info.quantisation_tables[0], info.quantisation_tables[1]);
      EXPECT_EQ(info.quantisation_tables[1], info.quantisation_tables[2]);
    }
  }
}

TEST_F(JpegStreamInfoTest, RefusesWhatIsNotABaselineStream) {
  const Bytes good = Cjpeg(false);
  // The empty stream fails on its size; the four-byte one is long enough and fails on its first
  // byte. The progressive and arithmetic streams are well formed and are refused for their frame
  // marker.
  std::vector<std::pair<const char*, Bytes>> cases = {
      {"empty", {}},
      {"not JPEG", {'P', '5', 0, 0}},
      {"cut in the headers", Bytes(good.begin(), good.begin() + 100)},
      {"progressive", Cjpeg(false, "-progressive")},
      {"arithmetic", Cjpeg(false, "-arithmetic")},
  };
  Bytes bad_length = good;
  // Bytes 0 to 3 are the start marker and the first segment's marker, so byte 4 is the high byte
  // of its length, which becomes at least 65280.
  bad_length[4] = 0xFF;  // the first segment claims more than the stream holds
  cases.push_back({"segment past the end", bad_length});
  for (const auto& [name, bytes] : cases) {
    JpegStreamInfo info;
    EXPECT_FALSE(ParseJpegStream(bytes.data(), bytes.size(), &info)) << name;
  }
}

}  // namespace
