// imgtool's commands against arguments and files far beyond what they can
// make: each fails with a message of its own, not on overflow or memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/tiff/tiff_test_util.h"
#include "testing/files.h"
#include "testing/outside_tool.h"
#include "testing/temp_folder.h"

namespace {

const std::string kImgtool = SCANDESK_BINARY_DIR "/bin/imgtool";

struct Outcome {
  int status;
  std::string errors;
};

class ImgtoolArgumentsTest : public ::testing::Test {
 protected:
  // Runs in the scratch folder, so the arguments can name files without a path. Standard output is
  // dropped and standard error goes through a file, to be returned with the status.
  Outcome Imgtool(const std::string& arguments) {
    const std::string errors = dir_ / "errors.txt";
    const int status = test_support::RunTool("cd " + test_support::ShellQuote(dir_.path().string()) + " && " +
                                             test_support::ShellQuote(kImgtool) + " " + arguments +
                                             " > /dev/null 2> " + test_support::ShellQuote(errors));
    const std::vector<std::uint8_t> text = test_support::ReadFileBytes(errors);
    return {status, std::string(text.begin(), text.end())};
  }
  test_support::TempFolder dir_;
};

TEST_F(ImgtoolArgumentsTest, SizesBeyondAPageFailWithAMessage) {
  // Sixteen pixels by eight rows at one bit each are 2 x 8 = 16 bytes, so the input itself is well
  // formed and only the arguments can be refused.
  const std::string bitmap = "P4\n16 8\n" + std::string(16, '\x5A');
  test_support::WriteFileBytes(dir_ / "in.pbm", std::vector<std::uint8_t>(bitmap.begin(), bitmap.end()));
  struct Case {
    const char* arguments;
    const char* message;
  };
  // 2147483647 is the largest 32-bit int, so adding the 2 after it in band's second case would
  // overflow. 1000000 fits an int, but 1000000 x 1000000 does not.
  const Case cases[] = {
      {"scale in.pbm out.pnm 2147483647 8", "larger than"},
      {"scale in.pbm out.pnm 1000000 1000000", "larger than"},
      {"pseudo-grey in.pbm out.pnm 2147483647 1", "larger than"},
      {"pseudo-grey in.pbm out.pnm 1000000 1000000", "larger than"},
      {"band in.pbm out.pnm 0 0 2147483647 1", "does not lie inside"},
      {"band in.pbm out.pnm 2147483647 0 2 1", "does not lie inside"},
      {"band in.pbm out.pnm 0 2147483647 2 1", "does not lie inside"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Outcome run = Imgtool(c.arguments);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
    // The undefined behaviour sanitizer reports with these words and by default lets the program
    // run on, so an overflow could otherwise hide behind the right status and message.
    EXPECT_EQ(run.errors.find("runtime error"), std::string::npos) << run.errors;
  }
}

TEST_F(ImgtoolArgumentsTest, PageClaimingGigabytesInAFewBytesIsNotLoaded) {
  // 65536 x 65536 is 4294967296, which would wrap to 0 in 32 bits, while the strip holds six
  // bytes.
  FixturePage page{BasicEntries(65536, 65536, 8, 1, 1, 1), {std::vector<std::uint8_t>(6, 0)}};
  const std::vector<std::uint8_t> file = BuildTiff({page}).bytes;
  ASSERT_LT(file.size(), 200u);
  test_support::WriteFileBytes(dir_ / "huge.tif", file);
  const Outcome run = Imgtool("tiff2pnm huge.tif 1 out.pnm");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.errors.find("cannot load page 1"), std::string::npos) << run.errors;
}

}  // namespace
