// Loads every shipped language file through the program's own loader and
// checks that it defines exactly the texts the program asks for, each in the
// shape the code relies on.

#include "app/language/language_table.h"
#include "app/language/text_ids.h"
#include "app/language/text_shapes.h"

#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kShippedFolder = SCANDESK_BINARY_DIR "/share/scandesk";
const fs::path kSourceFolder = SCANDESK_SOURCE_DIR "/app/language/files";
// Repeats the loader's text for entry 0, which has internal linkage there; the two must stay
// equal.
constexpr char kFallback[] = "Undefined string!!!";

// Pairs the setting handed to the loader with the file name it picks, which the tests use to open
// the file directly and to label failures.
struct Language {
  const char* setting;
  const char* file;
};

// Must agree with the loader's own table: a setting it does not know loads LumioUs.txt, so a
// misspelt one would check English twice.
constexpr Language kLanguages[] = {
    {"English", "LumioUs.txt"}, {"Japanese", "LumioJp.txt"}, {"Spanish", "LumioSp.txt"},
    {"French", "LumioFr.txt"},  {"German", "LumioGe.txt"},   {"Italian", "LumioIt.txt"},
    {"Chinese", "LumioCh.txt"}, {"Korean", "LumioKr.txt"},
};

bool IsValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t extra = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      extra = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      extra = 2;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      extra = 3;
    } else if (lead >= 0x80) {
      // Bytes 0x80 to 0xC1 and 0xF5 to 0xFF cannot begin a character.
      return false;
    }
    // Catches a character cut off at the end: in "broken \xC3" the lead byte is at index 7 and
    // needs index 8, but the size is 8.
    if (i + extra >= text.size() && extra > 0) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += 1 + extra;
  }
  return true;
}

// The entries of a list whose entries each end with '|'; false when text
// follows the last '|'.
bool SplitList(std::string_view text, std::vector<std::string>& items) {
  // Keeps empty entries, so "A||B|" gives "A", "" and "B" and the caller can report the gap.
  // Entries found before a failure stay in items.
  while (!text.empty()) {
    const std::size_t bar = text.find('|');
    if (bar == std::string_view::npos) return false;
    items.emplace_back(text.substr(0, bar));
    text.remove_prefix(bar + 1);
  }
  return true;
}

// What is wrong with a text for its use; empty when nothing is.
std::string ShapeProblem(const TextShape& shape, std::string_view text) {
  if (text.empty()) return "empty";
  if (!IsValidUtf8(text)) return "not valid UTF-8";
  // A shape without its own limit gets 1023 bytes, the most the loader keeps of a text.
  const std::size_t limit = shape.max_bytes > 0 ? static_cast<std::size_t>(shape.max_bytes) : 1023;
  if (text.size() > limit) return "longer than " + std::to_string(limit) + " bytes";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Only a carriage return and line feed side by side count as a break. The loader appends a
    // bare line feed to a text without a closing quote, so this check also finds a forgotten
    // quote.
    const bool line_break = (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ||
                            (c == '\n' && i > 0 && text[i - 1] == '\r');
    if ((c < 0x20 || c == 0x7F) && !line_break) return "holds a control character";
  }
  const bool has_percent = text.find('%') != std::string_view::npos;
  const bool has_bar = text.find('|') != std::string_view::npos;
  switch (shape.kind) {
    case TextKind::kPlain:
      if (has_percent) return "holds '%'";
      if (has_bar) return "holds '|'";
      return "";
    case TextKind::kMenu: {
      if (has_percent) return "holds '%'";
      if (has_bar) return "holds '|'";
      if (text.find('\n') != std::string_view::npos) return "breaks a line";
      int mnemonics = 0;
      // Traced on "Save && E&xit": the pair is skipped as a literal, then "&x" brings the count to
      // 1.
      for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (i + 1 < text.size() && text[i + 1] == '&') {
          ++i;  // a literal ampersand
        } else if (i + 1 == text.size() || text[i + 1] == ' ') {
          return "'&' marks no letter";
        } else {
          ++mnemonics;
        }
      }
      return mnemonics > 1 ? "more than one '&' mnemonic" : "";
    }
    case TextKind::kFormat: {
      if (has_bar) return "holds '|'";
      // Receives the conversion letters in order, to be compared with those of the shape: "%d x %d
      // dpi" gives "dd", while "%d dpi" lacks one and is reported as a mismatch.
      std::string letters;
      if (!FormatConversions(text, letters)) return "holds a conversion the code cannot feed";
      if (letters != shape.conversions)
        return "conversions \"" + letters + "\", not \"" + shape.conversions + "\"";
      return "";
    }
    case TextKind::kList: {
      if (has_percent) return "holds '%'";
      std::vector<std::string> items;
      // An unended last entry is refused because SplitListText would drop it silently.
      if (!SplitList(text, items)) return "text after the last '|'";
      if (static_cast<int>(items.size()) != shape.items) return std::to_string(items.size()) + " entries";
      // SplitListText stops at an empty entry, so the ones behind it would be lost.
      for (const auto& item : items) {
        if (item.empty()) return "an empty entry";
      }
      return "";
    }
    case TextKind::kUpperTag:
      if (has_percent || has_bar) return "holds '%' or '|'";
      for (const char c : text) {
        if (c >= 'a' && c <= 'z') return "not upper case";
      }
      return "";
    case TextKind::kFilter: {
      if (has_percent) return "holds '%'";
      if (text.size() < 2 || text.substr(text.size() - 2) != "||") return "does not end with \"||\"";
      std::vector<std::string> items;
      // Drops the second closing bar, leaving fields that each end with one bar. Two filters, as
      // in "TIFF (*.tif)|*.tif|All (*.*)|*.*||", then give 4 fields, description and pattern in
      // turn.
      if (!SplitList(text.substr(0, text.size() - 1), items)) return "text after the last '|'";
      if (static_cast<int>(items.size()) != 2 * shape.items) return std::to_string(items.size()) + " fields";
      for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].empty()) return "an empty field";
        // Odd positions hold patterns. Capitals, digits and spaces are refused, so words such as
        // "all files" in that place fail.
        if (i % 2 == 1 && items[i].find_first_not_of("*.;abcdefghijklmnopqrstuvwxyz") != std::string::npos) {
          return "pattern \"" + items[i] + "\" is not a list of *.ext";
        }
      }
      return "";
    }
  }
  return "unknown kind";
}

// Tries the checker itself on made-up texts, so that its silence about a shipped file means
// something.
TEST(TextShapeCheck, RejectsTextsTheCodeCannotUse) {
  // The last two values are the entry count and the byte limit; 0 as the limit means the default,
  // and a filter's count is in pairs.
  const TextShape plain{1, "plain", TextKind::kPlain, "", 0, 0};
  const TextShape tip{1, "tip", TextKind::kPlain, "", 0, 79};
  const TextShape menu{1, "menu", TextKind::kMenu, "", 0, 0};
  const TextShape two_numbers{1, "two numbers", TextKind::kFormat, "dd", 0, 0};
  const TextShape no_arguments{1, "no arguments", TextKind::kFormat, "", 0, 127};
  const TextShape list{1, "list", TextKind::kList, "", 2, 0};
  const TextShape tag{1, "tag", TextKind::kUpperTag, "", 0, 0};
  const TextShape filter{1, "filter", TextKind::kFilter, "", 2, 0};
  struct Case {
    const TextShape& shape;
    std::string text;
    bool usable;
  } cases[] = {
      {plain, "Two\r\nlines", true},
      {plain, "", false},
      {plain, "no closing quote\n", false},
      {plain, "50% done", false},
      {plain, "a|b", false},
      {plain, "broken \xC3", false},
      {tip, std::string(79, 'x'), true},
      {tip, std::string(80, 'x'), false},
      {menu, "&File", true},
      {menu, "Save && E&xit", true},
      {menu, "&Fi&le", false},
      {menu, "File&", false},
      {two_numbers, "%d x %d dpi", true},
      {two_numbers, "100%% %5d/%-3d", true},
      {two_numbers, "%d x %s dpi", false},
      {two_numbers, "%d dpi", false},
      {two_numbers, "%d x %d x %d", false},
      {two_numbers, "%*d %d", false},
      {two_numbers, "%ld x %d", false},
      {two_numbers, "%999d x %-.999d", true},
      {two_numbers, "%1000d x %d", false},
      {two_numbers, "%d x %.1000d", false},
      {two_numbers, "%d x %1.2.3d", false},
      {no_arguments, "No printer.", true},
      {no_arguments, "50% done", false},
      {no_arguments, std::string(128, 'x'), false},
      {list, "A|B|", true},
      {list, "A|B", false},
      {list, "A||B|", false},
      {list, "A|B|C|", false},
      {list, "A|B|x", false},
      {tag, "TIFF", true},
      {tag, "Tiff", false},
      {filter, "TIFF (*.tif)|*.tif|All (*.*)|*.*||", true},
      {filter, "TIFF (*.tif)|*.tif|All (*.*)|*.*|", false},
      {filter, "TIFF (*.tif)|*.tif||", false},
      {filter, "TIFF (*.tif)|*.tif|All (*.*)|all files||", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShapeProblem(c.shape, c.text).empty(), c.usable) << c.shape.name << ": " << c.text;
  }
}

// The tests share the process-wide language table. Each Load replaces it whole, so whatever
// GetLangString or DefinedNumbers returns belongs to the latest Load.
class LanguageFiles : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Being a static local, the folder object lasts until the process ends and so outlives the
    // tests that use scratch_.
    static const test_support::TempFolder base;
    scratch_ = base.path();
    setenv("XDG_RUNTIME_DIR", scratch_.c_str(), 1);  // the loader's temporary copies land below it
  }

  // The whole table after loading one language from a folder.
  static std::vector<std::string> Load(const fs::path& folder, const char* setting) {
    // 16 caps how many characters of the setting are read; the longest, "Japanese", has 8. A load
    // that fails reports nothing and leaves only the fallback, so callers have to check the
    // content.
    LoadLanguageTableFrom(folder.c_str(), setting, 16);
    std::vector<std::string> table;
    // Copies each text, as the pointers lead into the table that the next Load overwrites; an
    // undefined number comes out as the fallback.
    for (int n = 0; n < kLanguageTextCount; ++n) table.emplace_back(GetLangString(n));
    return table;
  }

  // The numbers a loaded table defines: entries that are not the fallback.
  static std::set<int> DefinedNumbers() {
    std::set<int> numbers;
    for (int n = 1; n < kLanguageTextCount; ++n) {
      // Compares addresses, not characters: GetLangString returns entry 0 itself for an undefined
      // number. A file text that happened to read like the fallback would still count as defined.
      if (GetLangString(n) != GetLangString(0)) numbers.insert(n);
    }
    return numbers;
  }

  static fs::path scratch_;
};

fs::path LanguageFiles::scratch_;

TEST_F(LanguageFiles, EachDefinesExactlyTheTextsTheProgramUsesInTheirShapes) {
  std::set<int> used;
  for (const TextShape& shape : TextShapes()) used.insert(shape.id);

  for (const Language& language : kLanguages) {
    SCOPED_TRACE(language.file);
    ASSERT_TRUE(fs::exists(kShippedFolder / language.file));
    Load(kShippedFolder, language.setting);
    EXPECT_STREQ(GetLangString(0), kFallback) << "a file must not replace the fallback text";
    std::vector<int> missing, unused;
    const std::set<int> defined = DefinedNumbers();
    // Both sets are sorted, as set_difference requires. With used {1, 2, 3} and defined {2, 3, 4},
    // missing becomes {1} and unused {4}.
    std::set_difference(used.begin(), used.end(), defined.begin(), defined.end(),
                        std::back_inserter(missing));
    std::set_difference(defined.begin(), defined.end(), used.begin(), used.end(), std::back_inserter(unused));
    EXPECT_EQ(missing, std::vector<int>{}) << "texts the program asks for";
    EXPECT_EQ(unused, std::vector<int>{}) << "texts nobody asks for (a mistyped number?)";
    for (const TextShape& shape : TextShapes()) {
      const char* text = GetLangString(shape.id);
      if (text == GetLangString(0)) continue;  // reported above
      EXPECT_EQ(ShapeProblem(shape, text), "") << shape.name << " (" << shape.id << "): " << text;
    }
  }
}

TEST_F(LanguageFiles, SetEachNumberOnce) {
  // A later line with the same number silently replaces the earlier text.
  for (const Language& language : kLanguages) {
    SCOPED_TRACE(language.file);
    // Reads the source lines because the loaded table no longer shows that a number was set twice.
    std::ifstream source(kSourceFolder / language.file);
    ASSERT_TRUE(source);
    std::set<int> seen;
    std::string line;
    while (std::getline(source, line)) {
      if (line.size() < 4 || line[3] != ',') continue;
      // Conversion stops at the comma, so a line starting "012," gives 12.
      const int number = std::atoi(line.c_str());
      EXPECT_TRUE(seen.insert(number).second) << "number " << number << " stands twice";
    }
  }
}

// The key a menu text's '&' marks ("" without one), lower-cased.
std::string Mnemonic(std::string_view text) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    // Steps over both characters; otherwise the second '&' would be taken as a mark. "Save &&
    // E&xit" thus gives "x".
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    // A key may be several bytes long: end moves past the continuation bytes, so the whole UTF-8
    // character is compared.
    std::size_t end = i + 2;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    std::string key(text.substr(i + 1, end - i - 1));
    // Makes "&File" and "&format" clash on "f"; a multi-byte key keeps its case.
    if (key.size() == 1) key[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(key[0])));
    return key;
  }
  return "";
}

TEST_F(LanguageFiles, GiveEveryMenuEntryAKeyOfItsOwnWithinItsMenu) {
  // The menu bar and its popups as the main frame builds them.
  const std::vector<std::vector<int>> menus = {
      {kTextMenuFile, kTextMenuView, kTextMenuPage, kTextMenuSettings, kTextMenuHelp},
      {kTextMenuOpen, kTextMenuSaveAs, kTextMenuPrint, kTextMenuPrintFormat, kTextMenuPrintSetup,
       kTextMenuScannerSettings, kTextMenuScanPage, kTextMenuScanBatchToFile, kTextMenuScanPageOverride,
       kTextMenuScanBatchToPrint, kTextMenuCancelScan, kTextMenuSelectScanner, kTextMenuExit},
      {kTextMenuPrintActualSize, kTextMenuPrintFitPaper, kTextMenuPrintPixel},
      {kTextMenuToolbar, kTextMenuStatusBar, kTextMenuZoomIn, kTextMenuZoomOut, kTextMenuFitWindow,
       kTextMenuFitWidth, kTextMenuRotateLeft, kTextMenuRotateRight, kTextMenuPseudoGray, kTextMenuWindows,
       kTextMenuMicrReview},
      {kTextMenuNextPage, kTextMenuPrevPage},
      {kTextMenuTiffSettings, kTextMenuJpegSettings, kTextMenuMicrSettings},
      {kTextMenuAbout, kTextMenuHelp, kTextMenuImageInfo, kTextMenuScannerCommand},
  };
  for (const Language& language : kLanguages) {
    SCOPED_TRACE(language.file);
    const std::vector<std::string> table = Load(kShippedFolder, language.setting);
    for (const auto& menu : menus) {
      // Fresh for each menu, as keys need to differ only within one; kTextMenuHelp stands both in
      // the menu bar and in the last popup.
      std::set<std::string> keys;
      for (const int id : menu) {
        const std::string key = Mnemonic(table[id]);
        EXPECT_NE(key, "") << table[id] << " has no '&' key";
        // insert reports false for a key already present. An empty key was reported just before
        // and is let through.
        EXPECT_TRUE(key.empty() || keys.insert(key).second) << table[id] << ": key " << key << " taken";
      }
    }
  }
}

TEST_F(LanguageFiles, KeepTagsAndFilterPatternsOfEnglish) {
  // Tags are matched against file-type descriptions that are not translated,
  // and filter patterns select the files the program can read.
  const std::vector<std::string> english = Load(kShippedFolder, "English");
  // Returns the patterns alone, leaving descriptions free to differ: "TIFF (*.tif)|*.tif|All
  // (*.*)|*.*||" gives "*.tif" and "*.*". One closing bar is cut first, as in ShapeProblem.
  auto patterns = [](const std::string& filter) {
    std::vector<std::string> items, odd;
    SplitList(std::string_view(filter).substr(0, filter.size() - 1), items);
    for (std::size_t i = 1; i < items.size(); i += 2) odd.push_back(items[i]);
    return odd;
  };
  for (const Language& language : kLanguages) {
    SCOPED_TRACE(language.file);
    const std::vector<std::string> table = Load(kShippedFolder, language.setting);
    for (const TextShape& shape : TextShapes()) {
      if (shape.kind == TextKind::kUpperTag) {
        EXPECT_EQ(table[shape.id], english[shape.id]) << shape.name;
      }
      if (shape.kind == TextKind::kFilter) {
        EXPECT_EQ(patterns(table[shape.id]), patterns(english[shape.id])) << shape.name;
      }
    }
  }
}

// Takes one language through both branches of the loader: the shipped form is converted into a
// temporary file before parsing, the source is parsed directly, and the two tables must match
// entry by entry.
TEST_F(LanguageFiles, Utf16FileGivesTheTableOfItsUtf8Source) {
  std::ifstream shipped(kShippedFolder / "LumioJp.txt", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(shipped)), std::istreambuf_iterator<char>());
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE") << "shipped as UTF-16 little-endian with its mark";

  const std::vector<std::string> from_utf16 = Load(kShippedFolder, "Japanese");
  // Guards against comparing two empty tables: a failed conversion would leave no number defined.
  // It has to run before the next Load.
  EXPECT_EQ(DefinedNumbers().size(), TextShapes().size());

  const fs::path source_folder = scratch_ / "utf8";
  fs::create_directories(source_folder);
  // The copy keeps its name, because the loader derives the file name from the setting.
  fs::copy_file(kSourceFolder / "LumioJp.txt", source_folder / "LumioJp.txt",
                fs::copy_options::overwrite_existing);
  std::ifstream source(source_folder / "LumioJp.txt", std::ios::binary);
  char mark[2] = {};
  source.read(mark, 2);
  EXPECT_NE(std::string(mark, 2), "\xFF\xFE") << "the source is the UTF-8 form";

  const std::vector<std::string> from_utf8 = Load(source_folder, "Japanese");
  for (int n = 0; n < kLanguageTextCount; ++n) EXPECT_EQ(from_utf16[n], from_utf8[n]) << "entry " << n;
}

}  // namespace
