// The MICR log's fields: what is written, and how the lines of this and of
// older logs read back.
#include "app/micr/micr_log_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Fields = std::vector<std::string>;

struct ParseCase {
  std::string line;
  bool entry;
  Fields fields;
};

TEST(MicrLogLine, ParsesQuotedFieldsOfThisAndOlderLogs) {
  const ParseCase cases[] = {
      {R"("12/17/2026 9:01:02 AM","/s/a.tif","T021O 77")",
       true,
       {"12/17/2026 9:01:02 AM", "/s/a.tif", "T021O 77"}},
      {R"("t","/s/a.tif")", true, {"t", "/s/a.tif"}},
      {R"("t","/s/a.tif",)", true, {"t", "/s/a.tif", ""}},
      {R"("t","/s/a.tif","")", true, {"t", "/s/a.tif", ""}},
      // Written by this log: quotes doubled, commas inside quotes.
      {R"("t","/s/a,b.tif","12,34")", true, {"t", "/s/a,b.tif", "12,34"}},
      {R"("t","/s/a.tif","say ""x""")", true, {"t", "/s/a.tif", "say \"x\""}},
      // Older logs wrote a quote as it stood.
      {R"("t","/s/a.tif","A"B")", true, {"t", "/s/a.tif", "A\"B"}},
      {R"("t","/s/a"b.tif","C")", true, {"t", "/s/a\"b.tif", "C"}},
      // Fields after the third are kept in the parse.
      {R"("t","k","c","extra")", true, {"t", "k", "c", "extra"}},
      // Unquoted fields.
      {"t,k,c", true, {"t", "k", "c"}},
      // No entry.
      {"", false, {}},
      {"just text", false, {"just text"}},
      {R"("t","unterminated)", false, {"t"}},
      {R"("only one field")", false, {"only one field"}},
  };
  for (const ParseCase& c : cases) {
    MicrLogFields fields;
    EXPECT_EQ(ParseMicrLogLine(c.line, &fields), c.entry) << c.line;
    if (c.entry) {
      EXPECT_EQ(fields.values, c.fields) << c.line;
    }
  }
}

TEST(MicrLogLine, FieldStartsPointAtTheRawText) {
  MicrLogFields fields;
  const std::string line = R"("t","k""q","c,d")";
  ASSERT_TRUE(ParseMicrLogLine(line, &fields));
  ASSERT_EQ(fields.starts.size(), 3u);
  EXPECT_EQ(line.substr(fields.starts[1]), R"("k""q","c,d")");
  EXPECT_EQ(line.substr(fields.starts[2]), R"("c,d")");
}

TEST(MicrLogLine, WrittenFieldsKeepTheFormatAndReadBackExactly) {
  // Plain fields are byte for byte the log's format.
  EXPECT_EQ(FormatMicrLogLine("12/17/2026 9:01:02 AM", "/s/a.tif", "T021O 77"),
            R"("12/17/2026 9:01:02 AM","/s/a.tif","T021O 77")");
  EXPECT_EQ(FormatMicrLogLine("t", "/s/m.tif(3)", nullptr), "\"t\",\"/s/m.tif(3)\"");
  EXPECT_EQ(FormatMicrLogLine("t", "k", ""), R"("t","k","")");

  const std::string hard[] = {"12,34", "A\"B", "\"", "\"\"", ",", "=1+2", "-@+", "a\",\"b", "x\"", "\"x"};
  for (const std::string& code : hard) {
    MicrLogFields fields;
    ASSERT_TRUE(ParseMicrLogLine(FormatMicrLogLine("t", "/s/k,\"q\".tif", code.c_str()), &fields)) << code;
    EXPECT_EQ(fields.values, (Fields{"t", "/s/k,\"q\".tif", code})) << code;
  }
  // Line breaks and zero bytes cannot stand in a line: they become blanks.
  EXPECT_EQ(QuoteMicrLogField(std::string("a\rb\nc\0d", 7)), "\"a b c d\"");
}

TEST(MicrLogLine, KeysMatchIgnoringLetterCase) {
  MicrLogFields fields;
  ASSERT_TRUE(ParseMicrLogLine(R"("t","/Scans/Cheque_01.TIF","c")", &fields));
  EXPECT_TRUE(MicrLogKeyMatches(fields, "/scans/cheque_01.tif"));
  EXPECT_TRUE(MicrLogKeyMatches(fields, "/SCANS/CHEQUE_01.TIF"));
  EXPECT_FALSE(MicrLogKeyMatches(fields, "/scans/cheque_01.tif(1)"));
  EXPECT_FALSE(MicrLogKeyMatches(fields, "/scans/cheque_0"));
  // Multibyte characters are compared byte for byte.
  ASSERT_TRUE(ParseMicrLogLine("\"t\",\"/s/\xC3\xA9t\xC3\xA9.tif\"", &fields));
  EXPECT_TRUE(MicrLogKeyMatches(fields, "/S/\xC3\xA9T\xC3\xA9.TIF"));
  EXPECT_FALSE(MicrLogKeyMatches(fields, "/s/\xC3\x89t\xC3\xA9.tif"));
}

}  // namespace
