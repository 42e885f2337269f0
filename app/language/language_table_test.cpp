/*
 * Writes small language files into a temporary folder, loads them and compares what GetLangString
 * gives with the expected text. A load reads the file as it stands at that moment, so a test
 * writes first and loads second. The loaded table does not belong to the fixture and outlasts a
 * test, so each fixture test loads for itself. The last test needs no file: it sets the thread
 * locale and checks which file name is chosen.
 */
#include "app/language/language_table.h"

#include <windows.h>

#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class LanguageTable : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Static, so that the object outlives this function: root_ and the environment variable go on
    // naming its path in every test.
    static const test_support::TempFolder base;
    root_ = base.path();
    setenv("XDG_RUNTIME_DIR", root_.c_str(), 1);  // the temporary folder lives below it
    fs::create_directories(root_ / "program");
  }

  void Write(const std::string& name, const std::string& bytes) {
    // The unnamed stream closes at the end of the statement, so the bytes are written before a
    // following Load. Binary mode keeps "\n" and "\r\n" as the test spells them.
    std::ofstream(root_ / "program" / name, std::ios::binary) << bytes;
  }
  void Load(const char* setting) { LoadLanguageTableFrom((root_ / "program").c_str(), setting, 16); }
  int LeftoverLm3Files() {
    char folder[MAX_PATH];
    GetTempPathA(sizeof folder, folder);
    // Only names that begin with "Lm3" count, as rfind from position 0 can match nowhere else.
    // Other files may lie in the folder, so callers compare a count before with one after.
    int n = 0;
    for (const auto& e : fs::directory_iterator(folder))
      n += e.path().filename().string().rfind("Lm3", 0) == 0;
    return n;
  }
  void TearDown() override {
    for (const auto& e : fs::directory_iterator(root_ / "program")) fs::remove(e.path());
  }

  static fs::path root_;
};

fs::path LanguageTable::root_;

TEST_F(LanguageTable, MissingFileLeavesOnlyTheFallback) {
  Load("English");
  EXPECT_STREQ(GetLangString(5), "Undefined string!!!");
  EXPECT_STREQ(GetLangString(0), "Undefined string!!!");
  EXPECT_STREQ(GetLangString(1025), "ID too large");
  EXPECT_STREQ(GetLangString(-1), "ID too large");
  EXPECT_STREQ(GetLangString(1024), "Undefined string!!!");
}

// Entry 12 ends at the \t escape, and the later "12," line does not replace it. "1000," must not
// set entry 100 either. The last of two lines for number 7 wins, and a line without quotes is kept
// whole, its number and line feed included.
TEST_F(LanguageTable, LineGrammar) {
  Write("LumioUs.txt",
        "Header line, ignored\n"
        "012,\"Word\\tKeyName\"\r\n"
        "013,\"two\\nwords\"\n"
        "12,\"two-digit number: fourth character is not a comma\"\n"
        "1000,\"too many digits\"\n"
        "  7,\"first\"\n"
        "007,\"second\"\n"
        "020,\"no closing quote\n"
        "021,no quotes at all\n"
        "022,\"back\\slash stays\" trailing\n"
        "-01,\"negative\"\n");
  Load("English");
  EXPECT_STREQ(GetLangString(12), "Word");
  EXPECT_STREQ(GetLangString(13), "two\r\nwords");
  EXPECT_STREQ(GetLangString(7), "second");
  EXPECT_STREQ(GetLangString(20), "no closing quote\n");
  EXPECT_STREQ(GetLangString(21), "021,no quotes at all\n");
  EXPECT_STREQ(GetLangString(22), "back\\slash stays");
  EXPECT_STREQ(GetLangString(100), "Undefined string!!!");
}

TEST_F(LanguageTable, EntryZeroCanBeReplaced) {
  Write("LumioUs.txt", "000,\"(missing)\"\n005,\"\"\n");
  Load("English");
  EXPECT_STREQ(GetLangString(0), "(missing)");
  EXPECT_STREQ(GetLangString(5), "(missing)") << "an empty entry gives entry 0";
}

TEST_F(LanguageTable, LongLineIsJudgedWhole) {
  // 2000 characters: read in pieces, the piece starting at 1023 would look like
  // "077,..." and set a spurious entry.
  std::string line = "001,\"" + std::string(1018, 'x') + "077,\"spurious\"" + std::string(950, 'y') + "\"\n";
  // The prefix 001," is 5 characters, so with 1018 x's the "077," starts at offset 1023. Text 1
  // ends at the next quote, after 1018 + 4 = 1022 bytes, and just fits; text 2 has 1500 and is
  // cut.
  line += "002,\"" + std::string(1500, 'z') + "\"\n";
  Write("LumioUs.txt", line);
  Load("English");
  EXPECT_STREQ(GetLangString(77), "Undefined string!!!");
  EXPECT_EQ(std::string(GetLangString(1)), std::string(1018, 'x') + "077,");
  EXPECT_EQ(std::string(GetLangString(2)), std::string(1023, 'z')) << "kept to 1023 bytes";
}

TEST_F(LanguageTable, Utf16FileEqualsItsUtf8Twin) {
  const std::u16string text = u"001,\"Fichier\"\r\n002,\"\u65e5\u672c\u8a9e \u00e9t\u00e9\"\r\n";
  std::string utf16 = "\xFF\xFE";
  for (char16_t c : text) {
    // Low byte first: U+65E5 becomes E5 65.
    utf16 += static_cast<char>(c & 0xFF);
    utf16 += static_cast<char>(c >> 8);
  }
  Write("LumioFr.txt", utf16);
  const int before = LeftoverLm3Files();
  Load("French");
  // Copied into strings, so the comparison below does not depend on what the second load does to
  // the table.
  const std::string one = GetLangString(1), two = GetLangString(2);
  EXPECT_EQ(LeftoverLm3Files(), before) << "the converted copy must be removed";

  Write("LumioFr.txt", "001,\"Fichier\"\n002,\"\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e \xc3\xa9t\xc3\xa9\"\n");
  Load("French");
  EXPECT_EQ(one, GetLangString(1));
  EXPECT_EQ(two, GetLangString(2));
}

TEST_F(LanguageTable, Utf16FileWithoutTextLeavesOnlyTheFallback) {
  // The second case is the mark and half a unit. Its literal is split because "\xFE0" would read
  // the 0 as another hex digit.
  for (const std::string& bytes : {std::string("\xFF\xFE"), std::string("\xFF\xFE"
                                                                        "0")}) {
    Write("LumioUs.txt", bytes);
    Load("English");
    EXPECT_STREQ(GetLangString(0), "Undefined string!!!");
    EXPECT_STREQ(GetLangString(1), "Undefined string!!!");
  }
}

// A known name wins over the locale: "German" gives LumioGe.txt under 0x0409. Names are
// case-sensitive, and an unknown one gives LumioUs.txt without asking the locale, as "german"
// under 0x0407 shows.
TEST(LanguageChoice, SettingAndThreadLocale) {
  struct Case {
    const char* setting;
    LCID locale;
    const char* file;
  } cases[] = {
      {"none", 0x0c0a, "LumioSp.txt"},   {"none", 0x0404, "LumioUs.txt"},
      {"none", 0x0804, "LumioCh.txt"},   {"none", 0x0411, "LumioJp.txt"},
      {"none", 0x040c, "LumioFr.txt"},   {"none", 0x0407, "LumioGe.txt"},
      {"none", 0x0410, "LumioIt.txt"},   {"none", 0x0412, "LumioKr.txt"},
      {"none", 0x0409, "LumioUs.txt"},   {"german", 0x0407, "LumioUs.txt"},
      {"German", 0x0409, "LumioGe.txt"}, {"Klingon", 0x0409, "LumioUs.txt"},
  };
  for (const auto& c : cases) {
    SetThreadLocale(c.locale);
    EXPECT_STREQ(LanguageFileForSetting(c.setting, 16), c.file) << c.setting << " " << std::hex << c.locale;
  }
}

}  // namespace
