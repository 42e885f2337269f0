/*
 * Checks both conversions against known byte strings, a round trip, a short buffer and malformed
 * input. ToBytes makes the usual two-step Win32 call, first asking for the size and then filling a
 * string of that size.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

std::string ToBytes(const std::u16string& wide, int length) {
  int n = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), length, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  // The second call must return the size the first one promised, with the buffer exactly that
  // large.
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, wide.c_str(), length, out.data(), n, nullptr, nullptr), n);
  return out;
}

TEST(TextConversion, Utf16ToUtf8) {
  struct Case {
    std::u16string wide;
    std::string bytes;
  } cases[] = {
      {u"abc", "abc"},
      {u"\u00e9t\u00e9", "\xc3\xa9t\xc3\xa9"},
      {u"\u65e5\u672c", "\xe6\x97\xa5\xe6\x9c\xac"},
      {u"\U0001F600", "\xf0\x9f\x98\x80"},
      {std::u16string(1, char16_t(0xD800)) + u"x", "\xef\xbf\xbdx"},  // lone surrogate
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToBytes(c.wide, static_cast<int>(c.wide.size())), c.bytes);
  }
  // -1 converts the terminating zero too.
  EXPECT_EQ(ToBytes(u"ab", -1), std::string("ab", 3));
}

TEST(TextConversion, RoundTripAndBounds) {
  // The text mixes one-, two- and three-byte sequences.
  const std::string text = "Gr\xc3\xbc\xc3\x9f\x65 \xed\x95\x9c";
  WCHAR wide[32];
  int n = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), wide, 32);
  ASSERT_GT(n, 0);
  char back[64];
  int m = WideCharToMultiByte(CP_ACP, 0, wide, n, back, sizeof back, nullptr, nullptr);
  EXPECT_EQ(std::string(back, static_cast<std::size_t>(m)), text);

  // Two bytes cannot hold the text, so the call must return 0 rather than a cut-off copy. The
  // error is reset first so that an old value cannot satisfy the check.
  char tiny[2];
  SetLastError(0);
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, wide, n, tiny, sizeof tiny, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xff\xc3", 2, wide, 32), 2) << "invalid bytes become U+FFFD";
  EXPECT_EQ(wide[0], 0xFFFD);
}

}  // namespace
