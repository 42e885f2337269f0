/*
 * Checks both ways of copying a text out, at and around the sizes where the result changes.
 * Buffers start filled with '#', so the tests see what was written and also what was left alone.
 */
#include "copy_out.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CopyOutCut, StoresWhatFitsBeforeItsZeros) {
  struct Case {
    const char* text;
    std::size_t size;
    std::size_t zeros;
    std::size_t stored;
    std::string buffer;  // the buffer's bytes afterwards (it starts as '#'s)
  };
  const Case cases[] = {
      {"Scan", 8, 1, 4, std::string("Scan\0###", 8)},
      {"Scan", 5, 1, 4, std::string("Scan\0", 5)},
      {"Scan", 3, 1, 2, std::string("Sc\0", 3)},
      {"Scan", 1, 1, 0, std::string("\0", 1)},
      {"a\0b", 8, 2, 3, std::string("a\0b\0\0###", 8)},  // a list keeps its two final zeros
      {"a\0b", 4, 2, 2, std::string("a\0\0\0", 4)},
      {"a\0b", 1, 2, 0, std::string("\0", 1)},  // no room for both zeros
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "size " << c.size << " zeros " << c.zeros);
    // Exactly c.size bytes long, so the comparison below covers the bytes after the zeros too.
    std::string buffer(c.size, '#');
    // The list texts hold a zero inside, where a length count would stop after "a"; the rows with
    // two zeros therefore give their length of 3 outright.
    const std::string_view text(c.text, c.zeros == 2 ? 3 : std::char_traits<char>::length(c.text));
    EXPECT_EQ(winplat::CopyOutCut(text, buffer.data(), buffer.size(), c.zeros), c.stored);
    EXPECT_EQ(buffer, c.buffer);
  }
  EXPECT_EQ(winplat::CopyOutCut("Scan", nullptr, 8), 0u);
  char untouched = '#';
  EXPECT_EQ(winplat::CopyOutCut("Scan", &untouched, 0), 0u);
  EXPECT_EQ(untouched, '#');
}

TEST(CopyOutWhole, CopiesAllOrNothingAndTellsTheSizeNeeded) {
  EXPECT_EQ(winplat::CopyOutWhole("0409", nullptr, 0), 5) << "size 0 asks for the size";
  char buffer[5] = {'#', '#', '#', '#', '#'};
  // Cleared first so that the error checked below must come from this call.
  SetLastError(0);
  EXPECT_EQ(winplat::CopyOutWhole("0409", buffer, 4), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(buffer[0], '#') << "nothing copied when it does not fit";
  EXPECT_EQ(winplat::CopyOutWhole("0409", buffer, 5), 5);
  EXPECT_STREQ(buffer, "0409");
  EXPECT_EQ(winplat::CopyOutWhole("0409", nullptr, 5), 0);
}

}  // namespace
