// A command that fails after it opened its output leaves no output: a
// partial file must never stand where a result is expected, and a file that
// was there stays as it was.
#include "testing/files.h"
#include "testing/outside_tool.h"
#include "testing/small_file_system.h"
#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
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

// The file already under the output's name survives a command that fails
// after opening it, on a disk that fills up and on one that is read-only;
// no scratch file stays beside it.
TEST_F(ImgtoolOutputTest, AFailedCommandKeepsTheFileThatWasThere) {
  Put("page.pbm", std::string("P4\n16 2\n") + std::string("\xF0\x0F\x0F\xF0", 4));
  ASSERT_EQ(Sh(kImgtool + " pnm2tiff page.pbm plain.tif none"), 0);
  Put("decoded.pbm", "the old result");
  EXPECT_EQ(Sh(kImgtool + " faxdecode plain.tif decoded.pbm"), 1) << "not T.6: fails after opening";
  EXPECT_EQ(test_support::ReadFileText(P("decoded.pbm")), "the old result");

  test_support::SmallFileSystem disk(dir_ / "disk", 64 * 1024);
  if (!disk.Mounted()) GTEST_SKIP() << "no right to mount a small file system";
  // A checkerboard page codes to far more than the disk has room for.
  std::string board = "P4\n2480 400\n";
  for (int y = 0; y < 400; ++y) board += std::string(310, y % 2 ? '\x55' : '\xAA');
  Put("board.pbm", board);
  ASSERT_EQ(Sh(kImgtool + " pnm2tiff board.pbm board.tif none"), 0);
  const std::string out = (disk.path() / "out.tif").string();
  test_support::WriteFileText(out, "the old result");
  const auto names = [&] {
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(disk.path()))
      found.insert(entry.path().filename().string());
    return found;
  };
  ASSERT_TRUE(disk.Fill());
  EXPECT_EQ(Sh(kImgtool + " faxencode board.tif " + test_support::ShellQuote(out)), 1);
  EXPECT_EQ(Sh(kImgtool + " jbigencode board.pbm " + test_support::ShellQuote(out)), 1);
  EXPECT_EQ(test_support::ReadFileText(out), "the old result");
  EXPECT_EQ(names(), (std::set<std::string>{"filler", "out.tif"}));

  fs::remove(disk.path() / "filler");
  ASSERT_TRUE(disk.SetReadOnly(true));
  EXPECT_EQ(Sh(kImgtool + " faxencode board.tif " + test_support::ShellQuote(out)), 1);
  EXPECT_EQ(test_support::ReadFileText(out), "the old result");
  ASSERT_TRUE(disk.SetReadOnly(false));
  EXPECT_EQ(Sh(kImgtool + " faxencode plain.tif " + test_support::ShellQuote(out)), 0) << "a page with room";
  EXPECT_EQ(names(), (std::set<std::string>{"out.tif"}));
}

}  // namespace
