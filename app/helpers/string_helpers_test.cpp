/*
 * Checks the bounded copy, lower-casing, list search, splitting and sorting on small literal
 * inputs, with null, empty and oversized ones among them. Each test builds its own data.
 */
#include "app/helpers/string_helpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(StringHelpers, CopyStringIsBounded) {
  char dest[4] = "xyz";
  EXPECT_EQ(CopyString(dest, sizeof dest, "abc"), 1);
  EXPECT_STREQ(dest, "abc");
  // Four characters and the terminator need 5 bytes; the earlier "abc" must be gone too.
  EXPECT_EQ(CopyString(dest, sizeof dest, "abcd"), 0);
  EXPECT_STREQ(dest, "");
  EXPECT_EQ(CopyString(dest, sizeof dest, nullptr), 1);
  EXPECT_STREQ(dest, "");
}

TEST(StringHelpers, LowerCaseOnlyAsciiLetters) {
  char text[] = "ABC-xyz-\xc3\x84";
  char* end = LowerCaseString(text);
  EXPECT_STREQ(text, "abc-xyz-\xc3\x84");
  EXPECT_EQ(end, text + std::strlen(text));
}

TEST(StringHelpers, IsStringInList) {
  const char* list[] = {"tif", "bmp", "jpg"};
  EXPECT_TRUE(IsStringInList("bmp", list, 3));
  // A count of 2 hides "jpg", the third element.
  EXPECT_FALSE(IsStringInList("jpg", list, 2));
  EXPECT_FALSE(IsStringInList("BMP", list, 3));
  EXPECT_FALSE(IsStringInList("tif", list, 0));
}

TEST(StringHelpers, SplitListTextTakesTheEntriesEndedByABar) {
  struct Case {
    const char* text;
    std::vector<std::string> entries;
  };
  for (const Case& c : {Case{"CCITT Group 4|Uncompressed|", {"CCITT Group 4", "Uncompressed"}},
                        Case{"One|", {"One"}}, Case{"A|B", {"A"}}, Case{"A||B|", {"A"}}, Case{"|A|", {}},
                        Case{"", {}}, Case{"no bar", {}}, Case{nullptr, {}}}) {
    CStringArray entries;
    // Shows that old entries are removed, even for a null text.
    entries.Add("stale");
    SplitListText(c.text, entries);
    std::vector<std::string> split;
    for (int i = 0; i < entries.GetSize(); ++i) split.push_back(entries[i].GetString());
    EXPECT_EQ(split, c.entries) << (c.text ? c.text : "(none)");
  }
}

TEST(StringHelpers, SortStringArrayIsCaseInsensitiveAndUnstable) {
  CStringArray a;
  // Selecting "a" swaps it with "B", giving a, b, B, so the equal pair ends up reversed.
  for (const char* s : {"B", "b", "a"}) a.Add(s);
  SortStringArray(a, TRUE);
  EXPECT_STREQ(a[0], "a");
  EXPECT_STREQ(a[1], "b");
  EXPECT_STREQ(a[2], "B");

  CStringArray d;
  for (const char* s : {"/x/Scan2.tif", "/x/scan10.tif", "/x/scan1.tif"}) d.Add(s);
  // '2' ranks above '1', and "scan10" above "scan1." because '0' is greater than '.'.
  SortStringArray(d, FALSE);
  EXPECT_STREQ(d[0], "/x/Scan2.tif");
  EXPECT_STREQ(d[1], "/x/scan10.tif");
  EXPECT_STREQ(d[2], "/x/scan1.tif");
}

}  // namespace
