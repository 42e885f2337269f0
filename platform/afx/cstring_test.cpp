/*
 * Checks the string and string array classes through their public calls, with the edge cases
 * callers rely on: arguments out of range, null texts, long formatted output and writing into the
 * raw buffer. Several tests change one object step by step, so a later expectation depends on the
 * calls before it.
 */
#include <afx/afx.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The source has 12 characters, so 99 and 50 lie past its end.
TEST(CString, PiecesClampOutOfRangeArguments) {
  const CString s("scan0001.tif");
  struct Case {
    CString got;
    const char* want;
  } cases[] = {
      {s.Left(4), "scan"},           {s.Left(99), "scan0001.tif"}, {s.Left(-1), ""},   {s.Right(3), "tif"},
      {s.Right(99), "scan0001.tif"}, {s.Mid(4, 4), "0001"},        {s.Mid(8), ".tif"}, {s.Mid(50), ""},
      {s.Mid(-3, 2), "sc"},          {s.Mid(10, 99), "if"},
  };
  for (const auto& c : cases) EXPECT_STREQ(c.got, c.want);
}

TEST(CString, FindAndReverseFind) {
  const CString path("/home/u/a.b/scan.tif");
  EXPECT_EQ(path.Find('/'), 0);
  // Starting at 1 skips the slash at 0, so the next one, after "home", is found at 5.
  EXPECT_EQ(path.Find('/', 1), 5);
  EXPECT_EQ(path.Find(".tif"), 16);
  EXPECT_EQ(path.Find('x'), -1);
  EXPECT_EQ(path.Find('a', 99), -1);
  EXPECT_EQ(path.ReverseFind('/'), 11);
  EXPECT_EQ(path.ReverseFind('.'), 16);
  EXPECT_EQ(CString().ReverseFind('.'), -1);
}

TEST(CString, ReplaceRemoveInsertDelete) {
  CString s("a/b/c");
  EXPECT_EQ(s.Replace('/', '_'), 2);
  EXPECT_STREQ(s, "a_b_c");
  CString t("aaa");
  EXPECT_EQ(t.Replace("a", "aa"), 3) << "replacement must not be rescanned";
  EXPECT_STREQ(t, "aaaaaa");
  EXPECT_EQ(t.Replace("", "x"), 0);
  CString u("x-y-z");
  EXPECT_EQ(u.Remove('-'), 2);
  EXPECT_STREQ(u, "xyz");
  u.Insert(1, "12");
  EXPECT_STREQ(u, "x12yz");
  u.Insert(99, '!');
  EXPECT_STREQ(u, "x12yz!");
  u.Delete(1, 2);
  EXPECT_STREQ(u, "xyz!");
  // Only the "!" at index 3 is left to delete; the count of 99 is cut to 1.
  u.Delete(3, 99);
  EXPECT_STREQ(u, "xyz");
}

TEST(CString, CompareTrimCase) {
  EXPECT_EQ(CString("ABC").CompareNoCase("abc"), 0);
  // The first two letters match without case, so the order is decided by c against d.
  EXPECT_LT(CString("abc").CompareNoCase("ABD"), 0);
  EXPECT_GT(CString("b").Compare("a"), 0);
  CString s("  Text \t\r\n");
  EXPECT_STREQ(s.Trim(), "Text");
  EXPECT_STREQ(CString("MiXed").MakeUpper(), "MIXED");
  EXPECT_STREQ(CString("MiXed").MakeLower(), "mixed");
  EXPECT_STREQ(CString("xxabcxx").TrimLeft('x').TrimRight('x'), "abc");
}

TEST(CString, FormatHandlesLongOutput) {
  CString s;
  s.Format("%s(%d)", "/tmp/file.tif", 3);
  EXPECT_STREQ(s, "/tmp/file.tif(3)");
  std::string big(5000, 'q');
  s.Format("[%s]", big.c_str());
  // 5000 letters plus the two brackets.
  EXPECT_EQ(s.GetLength(), 5002);
  s.AppendFormat("%02d", 7);
  EXPECT_EQ(s.Right(3), CString("]07"));
}

TEST(CString, GetBufferRoundTrip) {
  CString s("abc");
  char* buf = s.GetBuffer(260);
  std::strcpy(buf, "C:/longer/path");
  s.ReleaseBuffer();
  EXPECT_STREQ(s, "C:/longer/path");
  EXPECT_EQ(s.GetLength(), 14);
  // Asking for 0 keeps all 14 characters, so the NUL written at index 2 is what shortens the text
  // to "C:".
  buf = s.GetBuffer(0);
  buf[2] = '\0';
  s.ReleaseBuffer(-1);
  EXPECT_STREQ(s, "C:");
  std::memcpy(s.GetBufferSetLength(3), "xyz", 3);
  // Keeps 2 of the 3 characters written, without looking for a NUL.
  s.ReleaseBuffer(2);
  EXPECT_STREQ(s, "xy");
}

TEST(CString, NullTextsAreEmpty) {
  CString s(static_cast<const char*>(nullptr));
  EXPECT_TRUE(s.IsEmpty());
  s += static_cast<const char*>(nullptr);
  EXPECT_STREQ(s + "a", "a");
  EXPECT_TRUE(CString() == "");
}

TEST(CStringArray, InsertRemoveKeepOrder) {
  CStringArray a;
  EXPECT_EQ(a.Add("b"), 0);
  EXPECT_EQ(a.Add("d"), 1);
  a.InsertAt(0, "a");
  a.InsertAt(2, "c");
  ASSERT_EQ(a.GetSize(), 4);
  EXPECT_STREQ(a[0], "a");
  EXPECT_STREQ(a[2], "c");
  EXPECT_STREQ(a[3], "d");
  // Drops "b" and "c", so "d" moves from index 3 to 1.
  a.RemoveAt(1, 2);
  ASSERT_EQ(a.GetSize(), 2);
  EXPECT_STREQ(a[1], "d");
  a.RemoveAt(5);  // out of range: nothing happens
  a.RemoveAt(1, 99);
  EXPECT_EQ(a.GetSize(), 1);
  // One entry is left; the list is first padded to three, then "x" becomes the fourth.
  a.InsertAt(3, "x");  // past the end: grows with empty entries
  ASSERT_EQ(a.GetSize(), 4);
  EXPECT_TRUE(a[1].IsEmpty());
  EXPECT_STREQ(a[3], "x");
  a.RemoveAll();
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_EQ(a.GetUpperBound(), -1);
}

}  // namespace
