/*
 * Follows the Help command from a locale identifier to a help window or an error box, and checks
 * the shipped help files themselves. The first tests need no running program: they map locales to
 * names and suffixes, and read the help files from the build's data folder. The fixture tests set
 * the thread locale, start the program, send the menu command to its frame and then compare what
 * the help library logged, how many help windows are open and which message boxes appeared. The
 * thread locale, the library handle and the library's log outlive a single test, so they are
 * restored or cleared around it.
 */
#include "app/application/help_library.h"
#include "app/help/help_file.h"
#include "app/help/ui_language.h"
#include "app/res/command_ids.h"
#include "app/testing/running_program.h"

#include "image/files/file_access.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include "testing/files.h"

namespace {

namespace fs = std::filesystem;

// Restores the thread locale the test found.
class LocaleScope {
 public:
  // The member initialiser reads the old locale before the body sets the new one; the other way
  // round the destructor would restore the test's own locale.
  explicit LocaleScope(LCID locale) : saved_(GetThreadLocale()) { SetThreadLocale(locale); }
  ~LocaleScope() { SetThreadLocale(saved_); }

 private:
  LCID saved_;
};

// Region and primary language both matter to the lookup: 0x0C0C gives the identifier "0c0c", which
// contains the French part "c0c", while 0x1007 gives "1007", which contains the German "007".
// English has no entry in the table and is reached as the fallback.
TEST(UiLanguage, LocaleIdentifiersChooseTheHelpLetter) {
  struct Case {
    LCID locale;
    const char* name;
    const char* suffix;
  };
  for (const Case& c :
       {Case{0x0C0C, "French", "F.hlp"}, Case{0x040C, "French", "F.hlp"}, Case{0x0409, "English", "E.hlp"},
        Case{0x0809, "English", "E.hlp"}, Case{0x0410, "Italian", "I.hlp"}, Case{0x0810, "Italian", "I.hlp"},
        Case{0x1007, "German", "G.hlp"}, Case{0x0407, "German", "G.hlp"}, Case{0x0411, "Japanese", "J.hlp"},
        Case{0x0C0A, "Spanish", "S.hlp"}, Case{0x0413, "Dutch", "D.hlp"}, Case{0x0804, "Chinese", "C.hlp"},
        Case{0x0412, "Korean", "K.hlp"}}) {
    // A scope for each case, so that every case starts again from the locale the test found.
    LocaleScope scope(c.locale);
    EXPECT_STREQ(GetUILanguageName(), c.name) << std::hex << c.locale;
    EXPECT_STREQ(HelpFileSuffix(GetUILanguageName()), c.suffix) << std::hex << c.locale;
  }
  // An unknown name and a null name both end at the English suffix.
  EXPECT_STREQ(HelpFileSuffix("Klingon"), "E.hlp");
  EXPECT_STREQ(HelpFileSuffix(nullptr), "E.hlp");
}

// Well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsUtf8(const std::string& text) {
  // The step is missing from the loop head because a character takes one to four bytes; each
  // accepted character moves i on by its own length.
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    int extra = 0;
    unsigned value = 0;
    // The lead byte's high bits give the number of continuation bytes, and its remaining low bits
    // start the value. A continuation byte in lead position (0x80 to 0xBF) fits no branch and is
    // refused.
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1, value = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2, value = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3, value = c & 0x07;
    } else {
      return false;
    }
    // The last byte needed is at i + extra. In "cut \xE3\x83" the lead byte is at 4 and wants two
    // more, but 4 + 2 equals the size 6, so the text is cut off.
    if (i + extra >= text.size()) return false;
    for (int k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits below those already read.
      value = (value << 6) | (next & 0x3F);
    }
    // The smallest value that needs this many extra bytes, indexed by `extra`; anything below has
    // a shorter form. C0 AF decodes to 0x2F, which is under 0x80, and ED A0 80 decodes to 0xD800,
    // the first surrogate.
    static constexpr unsigned kSmallest[] = {0, 0x80, 0x800, 0x10000};
    if (value < kSmallest[extra] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

// Shows that the checker can fail, since the shipped files only exercise its true result. In the
// Latin-1 case E9 looks like the start of a three-byte character, and the "t" after it is no
// continuation byte.
TEST(HelpFiles, Utf8CheckCatchesBrokenText) {
  EXPECT_TRUE(IsUtf8("plain \xC3\xA9t\xC3\xA9 \xE3\x83\x98\xE3\x83\xAB\xE3\x83\x97"));
  EXPECT_FALSE(IsUtf8("cut \xE3\x83"));
  EXPECT_FALSE(IsUtf8("latin-1 \xE9t\xE9"));
  EXPECT_FALSE(IsUtf8("overlong \xC0\xAF"));
  EXPECT_FALSE(IsUtf8("surrogate \xED\xA0\x80"));
}

// Counts the lines whose first character is '#'; a '#' after a blank or further along the line
// does not count.
int HeadingCount(const std::string& text) {
  std::istringstream lines(text);
  int headings = 0;
  for (std::string line; std::getline(lines, line);) headings += !line.empty() && line[0] == '#';
  return headings;
}

// The heading count stands for the structure of the guide: a translation that lost or gained a
// section differs from the English number. The comparison with the English text catches a file
// that was copied but not translated.
TEST(HelpFiles, EveryShippedFileIsATranslationOfTheEnglishGuide) {
  const fs::path data = fs::path(SCANDESK_BINARY_DIR) / "share" / "scandesk";
  const std::string english = test_support::ReadFileText(data / "ScandeskQX770kE.hlp");
  ASSERT_FALSE(english.empty());
  const int headings = HeadingCount(english);
  EXPECT_GE(headings, 8);
  for (const char* topic : {"How batches name files", "MICR Review", "config.ini", "Scanner Command"})
    EXPECT_NE(english.find(topic), std::string::npos) << topic;
  // Every language that has a language file has its help file.
  for (char letter : std::string("EJSFGICK")) {
    const fs::path path = data / (std::string("ScandeskQX770k") + letter + ".hlp");
    const std::string text = test_support::ReadFileText(path);
    ASSERT_FALSE(text.empty()) << path;
    EXPECT_TRUE(IsUtf8(text)) << path;
    EXPECT_EQ(HeadingCount(text), headings) << path;
    if (letter != 'E') {
      EXPECT_NE(text, english) << path;
    }
  }
}

// The calls the stand-in help library has had, one a line.
std::string HelpLibraryLog() {
  // Takes a handle of its own and gives it back below, so reading the log does not depend on
  // HelpLibraryHandle, which is null in some tests.
  HMODULE library = LoadSharedLibrary("velhelp.dll");
  if (!library) return "(no help library)";
  std::string log;
  if (auto read = reinterpret_cast<int (*)(char*, int)>(GetProcAddress(library, "VelTestCallLog"))) {
    // The first call, without a buffer, yields the length; one more byte makes room for the
    // closing zero, which pop_back then removes from the string.
    log.resize(static_cast<std::size_t>(read(nullptr, 0)) + 1);
    read(log.data(), static_cast<int>(log.size()));
    log.pop_back();
  }
  FreeLibrary(library);
  return log;
}

// Returns void because ASSERT_NE needs that; a failed assertion leaves only this function, not the
// caller.
void ClearHelpLibraryLog() {
  HMODULE library = LoadSharedLibrary("velhelp.dll");
  ASSERT_NE(library, nullptr);
  if (auto clear = reinterpret_cast<void (*)()>(GetProcAddress(library, "VelTestClearLog"))) clear();
  FreeLibrary(library);
}

// Adds the help library's state to the running program: an empty log before each test, and no open
// viewer or library handle after it.
class HelpCommand : public app_testing::RunningProgram {
 protected:
  void SetUp() override {
    RunningProgram::SetUp();
    ClearHelpLibraryLog();
  }
  void TearDown() override {
    // Closes the system viewer while the main window that owns the request still exists; the base
    // class is torn down last.
    WinHelpA(MainWindow(), nullptr, HELP_QUIT, 0);
    FreeHelpLibrary(HelpLibraryHandle);
    // OnHelp chooses its path by this global, so a handle left here would send the next test to a
    // freed library.
    HelpLibraryHandle = nullptr;
    RunningProgram::TearDown();
  }
  // Null until Start has made the frame.
  HWND MainWindow() const { return frame_ ? frame_->GetSafeHwnd() : nullptr; }
  std::string Expected(const char* letter) const {
    return (fs::path(SCANDESK_BINARY_DIR) / "share" / "scandesk" /
            (std::string("ScandeskQX770k") + letter + ".hlp"))
        .string();
  }
  // Writes the handle as the log does, so that the expected line can be compared as plain text.
  static std::string Pointer(HWND hwnd) {
    char text[32];
    std::snprintf(text, sizeof text, "%p", static_cast<void*>(hwnd));
    return text;
  }
};

// The test loads the library itself after Start. OnHelp sets the display mode before it asks for
// the file, hence the order of the two log lines; the 3 is HELP_CONTENTS.
TEST_F(HelpCommand, TheHelpLibraryShowsTheFileOfTheUsersLanguage) {
  LocaleScope english(0x0409);
  Start();
  HelpLibraryHandle = LoadHelpLibrary();
  ASSERT_NE(HelpLibraryHandle, nullptr);
  EXPECT_EQ(HelpFilePath(), Expected("E"));

  frame_->SendMessage(WM_COMMAND, ID_SHOW_HELP, 0);
  EXPECT_EQ(HelpLibraryLog(),
            "VelSetMode(1)\nVelHelpA(" + Pointer(MainWindow()) + ", " + Expected("E") + ", 3, 0)\n");
  EXPECT_EQ(winplat::OpenHelpWindowCount(), 1u);
  EXPECT_TRUE(op_.Shown().empty());
}

// With a null handle OnHelp goes to WinHelpA, but SetHelpMode loads the library by itself, so the
// mode call is still logged.
TEST_F(HelpCommand, WithoutTheHelpLibraryTheSystemViewerShowsIt) {
  LocaleScope german(0x1007);
  Start();
  ASSERT_EQ(HelpLibraryHandle, nullptr);
  frame_->SendMessage(WM_COMMAND, ID_SHOW_HELP, 0);
  // Only the display mode reached the library; the window is the viewer's.
  EXPECT_EQ(HelpLibraryLog(), "VelSetMode(1)\n");
  ASSERT_EQ(winplat::OpenHelpWindowCount(), 1u);
  EXPECT_TRUE(op_.Shown().empty());
  WinHelpA(MainWindow(), nullptr, HELP_QUIT, 0);
  EXPECT_EQ(winplat::OpenHelpWindowCount(), 0u);
}

// Runs the command once through the library and once through the system viewer; both must report
// the full path in a box owned by the main window and open no help window.
TEST_F(HelpCommand, AMissingHelpFileIsReported) {
  LocaleScope dutch(0x0413);  // no Dutch help file is shipped
  Start();
  op_.AnswerMessageBox("ScandeskQX770kD.hlp", IDOK);
  for (bool with_library : {true, false}) {
    HelpLibraryHandle = with_library ? LoadHelpLibrary() : nullptr;
    frame_->SendMessage(WM_COMMAND, ID_SHOW_HELP, 0);
    FreeHelpLibrary(HelpLibraryHandle);
    HelpLibraryHandle = nullptr;
  }
  const auto shown = op_.Shown();
  ASSERT_EQ(shown.size(), 2u);
  for (const auto& box : shown) {
    EXPECT_TRUE(box.is_message_box);
    EXPECT_NE(box.text.find(Expected("D")), std::string::npos) << box.text;
    EXPECT_EQ(box.owner, MainWindow());
  }
  EXPECT_EQ(winplat::OpenHelpWindowCount(), 0u);
}

}  // namespace
