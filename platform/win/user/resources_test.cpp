/*
 * Registers small resource tables, loads them back through the Windows calls and compares the
 * results. The registry is shared by the whole process and keeps pointers to most tables, so the
 * tables here are static and each entry is withdrawn once its test is done. The version tests
 * share a fixture that registers one version and finds the path of the running program, the only
 * file that has version information. They then fetch the block and look up values in it by path.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// One number serves menus, accelerators, icons and strings alike, since each kind has its own map.
// The name "#700" below must match it.
constexpr UINT kId = 700;

TEST(Resources, AMenuTableBecomesAMenuBarWithPopupsAndStates) {
  static const winres::Menu menu{{
      {MF_POPUP,
       0,
       "File",
       {{MF_STRING, 1, "Open"}, {MF_SEPARATOR}, {MF_POPUP, 0, "Print", {{MF_CHECKED, 2, "Fit"}}}}},
      {MF_GRAYED, 3, "Help"},
  }};
  winres::RegisterMenu(kId, &menu);
  HMENU bar = LoadMenuA(nullptr, MAKEINTRESOURCEA(kId));
  ASSERT_NE(bar, nullptr);
  // Only the bar's own entries are counted, not those inside the File popup.
  EXPECT_EQ(GetMenuItemCount(bar), 2);
  HMENU file = GetSubMenu(bar, 0);
  ASSERT_EQ(GetMenuItemCount(file), 3);
  EXPECT_EQ(GetMenuItemID(file, 0), 1u);
  EXPECT_TRUE(GetMenuState(file, 1, MF_BYPOSITION) & MF_SEPARATOR);
  // A search by command goes down into popups: item 2 sits in Print, inside File.
  EXPECT_TRUE(GetMenuState(bar, 2, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_TRUE(GetMenuState(bar, 3, MF_BYCOMMAND) & MF_GRAYED);
  // Destroying the bar takes its popups with it.
  DestroyMenu(bar);
  winres::RegisterMenu(kId, nullptr);
  EXPECT_EQ(LoadMenuA(nullptr, MAKEINTRESOURCEA(kId)), nullptr);
}

TEST(Resources, AcceleratorsIconsAndStringsLoadByIdOrNumberName) {
  static const winres::Accelerators accel{{{FVIRTKEY | FCONTROL, 'P', 57607}}};
  static const winres::Icon icon{16, 16, std::vector<std::uint32_t>(256, 0xFF0000FFu)};
  winres::RegisterAccelerators(kId, &accel);
  winres::RegisterIcon(kId, &icon);
  winres::RegisterString(kId, "Pagedesk");
  HACCEL table = LoadAcceleratorsA(nullptr, "#700");
  ASSERT_NE(table, nullptr);
  ACCEL entry{};
  EXPECT_EQ(CopyAcceleratorTableA(table, &entry, 1), 1);
  EXPECT_EQ(entry.cmd, 57607);
  DestroyAcceleratorTable(table);
  HICON handle = LoadIconA(nullptr, MAKEINTRESOURCEA(kId));
  // The handle leads back to the very object registered, not to a copy.
  EXPECT_EQ(winres::IconFromHandle(handle), &icon);
  EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(kId)), handle);  // shared
  EXPECT_NE(LoadIconA(nullptr, IDI_APPLICATION), nullptr);
  // Room for four letters and the final zero.
  char text[5];
  EXPECT_EQ(LoadStringA(nullptr, kId, text, sizeof text), 4);
  EXPECT_STREQ(text, "Page");  // cut to the buffer
  EXPECT_EQ(LoadStringA(nullptr, kId + 1, text, sizeof text), 0);
  EXPECT_EQ(LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(kId + 1)), nullptr);
  winres::RegisterAccelerators(kId, nullptr);
  winres::RegisterIcon(kId, nullptr);
  winres::RegisterString(kId, nullptr);
}

class VersionBlock : public ::testing::Test {
 protected:
  void SetUp() override {
    static const winres::VersionInfo info{{2, 1, 0, 7},
                                          {2, 1, 0, 0},
                                          0x0409,
                                          0x04B0,
                                          {{"ProductName", "Pagedesk"}, {"FileVersion", "2.1.0.7"}}};
    winres::RegisterVersionInfo(&info);
    // Version information is given only for the program's own file, so the test asks for its own
    // path.
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, sizeof path);
    self_ = path;
  }
  void TearDown() override { winres::RegisterVersionInfo(nullptr); }
  std::string self_;
};

TEST_F(VersionBlock, TheProgramsOwnFileHasItsRegisteredVersion) {
  // Starts at 99 so that the zero checked below must have been written by the call.
  DWORD handle = 99;
  const DWORD size = GetFileVersionInfoSizeA(self_.c_str(), &handle);
  ASSERT_GT(size, 0u);
  EXPECT_EQ(handle, 0u);
  std::vector<char> block(size);
  ASSERT_TRUE(GetFileVersionInfoA(self_.c_str(), 0, size, block.data()));
  // One byte short is refused without touching the block, so the queries below still read the full
  // copy made above.
  EXPECT_FALSE(GetFileVersionInfoA(self_.c_str(), 0, size - 1, block.data()));

  void* value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\", &value, &length));
  ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(HIWORD(fixed->dwFileVersionMS), 2);
  EXPECT_EQ(LOWORD(fixed->dwFileVersionMS), 1);
  EXPECT_EQ(LOWORD(fixed->dwFileVersionLS), 7);

  ASSERT_TRUE(VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", &value, &length));
  // Copied out, since a value inside a vector of char need not be aligned for a DWORD.
  DWORD translation;
  std::memcpy(&translation, value, sizeof translation);
  EXPECT_EQ(LOWORD(translation), 0x0409);
  EXPECT_EQ(HIWORD(translation), 0x04B0);

  // The digits are in upper case here while the lookup builds them in lower case, so this also
  // checks that case is ignored.
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\StringFileInfo\\040904B0\\ProductName", &value, &length));
  EXPECT_STREQ(static_cast<const char*>(value), "Pagedesk");
  EXPECT_EQ(length, 9u);
  // Another language is refused rather than answered from the one table there is.
  EXPECT_FALSE(VerQueryValueA(block.data(), "\\StringFileInfo\\040704b0\\ProductName", &value, &length));
  EXPECT_FALSE(VerQueryValueA(block.data(), "\\StringFileInfo\\040904b0\\Missing", &value, &length));
}

TEST_F(VersionBlock, OtherFilesHaveNone) {
  DWORD handle = 0;
  EXPECT_EQ(GetFileVersionInfoSizeA("/bin/sh", &handle), 0u);
  char buffer[256];
  EXPECT_FALSE(GetFileVersionInfoA("/bin/sh", 0, sizeof buffer, buffer));
  // The null result pointer is turned down before the buffer, which was never filled, is read.
  EXPECT_FALSE(VerQueryValueA(buffer, "\\", nullptr, nullptr));
}

}  // namespace
