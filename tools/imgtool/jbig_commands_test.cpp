// imgtool's JBIG coder against jbigkit's (Debian's jbigkit-bin, run as a
// process): the file jbigdecode writes, to a file or to standard output and
// at any layer, holds what jbgtopbm writes for the same JBIG file, and with
// matched options jbigencode writes pbmtojbg's file to the byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "testing/files.h"
#include "testing/outside_tool.h"
#include "testing/pnm.h"
#include "testing/temp_folder.h"

namespace {

const std::string kImgtool = SCANDESK_BINARY_DIR "/bin/imgtool";

TEST(ImgtoolJbig, DecodedLayersAreWhatThePeerDecodes) {
  ASSERT_TRUE(std::filesystem::exists("/usr/bin/pbmtojbg") && std::filesystem::exists("/usr/bin/jbgtopbm"))
      << "needs jbigkit-bin (scripts/install-deps.sh)";
  test_support::TempFolder dir;
  // An odd width, so rows end inside a byte at every layer, and blobs of
  // black that survive the resolution reduction.
  const int width = 1001, height = 203, stride = (width + 7) / 8;
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(stride) * height);
  std::mt19937 rng(4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if ((x / 9 + y / 7) % 3 == 0 && rng() % 5 != 0) rows[y * stride + x / 8] |= 0x80 >> x % 8;
  ASSERT_TRUE(test_support::WritePnmFile(dir / "page.pbm",
                                         test_support::PbmFromRows(rows.data(), stride, width, height)));
  auto sh = [&](const std::string& command) {
    return test_support::RunToolIn(dir.path(), command + " 2>&1");
  };
  ASSERT_EQ(sh("pbmtojbg -d 2 page.pbm page.jbg"), 0);
  // One layer in stripes of 16 lines: decoded a stripe at a time.
  ASSERT_EQ(sh("pbmtojbg -q -s 16 page.pbm one.jbg"), 0);

  struct Case {
    const char* ours;
    const char* peer;
  };
  const Case cases[] = {
      {"page.jbg - > ours.pbm", "jbgtopbm page.jbg peer.pbm"},
      {"page.jbg ours.pbm --layer 2", "jbgtopbm page.jbg peer.pbm"},
      {"page.jbg ours.pbm --layer 1", "jbgtopbm -x 501 page.jbg peer.pbm"},
      {"page.jbg ours.pbm --layer 0", "jbgtopbm -x 251 page.jbg peer.pbm"},
      {"one.jbg ours.pbm", "jbgtopbm one.jbg peer.pbm"},
      {"one.jbg - > ours.pbm", "jbgtopbm one.jbg peer.pbm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ours);
    ASSERT_EQ(sh(kImgtool + " jbigdecode " + c.ours), 0);
    ASSERT_EQ(sh(c.peer), 0);
    const test_support::PnmImage ours = test_support::ReadPnmFile(dir / "ours.pbm");
    ASSERT_TRUE(ours.ok());
    EXPECT_EQ(ours, test_support::ReadPnmFile(dir / "peer.pbm"));
    if (std::string(c.ours).find("--layer 0") != std::string::npos) {
      EXPECT_EQ(ours.width, 251) << "the peer did not decode the lowest layer";
    }
  }

  const Case encodings[] = {
      {"--order 3 --options 28 --stripe 128 --no-index", "pbmtojbg -q -s 128 page.pbm peer.jbg"},
      {"--layers 2 --order 3 --options 28 --stripe 16 --no-index",
       "pbmtojbg -q -d 2 -s 16 page.pbm peer.jbg"},
      {"--layers 2 --order 3 --options 24 --stripe 16 --no-index",
       "pbmtojbg -q -d 2 -p 24 -s 16 page.pbm peer.jbg"},
  };
  for (const Case& c : encodings) {
    // A PBM file is coded where it lies, standard input from a buffer.
    for (const char* input : {"page.pbm", "- < page.pbm"}) {
      SCOPED_TRACE(std::string(c.ours) + " from " + input);
      ASSERT_EQ(sh(kImgtool + " jbigencode " + input + " ours.jbg " + c.ours), 0);
      ASSERT_EQ(sh(c.peer), 0);
      EXPECT_EQ(test_support::ReadFileBytes(dir / "ours.jbg"), test_support::ReadFileBytes(dir / "peer.jbg"));
    }
  }
  // A PBM file cut short is refused, not coded from what lies past it.
  const std::string page = test_support::ReadFileText(dir / "page.pbm");
  ASSERT_TRUE(test_support::WriteFileText(dir / "short.pbm", page.substr(0, page.size() - 1)));
  EXPECT_NE(sh(kImgtool + " jbigencode short.pbm out.jbg --order 3 --options 28"), 0);
  // Files that are not there or not JBIG fail without leaving an output.
  EXPECT_NE(sh(kImgtool + " jbigdecode missing.jbg out.pbm"), 0);
  EXPECT_NE(sh(kImgtool + " jbigdecode page.pbm out.pbm"), 0);
  EXPECT_NE(sh(kImgtool + " jbigencode missing.pbm out.jbg"), 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "out.pbm"));
  EXPECT_FALSE(std::filesystem::exists(dir / "out.jbg"));
}

// A PBM file of a megabyte and more is taken in another way than a small
// one (read whole rather than mapped) and codes the same.
TEST(ImgtoolJbig, AnA4PageCodesAsThePeerCodesIt) {
  test_support::TempFolder dir;
  const int width = 2480, height = 3508, stride = (width + 7) / 8;
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(stride) * height);
  std::mt19937 rng(5);
  for (std::uint8_t& b : rows) b = rng() % 7 == 0 ? static_cast<std::uint8_t>(rng()) : 0;
  ASSERT_TRUE(test_support::WritePnmFile(dir / "a4.pbm",
                                         test_support::PbmFromRows(rows.data(), stride, width, height)));
  ASSERT_GE(std::filesystem::file_size(dir / "a4.pbm"), 1u << 20);
  ASSERT_EQ(
      test_support::RunToolIn(dir.path(), kImgtool + " jbigencode a4.pbm ours.jbg --order 3 --options 28 "
                                                     "--stripe 128 --no-index && "
                                                     "pbmtojbg -q -s 128 a4.pbm peer.jbg"),
      0);
  EXPECT_EQ(test_support::ReadFileBytes(dir / "ours.jbg"), test_support::ReadFileBytes(dir / "peer.jbg"));
}

}  // namespace
