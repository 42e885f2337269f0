// imgtool rotate turns PBM files straight from the file in bands of output
// rows, and other input through the image buffer: both give pamflip's image.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "image/tiff/tiff_test_util.h"

namespace {

const std::string kImgtool = SCANDESK_BINARY_DIR "/bin/imgtool";

TEST(ImgtoolRotate, PbmFilesTurnAsPamflipTurnsThem) {
  ScratchDir dir;
  std::mt19937 rng(770);
  // Widths around the 512 columns of a band, and an odd height.
  for (auto [width, height] : {std::pair{1, 1}, {7, 3}, {512, 9}, {513, 9}, {1100, 37}, {1031, 70}}) {
    SCOPED_TRACE(testing::Message() << width << "x" << height);
    const std::string head = "P4\n" + std::to_string(width) + " " + std::to_string(height) + "\n";
    std::vector<std::uint8_t> pbm(head.begin(), head.end());
    for (int i = 0; i < (width + 7) / 8 * height; ++i) pbm.push_back(static_cast<std::uint8_t>(rng()));
    WriteFile(dir.Path("in.pbm"), pbm);
    for (auto [turn, flip] : {std::pair{"left", "-ccw"}, {"right", "-cw"}}) {
      SCOPED_TRACE(turn);
      const std::string in = ShellQuote(dir.Path("in.pbm"));
      ASSERT_EQ(RunCommand(ShellQuote(kImgtool) + " rotate " + turn + " " + in + " " +
                           ShellQuote(dir.Path("file.pbm"))),
                0);
      ASSERT_EQ(RunCommand(ShellQuote(kImgtool) + " rotate " + turn + " - " +
                           ShellQuote(dir.Path("pipe.pbm")) + " < " + in),
                0);
      ASSERT_EQ(RunCommand(std::string("pamflip ") + flip + " " + in + " | pnmtopnm > " +
                           ShellQuote(dir.Path("pamflip.pbm"))),
                0);
      // pnmtopnm writes the raw form with the same header as ours.
      EXPECT_EQ(ReadFile(dir.Path("file.pbm")), ReadFile(dir.Path("pamflip.pbm")));
      EXPECT_EQ(ReadFile(dir.Path("pipe.pbm")), ReadFile(dir.Path("pamflip.pbm")));
    }
  }
}

}  // namespace
