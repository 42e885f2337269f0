/*
 * Compares the shape table with the constants in text_ids.h, then checks that each row's fields
 * suit its kind. The constants are read from the header's source text while the test runs, so the
 * source tree must be present.
 */
#include "app/language/text_shapes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace {

// The constants as text_ids.h declares them ("inline constexpr int kTextX = N;"),
// read from its source.
std::map<std::string, int> DeclaredTextIds() {
  // A file that cannot be opened gives an empty map, which the test's first assertion reports.
  std::ifstream in(SCANDESK_SOURCE_DIR "/app/language/text_ids.h");
  std::map<std::string, int> ids;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string inline_word, constexpr_word, type, name, equals;
    int number = 0;
    char semicolon = 0;
    // The parts must be separated by blanks and stand on one line; a constant declared otherwise
    // is not seen. Whatever follows the semicolon, such as a comment, is ignored.
    if (words >> inline_word >> constexpr_word >> type >> name >> equals >> number >> semicolon &&
        inline_word == "inline" && constexpr_word == "constexpr" && type == "int" && equals == "=" &&
        semicolon == ';' && name.rfind("kText", 0) == 0) {
      ids.emplace(name, number);
    }
  }
  return ids;
}

TEST(TextShapes, ListEveryDeclaredTextOnceWithItsNumber) {
  const std::map<std::string, int> declared = DeclaredTextIds();
  ASSERT_FALSE(declared.empty());

  std::map<std::string, int> listed;
  std::set<int> numbers;
  for (const TextShape& shape : TextShapes()) {
    EXPECT_TRUE(listed.emplace(shape.name, shape.id).second) << shape.name << " listed twice";
    EXPECT_TRUE(numbers.insert(shape.id).second) << "number " << shape.id << " listed twice";
    // A language file sets entries 0 to 999; entry 0 is the fallback text.
    EXPECT_GE(shape.id, 1) << shape.name;
    EXPECT_LE(shape.id, 999) << shape.name;
  }
  // Works both ways: a constant without a row, a row without a constant and a differing number all
  // fail.
  EXPECT_EQ(listed, declared);
}

TEST(TextShapes, CarryWhatTheirKindNeeds) {
  for (const TextShape& shape : TextShapes()) {
    switch (shape.kind) {
      case TextKind::kList:
      case TextKind::kFilter:
        EXPECT_GT(shape.items, 0) << shape.name;
        break;
      default:
        EXPECT_EQ(shape.items, 0) << shape.name;
    }
    // A format row may have empty conversions, as kTextNoPrinter does, so that kind is left out.
    if (shape.kind != TextKind::kFormat) {
      EXPECT_STREQ(shape.conversions, "") << shape.name;
    }
    EXPECT_GE(shape.max_bytes, 0) << shape.name;
    EXPECT_LE(shape.max_bytes, 1023) << shape.name;
  }
}

}  // namespace
