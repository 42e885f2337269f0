/*
 * Checks the program's path, its folder and truncation into a small buffer.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ModulePath, ProgramPathAndFolder) {
  char path[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  ASSERT_GT(n, 0u);
  const std::string text(path, n);
  EXPECT_NE(text.find("platform_win_core_test"), std::string::npos);
  // Searching backwards from position 0 can only match at the start, so this tests for a prefix.
  EXPECT_EQ(text.rfind(std::string(winplat::ProgramFolder()) + "/", 0), 0u);

  char small[8];
  SetLastError(0);
  EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof small), sizeof small);
  EXPECT_EQ(small[7], '\0');
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

}  // namespace
