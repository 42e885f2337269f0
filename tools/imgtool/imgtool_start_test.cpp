// imgtool starts with the C library alone: the Windows layer is loaded by the
// commands that need it (JPEG pages, the full help) and libpng by a PNG
// input, on first use, and they work as before; the fax and JBIG commands
// code through the portable cores.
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

// Whether the loader trace shows `library` loaded at all; and loaded because
// imgtool itself names it (not a module or a sanitizer runtime).
bool Loads(const std::string& trace, const std::string& library) {
  return trace.find("file=" + library) != std::string::npos;
}
bool ImgtoolNeeds(const std::string& trace, const std::string& library) {
  for (std::size_t at = trace.find("file=" + library); at != std::string::npos;
       at = trace.find("file=" + library, at + 1)) {
    const std::string line = trace.substr(at, trace.find('\n', at) - at);
    if (line.find("needed by " + kImgtool + " ") != std::string::npos) return true;
  }
  return false;
}

TEST_F(ImgtoolStartTest, CommandsLoadOnlyWhatTheyUse) {
  const std::string page = "P4\n16 8\n" + std::string(16, '\x5A');
  test_support::WriteFileBytes(dir_ / "page.pbm", std::vector<std::uint8_t>(page.begin(), page.end()));
  const std::string grey = "P5\n8 8\n255\n" + std::string(64, '\x80');
  test_support::WriteFileBytes(dir_ / "grey.pgm", std::vector<std::uint8_t>(grey.begin(), grey.end()));
  ASSERT_EQ(test_support::RunToolIn(dir_.path(), "convert page.pbm page.png"), 0);
  struct Case {
    const char* arguments;
    bool loads_the_layer;
    bool loads_png;
  };
  const Case cases[] = {
      {"rotate right page.pbm turned.pbm", false, false},
      {"pnm2tiff page.pbm page.tif none", false, false},
      {"faxencode page.tif g4.tif", false, false},
      {"faxdecode g4.tif g4.pbm", false, false},
      {"pnm2tiff grey.pgm plain.tif none", false, false},
      {"tiff2pnm plain.tif 1 plain.pgm", false, false},
      {"pnm2tiff grey.pgm jpeg.tif jpeg", true, true},  // the Windows layer brings libpng
      {"tiff2pnm jpeg.tif 1 jpeg.pgm", true, true},
      {"jbigencode page.pbm page.jbg", false, false},
      {"jbigdecode page.jbg back.pbm", false, false},
      {"jbigencode page.png png.jbg", false, true},
      {"rotate right page.png turned_png.pbm", false, true},
      {"help", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Outcome run = Imgtool(c.arguments);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.loader_trace.find("imgtool"), std::string::npos) << "no loader trace";
    EXPECT_EQ(Loads(run.loader_trace, "libscandesk_win"), c.loads_the_layer);
    EXPECT_EQ(Loads(run.loader_trace, "libpng"), c.loads_png);
    EXPECT_EQ(Loads(run.loader_trace, "libz."), c.loads_png);
    // The C++ runtime is linked into imgtool: only a module loads it.
    EXPECT_FALSE(ImgtoolNeeds(run.loader_trace, "libstdc++")) << run.loader_trace;
    EXPECT_FALSE(ImgtoolNeeds(run.loader_trace, "libgcc_s")) << run.loader_trace;
  }
  EXPECT_EQ(test_support::ReadFileBytes(dir_ / "back.pbm"), test_support::ReadFileBytes(dir_ / "page.pbm"));
  EXPECT_EQ(test_support::ReadFileBytes(dir_ / "g4.pbm"), test_support::ReadFileBytes(dir_ / "page.pbm"));
  EXPECT_EQ(test_support::ReadFileBytes(dir_ / "png.jbg"), test_support::ReadFileBytes(dir_ / "page.jbg"));
  EXPECT_EQ(test_support::ReadFileBytes(dir_ / "turned_png.pbm"),
            test_support::ReadFileBytes(dir_ / "turned.pbm"));
  EXPECT_NE(Imgtool("help").output.find("jbigdecode"), std::string::npos);
}

}  // namespace
