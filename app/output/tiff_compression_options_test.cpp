// The TIFF compression options as one value: read from config.ini as the
// program always read them, written back so that they read the same.
#include "app/output/tiff_compression_options.h"

#include "app/testing/app_test_environment.h"
#include "app/testing/general_settings.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>

namespace {

using app_testing::StoredSetting;
using app_testing::StoreSetting;

TEST(TiffCompressionOptionsValue, ReadsEachKindsIndexAsStored) {
  app_testing::AppTestEnvironment env;
  struct Case {
    const char* stored;  // null: the key is missing
    int index;
    int bilevel_code;  // the code of a page kind whose index this is
    int other_code;
  };
  const Case cases[] = {
      {nullptr, 0, 4, 6},
      {"0", 0, 4, 6},
      {"1", 1, 1, 1},
      {"-1", -1, 1, 1},  // the dialog stores -1 when its list showed no choice
      {"abc", 0, 4, 6},
      {"FALSE", 0, 4, 6},
      {"2x", 2, 1, 1},
      {"99999999999", INT_MAX, 1, 1},
      {"-99999999999", INT_MIN, 1, 1},
      // Only 15 characters are read: the 1 at the end is cut off.
      {"0000000000000001", 0, 4, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "missing");
    // One kind at a time: the others keep their defaults.
    for (int kind = 0; kind < 3; ++kind) {
      const char* key = kind == 0 ? "TIFFCOMP_B" : kind == 1 ? "TIFFCOMP_G" : "TIFFCOMP_C";
      if (c.stored) StoreSetting(key, c.stored);
      const TiffCompressionOptions options = ReadTiffCompressionOptions();
      for (int other = 0; other < 3; ++other)
        EXPECT_EQ(options.list_index[other], other == kind ? c.index : 0);
      const int codes[3] = {options.BilevelCode(), options.GreyCode(), options.ColourCode()};
      EXPECT_EQ(codes[kind], kind == 0 ? c.bilevel_code : c.other_code) << key;
      std::filesystem::remove(env.SettingsFolder() / "config.ini");
    }
  }
}

TEST(TiffCompressionOptionsValue, WrittenOptionsReadBackTheSameAndKeepOtherKeys) {
  app_testing::AppTestEnvironment env;
  StoreSetting("JPEG_Value", "42");
  for (const TiffCompressionOptions& written :
       {TiffCompressionOptions{{0, 0, 0}}, TiffCompressionOptions{{1, 0, -1}},
        TiffCompressionOptions{{0, 1, 1}}, TiffCompressionOptions{{INT_MAX, INT_MIN, 7}}}) {
    ASSERT_NE(WriteTiffCompressionOptions(written), 0);
    const TiffCompressionOptions read = ReadTiffCompressionOptions();
    for (int kind = 0; kind < 3; ++kind) EXPECT_EQ(read.list_index[kind], written.list_index[kind]) << kind;
  }
  EXPECT_EQ(StoredSetting("TIFFCOMP_B"), std::to_string(INT_MAX));
  EXPECT_EQ(StoredSetting("TIFFCOMP_C"), "7");
  EXPECT_EQ(StoredSetting("JPEG_Value"), "42");
}

TEST(TiffCompressionOptionsValue, WithoutASettingsFolderTheDefaultsAndNothingWritten) {
  app_testing::AppTestEnvironment env;
  StoreSetting("TIFFCOMP_B", "1");
  winplat::SetShellLibraryAbsent(true);
  const TiffCompressionOptions read = ReadTiffCompressionOptions();
  const int written = WriteTiffCompressionOptions(TiffCompressionOptions{{5, 5, 5}});
  winplat::SetShellLibraryAbsent(false);
  EXPECT_EQ(read.BilevelCode(), kTiffCompressionGroup4);
  EXPECT_EQ(written, 0);
  EXPECT_EQ(StoredSetting("TIFFCOMP_G"), "missing");
}

TEST(TiffCompressionOptionsValue, APagesLayoutPicksItsKindsCode) {
  const TiffCompressionOptions options{{0, 1, 0}};
  struct Case {
    int samples, bits, code;
  };
  for (const Case& c : {Case{1, 1, 4}, Case{1, 4, 1}, Case{1, 8, 1}, Case{3, 8, 6}}) {
    EXPECT_EQ(options.CodeForPage(c.samples, c.bits), c.code) << c.samples << "x" << c.bits;
  }
  const TiffCompressionOptions grey_jpeg{{1, 0, 1}};
  EXPECT_EQ(grey_jpeg.CodeForPage(1, 8), kTiffCompressionJpeg);
  EXPECT_EQ(grey_jpeg.CodeForPage(3, 8), kTiffCompressionNone);
}

}  // namespace
