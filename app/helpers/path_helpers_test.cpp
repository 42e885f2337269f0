/*
 * Checks the path helpers, mostly with tables of inputs and expected results, where the rows worth
 * noting are those at a limit or with a missing part. The text functions need no files. The
 * TempFolder tests do touch the file system, and run in a runtime folder of their own so that
 * counting files there is not disturbed by other programs.
 */
#include "app/helpers/path_helpers.h"

#include <windows.h>

#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

TEST(PathHelpers, CountInvalidNameChars) {
  struct Case {
    const char* text;
    int want;
  } cases[] = {
      {"", 0},
      {"scan0001", 0},
      {"a\\\\b", 2},  // the pair and the single backslash
      {"a:b/c", 2},
      {"a*b*c*", 1},          // each test counts once
      {"\\/:,;*?\"<>|", 11},  // every single character, no pair
      {"\\\\/:,;*?\"<>|", 12},
      {"\xe8\xa1\xa8\xe7\xa4\xba", 0},  // multi-byte letters hide no ASCII bytes
  };
  for (const auto& c : cases) EXPECT_EQ(CountInvalidNameChars(c.text), c.want) << c.text;
}

// Each limit is tried on both sides: 200 is still allowed for a path, whereas 60 is already too
// long for a prefix.
TEST(PathHelpers, LengthLimits) {
  EXPECT_EQ(IsPathTooLong(CString('a', 200)), 0);
  EXPECT_EQ(IsPathTooLong(CString('a', 201)), 1);
  EXPECT_EQ(IsPrefixTooLong(CString('a', 59)), 0);
  EXPECT_EQ(IsPrefixTooLong(CString('a', 60)), 1);
}

// A path without a separator is its own folder part, as in "name", and a name without a dot has an
// empty extension. "C:\a.tif" gives "C:" because the cut falls at the separator itself.
TEST(PathHelpers, FolderAndExtension) {
  struct Case {
    const char* path;
    const char* folder;
    const char* extension;
  } cases[] = {
      {"C:\\scans\\a.tif", "C:\\scans", "tif"},
      {"/home/u/scans/a.tif", "/home/u/scans", "tif"},
      {"C:\\a.tif", "C:", "tif"},
      {"/a.tif", "/", "tif"},
      {"name", "name", ""},
      {"/data/v1.2/readme", "/data/v1.2", "2/readme"},  // the last dot of the whole path
      {"a.tar.gz", "a.tar.gz", "gz"},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(GetFolderPart(c.path), c.folder) << c.path;
    EXPECT_STREQ(GetExtension(c.path), c.extension) << c.path;
  }
  EXPECT_STREQ(AddExtension("scan", "bmp"), "scan.bmp");
}

TEST(PathHelpers, FilterExtension) {
  // The literal's own closing zero follows the written one, and the two together form the empty
  // text that ends the list.
  static const char filter[] = "TIFF (*.tif)\0*.tif\0BMP (*.bmp)\0*.bmp\0JPEG\0*.jpg;*.jpeg\0";
  EXPECT_STREQ(GetFilterExtension(filter, 2), "bmp");
  EXPECT_STREQ(GetFilterExtension(filter, 1), "tif");
  // Everything after the first dot is returned, including the second pattern.
  EXPECT_STREQ(GetFilterExtension(filter, 3), "jpg;*.jpeg");
  EXPECT_STREQ(GetFilterExtension(filter, 0), "");
  // Index 4 is one past the last pair, so the search meets the empty text and stops.
  EXPECT_STREQ(GetFilterExtension(filter, 4), "");
}

// In "scan..tif" the match starts at 6 and the cut is made at 5, so only one of the two dots goes.
// For ".a.b" the last dot is not the first character, and the text is cut there.
TEST(PathHelpers, StripExtensionAndCutAtLastDot) {
  struct Case {
    const char* text;
    const char* extension;  // null: CutAtLastDot
    const char* want;
  } cases[] = {
      {"scan.tif", "tif", "scan"},
      {"scan..tif", "tif", "scan."},
      {"tif", "tif", "tif"},            // the first character is never a match position
      {"scan.TIF", "tif", "scan.TIF"},  // case-sensitive
      {"scan.bmp", "tif", "scan.bmp"},
      {"a.tar.gz", nullptr, "a.tar"},
      {".profile", nullptr, ".profile"},
      {".a.b", nullptr, ".a"},
      {"plain", nullptr, "plain"},
      {"", nullptr, ""},
  };
  for (const auto& c : cases) {
    char buf[64];
    // Both functions write into the text, so each case needs a copy that may be changed.
    std::strcpy(buf, c.text);
    if (c.extension) {
      StripExtension(buf, c.extension);
    } else {
      CutAtLastDot(buf);
    }
    EXPECT_STREQ(buf, c.want) << c.text;
  }
}

TEST(PathHelpers, SanitizeFileNameIsBounded) {
  char dest[16];
  // The eleven forbidden characters stand between "a" and "b", and each becomes one underscore.
  ASSERT_EQ(SanitizeFileName(dest, sizeof dest, "a\"*,/:;<>?\\|b"), 1);
  EXPECT_STREQ(dest, "a___________b");
  ASSERT_EQ(SanitizeFileName(dest, sizeof dest, nullptr), 1);
  // An empty result here also shows that the earlier text in dest was overwritten.
  EXPECT_STREQ(dest, "");
  EXPECT_EQ(SanitizeFileName(dest, sizeof dest, "0123456789abcdef"), 0) << "16 characters need 17 bytes";
  EXPECT_STREQ(dest, "");
  // Fifteen characters and the closing zero fill the 16 bytes exactly.
  EXPECT_EQ(SanitizeFileName(dest, sizeof dest, "0123456789abcde"), 1);
}

// Counts the files whose name starts with "Wox" in a folder.
int CountWoxFiles(const std::string& folder) {
  int n = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    // Searching backwards from position 0 can match only at the start, which makes rfind a prefix
    // test.
    if (entry.path().filename().string().rfind("Wox", 0) == 0) ++n;
  }
  return n;
}

// Gives the tests the temporary folder as GetTempPathA reports it, after the suite has pointed the
// runtime folder at a private one.
class TempFolder : public ::testing::Test {
 protected:
  // Runs once, before the first test of the suite. The static folder lasts until the program ends,
  // so the path in the environment stays valid for every test here.
  static void SetUpTestSuite() {
    // A private runtime folder, so the temporary folder holds only this test's files.
    static const test_support::TempFolder base;
    setenv("XDG_RUNTIME_DIR", base.path().c_str(), 1);
  }
  void SetUp() override {
    char folder[MAX_PATH];
    ASSERT_GT(GetTempPathA(sizeof folder, folder), 0u);
    folder_ = folder;
  }
  std::string folder_;
};

// Covers both outcomes: on success an empty file exists under the returned name and is the
// caller's to delete; on refusal neither the buffer nor the folder has changed.
TEST_F(TempFolder, MakeTempFileNameCreatesOrLeavesNothing) {
  char name[MAX_PATH];
  ASSERT_EQ(MakeTempFileName(name, sizeof name, MAX_PATH), 1);
  // Position 0 means that the name begins with the temporary folder.
  EXPECT_EQ(std::string(name).rfind(folder_, 0), 0u);
  EXPECT_NE(std::string(name).find("Wox"), std::string::npos);
  EXPECT_EQ(access(name, F_OK), 0);
  EXPECT_EQ(IsDirectory(name), 0);
  EXPECT_TRUE(FileExists(name));
  unlink(name);

  // A limit shorter than the name: refused, and the file it made is gone.
  const int before = CountWoxFiles(folder_);
  char short_name[MAX_PATH] = "unchanged";
  EXPECT_EQ(MakeTempFileName(short_name, sizeof short_name, 5), 0);
  EXPECT_STREQ(short_name, "unchanged");
  EXPECT_EQ(CountWoxFiles(folder_), before) << "a refused temporary name left its file behind";
}

// A path that does not exist gives 0, just as an ordinary file does.
TEST_F(TempFolder, IsDirectory) {
  EXPECT_EQ(IsDirectory(folder_.c_str()), 1);
  EXPECT_EQ(IsDirectory("/no/such/folder/at/all"), 0);
  EXPECT_FALSE(FileExists("/no/such/folder/at/all"));
}

}  // namespace
