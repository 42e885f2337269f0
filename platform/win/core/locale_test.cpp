/*
 * Checks the mapping from POSIX names to language identifiers, the thread locale's independence
 * between threads, and GetLocaleInfoA's handling of buffer sizes and unknown types.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

std::string LanguageOf(LCID lcid) {
  char buf[16] = {};
  // Four hex digits and the null.
  EXPECT_EQ(GetLocaleInfoA(lcid, LOCALE_ILANGUAGE, buf, sizeof buf), 5);
  return buf;
}

TEST(Locale, LanguageIdentifiersFromPosixNames) {
  struct Case {
    const char* name;
    const char* hex;
  } cases[] = {
      {"ja_JP.UTF-8", "0411"}, {"es_ES.UTF-8", "0c0a"}, {"fr_FR", "040c"}, {"de_DE.UTF-8", "0407"},
      {"it_IT", "0410"},       {"zh_CN.UTF-8", "0804"}, {"zh_TW", "0404"}, {"ko_KR.UTF-8", "0412"},
      {"en_US.UTF-8", "0409"}, {"C", "0409"},           {"POSIX", "0409"}, {"jax", "0409"},
  };
  // "C" and "POSIX" are not in the language table and "jax" only begins like Japanese, so all
  // three must fall back to 0409.
  for (const auto& c : cases) EXPECT_EQ(LanguageOf(winplat::LcidFromLocaleName(c.name)), c.hex) << c.name;
}

TEST(Locale, ThreadLocaleIsPerThread) {
  ASSERT_TRUE(SetThreadLocale(0x0411));
  EXPECT_EQ(GetThreadLocale(), 0x0411u);
  // The other thread's choice must not show in this one, which is checked again after the join.
  std::thread([] {
    SetThreadLocale(0x0407);
    EXPECT_EQ(LanguageOf(GetThreadLocale()), "0407");
  }).join();
  EXPECT_EQ(LanguageOf(GetThreadLocale()), "0411");
  EXPECT_FALSE(SetThreadLocale(0));
}

TEST(Locale, BufferSizes) {
  EXPECT_EQ(GetLocaleInfoA(0x0411, LOCALE_ILANGUAGE, nullptr, 0), 5);
  char small[4];
  SetLastError(0);
  // The four digits alone would fit, but not their null.
  EXPECT_EQ(GetLocaleInfoA(0x0411, LOCALE_ILANGUAGE, small, sizeof small), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  char name[32];
  EXPECT_GT(GetLocaleInfoA(0x0411, LOCALE_SENGLANGUAGE, name, sizeof name), 0);
  EXPECT_STREQ(name, "Japanese");
  EXPECT_EQ(GetLocaleInfoA(0x0411, 0x7777, name, sizeof name), 0);
}

}  // namespace
