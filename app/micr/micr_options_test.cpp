// The five MICR settings as one value: read from config.ini as the program
// always read them, written back so that they read the same.
#include "app/micr/micr_options.h"

#include "app/testing/app_test_environment.h"
#include "app/testing/general_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/files.h"

namespace {

using app_testing::StoredSetting;
using app_testing::StoreSetting;

// Switches lists its members in this same order, so an index means the same switch in both; index
// 1 is MICRWPREFIX.
constexpr const char* kSwitches[4] = {"MICR2FILENAME", "MICRWPREFIX", "MICR2TAG", "MICRLOG"};

// The switches of a value in the order of kSwitches.
std::vector<bool> Switches(const MicrOptions& o) {
  return {o.to_file_name, o.with_prefix, o.to_tag, o.log};
}

// Runs 8 cases on each of 4 switches, 32 rounds in all. With the other three at FALSE, a key read
// into the wrong member shows as the wrong position being on.
TEST(MicrOptionsValue, EachSwitchIsOnOnlyForExactlyTRUE) {
  app_testing::AppTestEnvironment env;
  struct Case {
    const char* stored;  // null: the key is missing
    bool on;
  };
  // All these texts fit into the 15 characters that are read, so "TRUE!" and "TRUE TRUE" fail by
  // the comparison and not by being cut.
  const Case cases[] = {{nullptr, false}, {"TRUE", true},   {"true", false}, {"1", false},
                        {"FALSE", false}, {"TRUE!", false}, {"", false},     {"TRUE TRUE", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "missing");
    // One switch at a time: the others stay off.
    for (int which = 0; which < 4; ++which) {
      std::filesystem::remove(env.SettingsFolder() / "config.ini");
      for (int i = 0; i < 4; ++i) StoreSetting(kSwitches[i], "FALSE");
      if (c.stored) StoreSetting(kSwitches[which], c.stored);
      std::vector<bool> expected(4, false);
      expected[which] = c.on;
      const MicrOptions options = ReadMicrOptions();
      EXPECT_EQ(Switches(options), expected) << kSwitches[which];
      // The prefix switch, index 1, only shapes a file name and does not use the code line by
      // itself.
      EXPECT_EQ(options.UsesCodeLine(), c.on && which != 1) << kSwitches[which];
    }
  }
}

TEST(MicrOptionsValue, TheLogFileIsEmptyForFALSEAndCutAt259Characters) {
  app_testing::AppTestEnvironment env;
  EXPECT_EQ(ReadMicrOptions().log_file, "");
  StoreSetting("MICRLOGFILE", "FALSE");
  EXPECT_EQ(ReadMicrOptions().log_file, "");
  // The whole text must be FALSE to mean no log; a path that merely ends in it is kept.
  StoreSetting("MICRLOGFILE", "/data/FALSE");
  EXPECT_EQ(ReadMicrOptions().log_file, "/data/FALSE");
  // This path has 1 + 300 + 4 = 305 characters. 259 remain because the reader's buffer of MAX_PATH
  // characters also holds the terminating zero.
  const std::string long_path = "/" + std::string(300, 'p') + ".csv";
  StoreSetting("MICRLOGFILE", long_path.c_str());
  EXPECT_EQ(ReadMicrOptions().log_file, long_path.substr(0, 259));
}

TEST(MicrOptionsValue, WrittenOptionsReadBackTheSameInTheDialogsKeyOrder) {
  app_testing::AppTestEnvironment env;
  // An unrelated key stored first must keep its place and value while the five keys are added
  // behind it.
  StoreSetting("TIFFCOMP_B", "1");
  MicrOptions written;
  written.to_file_name = true;
  written.to_tag = true;
  written.log_file = "/logs/cheques.csv";
  ASSERT_NE(WriteMicrOptions(written), 0);
  EXPECT_EQ(test_support::ReadFileText(env.SettingsFolder() / "config.ini"),
            "[General Settings]\nTIFFCOMP_B=1\nMICR2FILENAME=TRUE\nMICRLOG=FALSE\nMICR2TAG=TRUE\n"
            "MICRWPREFIX=FALSE\nMICRLOGFILE=/logs/cheques.csv\n");
  // Each bit of mask is one switch, so 0 to 15 covers every combination; mask 5, for example,
  // turns on to_file_name and to_tag.
  for (int mask = 0; mask < 16; ++mask) {
    MicrOptions options;
    options.to_file_name = mask & 1;
    options.with_prefix = mask & 2;
    options.to_tag = mask & 4;
    options.log = mask & 8;
    // Masks 0, 3, 6, 9, 12 and 15 use an empty path, so an empty path also has to replace an
    // earlier one. Mask 15 comes last and leaves the empty value for the check after the loop.
    options.log_file = mask % 3 == 0 ? "" : "/logs/" + std::to_string(mask) + ".csv";
    ASSERT_NE(WriteMicrOptions(options), 0);
    const MicrOptions read = ReadMicrOptions();
    EXPECT_EQ(Switches(read), Switches(options)) << mask;
    EXPECT_EQ(read.log_file, options.log_file) << mask;
  }
  // An empty path is stored empty, not as a missing key.
  EXPECT_EQ(StoredSetting("MICRLOGFILE"), "");
}

TEST(MicrOptionsValue, WithoutASettingsFolderAllOffAndNothingWritten) {
  app_testing::AppTestEnvironment env;
  // Everything is stored as on first, so an all-off reading cannot come from the stored values.
  for (const char* key : kSwitches) StoreSetting(key, "TRUE");
  StoreSetting("MICRLOGFILE", "/data/log.csv");
  winplat::SetShellLibraryAbsent(true);
  const MicrOptions read = ReadMicrOptions();
  const int written = WriteMicrOptions(MicrOptions{});
  // Reset before the first check, so that only the read and the write above run without the shell
  // library.
  winplat::SetShellLibraryAbsent(false);
  EXPECT_EQ(Switches(read), std::vector<bool>(4, false));
  EXPECT_EQ(read.log_file, "");
  EXPECT_EQ(written, 0);
  // The default options would have stored FALSE here, so a remaining TRUE shows that the write
  // left the file alone.
  EXPECT_EQ(StoredSetting("MICRLOG"), "TRUE");
}

}  // namespace
