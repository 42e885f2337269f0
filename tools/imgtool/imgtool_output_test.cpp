// A command that fails after it opened its output removes that output: a
// partial file must never stand where a result is expected.
#include "testing/files.h"
#include "testing/outside_tool.h"
#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

const std::string kImgtool = SCANDESK_BINARY_DIR "/bin/imgtool";

class ImgtoolOutputTest : public ::testing::Test {
 protected:
  std::string P(const std::string& name) const { return dir_ / name; }
  void Put(const std::string& name, const std::string& bytes) const {
    test_support::WriteFileText(P(name), bytes);
  }
  // The exit status of a shell command run in the scratch folder.
  int Sh(const std::string& command) const { return test_support::RunToolIn(dir_.path(), command); }

  test_support::TempFolder dir_;
};

TEST_F(ImgtoolOutputTest, FailedCommandsLeaveNoOutput) {
  // A 4-bit grey image (maximum 15) cannot become a JPEG page.
  Put("grey4.pgm", std::string("P5\n4 2\n15\n") + std::string(8, '\x07'));
  EXPECT_EQ(Sh(kImgtool + " pnm2tiff grey4.pgm jpeg4.tif jpeg"), 1);
  EXPECT_FALSE(fs::exists(P("jpeg4.tif")));

  // An uncompressed bi-level page reads as a bi-level TIFF file but does not
  // decode as T.6: faxdecode has opened its output by then.
  Put("page.pbm", std::string("P4\n16 2\n") + std::string("\xF0\x0F\x0F\xF0", 4));
  ASSERT_EQ(Sh(kImgtool + " pnm2tiff page.pbm plain.tif none"), 0);
  EXPECT_EQ(Sh(kImgtool + " faxdecode plain.tif decoded.pbm"), 1);
  EXPECT_FALSE(fs::exists(P("decoded.pbm")));

  // The disk fills up while a page is written (ulimit -f, with SIGXFSZ
  // ignored, makes writes past the limit fail): no cut PNM, no cut TIFF.
  std::string big = "P5\n1000 1000\n255\n";
  for (int i = 0; i < 1000 * 1000; ++i) big += static_cast<char>(i * 7);
  Put("big.pgm", big);
  ASSERT_EQ(Sh(kImgtool + " pnm2tiff big.pgm big.tif none"), 0);
  const std::string full = "trap '' XFSZ; ulimit -f 64; ";
  EXPECT_EQ(Sh(full + kImgtool + " tiff2pnm big.tif 1 back.pgm"), 1);
  EXPECT_FALSE(fs::exists(P("back.pgm")));
  EXPECT_EQ(Sh(full + kImgtool + " pnm2tiff big.pgm again.tif none"), 1);
  EXPECT_FALSE(fs::exists(P("again.tif")));
  EXPECT_EQ(Sh(full + kImgtool + " scale big.pgm scaled.pgm 900 900"), 1);
  EXPECT_FALSE(fs::exists(P("scaled.pgm")));

  // The same commands succeed without the limit.
  EXPECT_EQ(Sh(kImgtool + " tiff2pnm big.tif 1 back.pgm"), 0);
  EXPECT_EQ(fs::file_size(P("back.pgm")), big.size());
}

}  // namespace
