/*
 * Checks the product names, then the settings folder, config.ini and the driver's file path on a
 * real file system. The fixture gives each of its tests a fresh application-data root, so a test
 * starts without a settings folder and can tell what a call created. The two failure tests take
 * away a different source of the folder and share one set of expectations.
 */
#include "app/settings/settings_store.h"
#include "app/settings/driver_settings.h"
#include "app/settings/product_names.h"
#include "app/testing/app_test_environment.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include "testing/files.h"

namespace {

using app_testing::AppTestEnvironment;
namespace fs = std::filesystem;

TEST(ProductNames, TitleAndFolderName) {
  EXPECT_STREQ(GetModelFamilyName(), "QX-335k/770k");
  EXPECT_STREQ(GetModelName(), "QX770k");
  EXPECT_STREQ(GetProductTitle(), "Pagedesk for QX-335k/770k");
  EXPECT_STREQ(MakeFolderName("Pagedesk for QX-335k/770k"), "Pagedesk for QX-335k_770k");
  // Each '/' is replaced on its own; neighbours are not merged and a trailing one is kept as '_'.
  EXPECT_STREQ(MakeFolderName("a//b/"), "a__b_");
  EXPECT_STREQ(MakeFolderName(""), "");
}

// A new environment is built for each test, which points XDG_CONFIG_HOME at its own temporary
// folder before the test body runs.
class SettingsStore : public ::testing::Test {
 protected:
  AppTestEnvironment env_;
};

TEST_F(SettingsStore, FolderIsCreatedBelowApplicationData) {
  // Nothing has asked for the folder yet, so its presence after the call below is the call's own
  // doing.
  ASSERT_FALSE(fs::exists(env_.root() / "config" / "Tarsk Electronics"));
  char folder[MAX_PATH] = {};
  ASSERT_EQ(GetSettingsFolder(folder, sizeof folder), 1);
  // The environment spells the path out independently, without a trailing separator, so the
  // separator is added for the comparison.
  EXPECT_EQ(std::string(folder), env_.SettingsFolder().string() + "/");
  EXPECT_TRUE(fs::is_directory(env_.SettingsFolder()));
  // A second call finds both levels in place.
  ASSERT_EQ(GetSettingsFolder(folder, sizeof folder), 1);
}

TEST_F(SettingsStore, FolderThatWouldNotFitIsRefusedUntouched) {
  // SettingsFolder() only composes a path and creates nothing, so the check for an absent folder
  // further down stays meaningful.
  const std::string expected = env_.SettingsFolder().string() + "/";
  char folder[MAX_PATH];
  std::memset(folder, 'x', sizeof folder);
  EXPECT_EQ(GetSettingsFolder(folder, expected.size()), 0);  // no room for the terminating zero
  EXPECT_EQ(folder[0], 'x');
  // The size check comes before the directories are made, so a refusal leaves no trace on disk
  // either.
  EXPECT_FALSE(fs::exists(env_.root() / "config" / "Tarsk Electronics"));
  EXPECT_EQ(GetSettingsFolder(folder, expected.size() + 1), 1);
  EXPECT_EQ(std::string(folder), expected);
}

TEST_F(SettingsStore, ConfigFileFollowsProfileRules) {
  char value[64] = "untouched";
  ReadConfigValue("General Settings", "View_Number", "1", value, sizeof value);
  EXPECT_STREQ(value, "1");  // no file yet: the default
  // The read has created the settings folder on its way, but a read never creates the file itself.
  EXPECT_FALSE(fs::exists(env_.SettingsFolder() / "config.ini"));

  ASSERT_NE(WriteConfigValue("General Settings", "View_Number", "4"), 0);
  ASSERT_NE(WriteConfigValue("General Settings", "JPEG_Value", "80"), 0);
  ASSERT_NE(WriteConfigValue("General Settings", "View_Number", "2"), 0);  // replaced, the other kept
  // Section and key are spelled in another case than when written, as profile lookups ignore case.
  ReadConfigValue("general settings", "VIEW_NUMBER", "1", value, sizeof value);
  EXPECT_STREQ(value, "2");
  ReadConfigValue("General Settings", "JPEG_Value", "FALSE", value, sizeof value);
  EXPECT_STREQ(value, "80");
  ReadConfigValue("General Settings", "Language", "none", value, sizeof value);
  EXPECT_STREQ(value, "none");

  // A value longer than the buffer gives its first size - 1 characters.
  ASSERT_NE(WriteConfigValue("General Settings", "SaveDirectory", "/home/user/cheques"), 0);
  char small[6];
  // Six bytes hold five characters and the zero, so "/home/user/cheques" is cut to "/home".
  ReadConfigValue("General Settings", "SaveDirectory", "", small, sizeof small);
  EXPECT_STREQ(small, "/home");

  // Reading the raw file shows that the values reached the disk in profile form, not just that
  // reads and writes agree.
  const std::string file = test_support::ReadFileText(env_.SettingsFolder() / "config.ini");
  EXPECT_NE(file.find("[General Settings]"), std::string::npos);
  EXPECT_NE(file.find("JPEG_Value=80"), std::string::npos);
}

// Without an application-data folder nothing is read or written.
void ExpectNoSettingsFolder(const AppTestEnvironment& env) {
  // The buffers start with known texts, so a function that clears or fills them before failing is
  // caught.
  char folder[MAX_PATH] = "before";
  EXPECT_EQ(GetSettingsFolder(folder, sizeof folder), 0);
  EXPECT_STREQ(folder, "before");
  char value[16] = "kept";
  ReadConfigValue("General Settings", "View_Number", "1", value, sizeof value);
  EXPECT_STREQ(value, "kept");
  EXPECT_EQ(WriteConfigValue("General Settings", "View_Number", "2"), 0);
  char path[MAX_PATH];
  EXPECT_EQ(GetDriverSettingsPath(path, sizeof path), 0);
  EXPECT_FALSE(fs::exists(env.root() / "config" / "Tarsk Electronics"));
}

TEST_F(SettingsStore, MissingApplicationDataGivesDefaultsAndDropsWrites) {
  // The folder named here is never created, so the shell call itself fails. The environment's
  // destructor unsets the variable again.
  setenv("XDG_CONFIG_HOME", (env_.root() / "no-such-folder").c_str(), 1);
  ExpectNoSettingsFolder(env_);
}

TEST_F(SettingsStore, MissingShellLibraryGivesDefaultsAndDropsWrites) {
  // Here the module lookup fails before any folder is asked for. The environment does not restore
  // this switch, so the test must turn it back itself for the tests that follow.
  winplat::SetShellLibraryAbsent(true);
  ExpectNoSettingsFolder(env_);
  winplat::SetShellLibraryAbsent(false);
}

TEST_F(SettingsStore, DriverSettingsFileLiesInTheSettingsFolder) {
  char path[MAX_PATH] = {};
  ASSERT_EQ(GetDriverSettingsPath(path, sizeof path), 1);
  EXPECT_EQ(std::string(path), (env_.SettingsFolder() / "QX770k.ini").string());
  // The last folder name alone has 25 characters, so 16 bytes cannot hold the path.
  char small[16];
  EXPECT_EQ(GetDriverSettingsPath(small, sizeof small), 0);
}

}  // namespace
