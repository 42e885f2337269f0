// imgtool starts without the Windows layer: only the commands that need it
// (JPEG pages, the full help) load it, on first use, and they work as
// before; the fax and JBIG commands code through the portable cores.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/files.h"
#include "testing/outside_tool.h"
#include "testing/temp_folder.h"

namespace {

const std::string kImgtool = SCANDESK_BINARY_DIR "/bin/imgtool";

struct Outcome {
  int status;
  std::string loader_trace;  // the dynamic loader's list of the files it loaded
  std::string output;
};

class ImgtoolStartTest : public ::testing::Test {
 protected:
  Outcome Imgtool(const std::string& arguments) {
    const std::string trace = dir_ / "trace", output = dir_ / "output";
    const int status =
        test_support::RunTool("cd " + test_support::ShellQuote(dir_.path().string()) +
                              " && LD_DEBUG=files LD_DEBUG_OUTPUT=" + test_support::ShellQuote(trace) + " " +
                              test_support::ShellQuote(kImgtool) + " " + arguments + " > " +
                              test_support::ShellQuote(output) + " 2>&1");
    std::string loaded;
    // LD_DEBUG_OUTPUT names a file per process: trace.PID.
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
      if (entry.path().filename().string().rfind("trace.", 0) != 0) continue;
      const std::vector<std::uint8_t> text = test_support::ReadFileBytes(entry.path().string());
      loaded.append(text.begin(), text.end());
      std::filesystem::remove(entry.path());
    }
    const std::vector<std::uint8_t> out = test_support::ReadFileBytes(output);
    return {status, loaded, std::string(out.begin(), out.end())};
  }
  test_support::TempFolder dir_;
};

TEST_F(ImgtoolStartTest, OnlyCommandsThatNeedTheWindowsLayerLoadIt) {
  const std::string page = "P4\n16 8\n" + std::string(16, '\x5A');
  test_support::WriteFileBytes(dir_ / "page.pbm", std::vector<std::uint8_t>(page.begin(), page.end()));
  const std::string grey = "P5\n8 8\n255\n" + std::string(64, '\x80');
  test_support::WriteFileBytes(dir_ / "grey.pgm", std::vector<std::uint8_t>(grey.begin(), grey.end()));
  struct Case {
    const char* arguments;
    bool loads_the_layer;
  };
  const Case cases[] = {
      {"rotate right page.pbm turned.pbm", false}, {"pnm2tiff page.pbm page.tif none", false},
      {"faxencode page.tif g4.tif", false},        {"pnm2tiff grey.pgm plain.tif none", false},
      {"tiff2pnm plain.tif 1 plain.pgm", false},   {"pnm2tiff grey.pgm jpeg.tif jpeg", true},
      {"tiff2pnm jpeg.tif 1 jpeg.pgm", true},      {"jbigencode page.pbm page.jbg", false},
      {"jbigdecode page.jbg back.pbm", false},     {"help", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Outcome run = Imgtool(c.arguments);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.loader_trace.find("imgtool"), std::string::npos) << "no loader trace";
    EXPECT_EQ(run.loader_trace.find("libscandesk_win") != std::string::npos, c.loads_the_layer);
  }
  EXPECT_EQ(test_support::ReadFileBytes(dir_ / "back.pbm"), test_support::ReadFileBytes(dir_ / "page.pbm"));
  EXPECT_NE(Imgtool("help").output.find("jbigdecode"), std::string::npos);
}

}  // namespace
