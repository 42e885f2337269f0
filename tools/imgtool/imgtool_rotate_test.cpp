// imgtool rotate turns PBM files straight from the file in bands of output
// rows (to a file or standard output), and other input through the image
// buffer: all give pamflip's image.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "testing/files.h"
#include "testing/outside_tool.h"
#include "testing/temp_folder.h"

namespace {

const std::string kImgtool = SCANDESK_BINARY_DIR "/bin/imgtool";

TEST(ImgtoolRotate, PbmFilesTurnAsPamflipTurnsThem) {
  test_support::TempFolder dir;
  std::mt19937 rng(770);
  // Widths around the 512 columns of a band, and an odd height.
  for (auto [width, height] : {std::pair{1, 1}, {7, 3}, {512, 9}, {513, 9}, {1100, 37}, {1031, 70}}) {
    SCOPED_TRACE(testing::Message() << width << "x" << height);
    const std::string head = "P4\n" + std::to_string(width) + " " + std::to_string(height) + "\n";
    std::vector<std::uint8_t> pbm(head.begin(), head.end());
    for (int i = 0; i < (width + 7) / 8 * height; ++i) pbm.push_back(static_cast<std::uint8_t>(rng()));
    test_support::WriteFileBytes(dir / "in.pbm", pbm);
    for (auto [turn, flip] : {std::pair{"left", "-ccw"}, {"right", "-cw"}}) {
      SCOPED_TRACE(turn);
      const std::string in = test_support::ShellQuote(dir / "in.pbm");
      ASSERT_EQ(test_support::RunTool(test_support::ShellQuote(kImgtool) + " rotate " + turn + " " + in +
                                      " " + test_support::ShellQuote(dir / "file.pbm")),
                0);
      ASSERT_EQ(test_support::RunTool(test_support::ShellQuote(kImgtool) + " rotate " + turn + " " + in +
                                      " - > " + test_support::ShellQuote(dir / "stdout.pbm")),
                0);
      ASSERT_EQ(test_support::RunTool(test_support::ShellQuote(kImgtool) + " rotate " + turn + " - " +
                                      test_support::ShellQuote(dir / "pipe.pbm") + " < " + in),
                0);
      ASSERT_EQ(test_support::RunTool(std::string("pamflip ") + flip + " " + in + " | pnmtopnm > " +
                                      test_support::ShellQuote(dir / "pamflip.pbm")),
                0);
      // pnmtopnm writes the raw form with the same header as ours.
      EXPECT_EQ(test_support::ReadFileBytes(dir / "file.pbm"),
                test_support::ReadFileBytes(dir / "pamflip.pbm"));
      EXPECT_EQ(test_support::ReadFileBytes(dir / "stdout.pbm"),
                test_support::ReadFileBytes(dir / "pamflip.pbm"));
      EXPECT_EQ(test_support::ReadFileBytes(dir / "pipe.pbm"),
                test_support::ReadFileBytes(dir / "pamflip.pbm"));
    }
  }
}

}  // namespace
