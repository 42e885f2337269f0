#include <windows.h>

#include "testing/files.h"
#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

using test_support::ReadFileText;
using test_support::TempFolder;
using test_support::WriteFileText;

TEST(Profile, WindowsSemantics) {
  TempFolder dir;
  const std::string ini = dir / "config.ini";
  char out[64];
  EXPECT_EQ(GetPrivateProfileStringA("General Settings", "View_Number", "1  ", out, sizeof out, ini.c_str()),
            1u);
  EXPECT_STREQ(out, "1") << "missing file: the default without trailing blanks";
  EXPECT_FALSE(std::filesystem::exists(ini)) << "reading creates nothing";

  ASSERT_TRUE(WritePrivateProfileStringA("General Settings", "View_Number", "4", ini.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("general settings", "Language", "LumioUs", ini.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("MICR", "MICRLOGFILE", "\"/tmp/micr log.csv\"", ini.c_str()));
  EXPECT_EQ(
      ReadFileText(ini),
      "[General Settings]\nView_Number=4\nLanguage=LumioUs\n[MICR]\nMICRLOGFILE=\"/tmp/micr log.csv\"\n");

  EXPECT_EQ(GetPrivateProfileIntA("GENERAL SETTINGS", "view_number", 1, ini.c_str()), 4u);
  EXPECT_EQ(GetPrivateProfileIntA("General Settings", "Missing", 2, ini.c_str()), 2u);
  EXPECT_EQ(GetPrivateProfileIntA("General Settings", "Language", 7, ini.c_str()), 0u) << "not a number";
  GetPrivateProfileStringA("micr", "micrlogfile", "", out, sizeof out, ini.c_str());
  EXPECT_STREQ(out, "/tmp/micr log.csv") << "matching quotes are dropped";
  EXPECT_EQ(GetPrivateProfileStringA("MICR", "MICRLOGFILE", "", out, 5, ini.c_str()), 4u);
  EXPECT_STREQ(out, "/tmp") << "truncated to the buffer";

  ASSERT_TRUE(WritePrivateProfileStringA("General Settings", "VIEW_NUMBER", "2", ini.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("General Settings", "Language", nullptr, ini.c_str()));
  EXPECT_EQ(ReadFileText(ini),
            "[General Settings]\nVIEW_NUMBER=2\n[MICR]\nMICRLOGFILE=\"/tmp/micr log.csv\"\n");

  char list[64];
  const DWORD n = GetPrivateProfileStringA(nullptr, nullptr, "", list, sizeof list, ini.c_str());
  EXPECT_EQ(std::string(list, n + 1), std::string("General Settings\0MICR", 22));
  ASSERT_TRUE(WritePrivateProfileStringA("General Settings", nullptr, nullptr, ini.c_str()));
  EXPECT_EQ(ReadFileText(ini), "[MICR]\nMICRLOGFILE=\"/tmp/micr log.csv\"\n");
}

TEST(Profile, KeepsForeignLinesAndLineEnds) {
  TempFolder dir;
  const std::string ini = dir / "config.ini";
  std::ofstream(ini, std::ios::binary)
      << "; comment\r\n[A]\r\n  key = spaced value  \r\nother=1\r\n\r\n[B]\r\nx=-5\r\n";
  char out[64];
  GetPrivateProfileStringA("a", "KEY", "", out, sizeof out, ini.c_str());
  EXPECT_STREQ(out, "spaced value");
  EXPECT_EQ(static_cast<int>(GetPrivateProfileIntA("B", "x", 0, ini.c_str())), -5);
  ASSERT_TRUE(WritePrivateProfileStringA("A", "new", "v", ini.c_str()));
  EXPECT_EQ(ReadFileText(ini),
            "; comment\r\n[A]\r\n  key = spaced value  \r\nother=1\r\nnew=v\r\n\r\n[B]\r\nx=-5\r\n");
}

}  // namespace
