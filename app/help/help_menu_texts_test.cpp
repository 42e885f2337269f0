// The help file of each language describes the menu the program shows in that
// language: every command under the name the menu gives it, and nothing the
// menu leaves out. The menus are the program's own, built from the shipped
// language files with the switches the program starts with.
#include "app/frames/frame_switches.h"
#include "app/frames/main_menu.h"
#include "app/language/language_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include "testing/files.h"

namespace {

namespace fs = std::filesystem;

const fs::path kDataFolder = SCANDESK_BINARY_DIR "/share/scandesk";

// A menu text as the reader sees it: no key after the tab, no mnemonic
// ("&x", or "(&X)" after a Japanese text), no "..." of a command that opens
// a dialog.
std::string ShownName(std::string text) {
  if (const auto tab = text.find('\t'); tab != std::string::npos) text.erase(tab);
  if (const auto at = text.find("(&"); at != std::string::npos && at + 3 < text.size() && text[at + 3] == ')')
    text.erase(at, 4);
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    plain += text[i];
  }
  if (plain.size() >= 3 && plain.compare(plain.size() - 3, 3, "...") == 0) plain.erase(plain.size() - 3);
  while (!plain.empty() && plain.back() == ' ') plain.pop_back();
  return plain;
}

// Every item and popup name of a menu, as shown, with the popup's name.
void CollectNames(HMENU menu, const std::string& popup,
                  std::set<std::pair<std::string, std::string>>* names) {
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    char text[256] = {};
    if (GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION) <= 0)
      continue;  // separator
    const std::string name = ShownName(text);
    names->insert({popup, name});
    if (HMENU sub = GetSubMenu(menu, i)) CollectNames(sub, popup.empty() ? name : popup, names);
  }
}

std::set<std::pair<std::string, std::string>> MenuNames(const MainFrameSwitches& switches) {
  std::set<std::pair<std::string, std::string>> names;
  HMENU bar = BuildMainMenu(switches);
  if (!bar) return names;
  CollectNames(bar, "", &names);
  DestroyMenu(bar);
  return names;
}

// Line breaks and runs of blanks read as one blank, as the viewer flows text.
std::string Flowed(const std::string& text) {
  std::string out;
  for (char c : text) {
    const bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\t';
    if (blank && !out.empty() && out.back() == ' ') continue;
    out += blank ? ' ' : c;
  }
  return out;
}

struct Language {
  const char* setting;
  char help_letter;
};

TEST(HelpFiles, DescribeTheMenuTheProgramShowsInTheirLanguage) {
  const MainFrameSwitches shown_switches;  // as the program starts
  MainFrameSwitches every_switch;
  every_switch.m_bPanelCommand = every_switch.m_bOverrideScan = every_switch.m_bSelectScanner = 1;
  for (const Language& language :
       {Language{"English", 'E'}, Language{"Japanese", 'J'}, Language{"Spanish", 'S'},
        Language{"French", 'F'}, Language{"German", 'G'}, Language{"Italian", 'I'}, Language{"Chinese", 'C'},
        Language{"Korean", 'K'}}) {
    SCOPED_TRACE(language.setting);
    LoadLanguageTableFrom(kDataFolder.c_str(), language.setting, 32);
    const auto shown = MenuNames(shown_switches);
    const auto every = MenuNames(every_switch);
    ASSERT_GT(shown.size(), 30u) << "the menu was not built";
    const std::string help = Flowed(test_support::ReadFileText(
        kDataFolder / (std::string("ScandeskQX770k") + language.help_letter + ".hlp")));
    ASSERT_FALSE(help.empty());

    for (const auto& [popup, name] : shown) {
      // The window counts "1", "2", "4" are named with their submenu.
      if (name.size() == 1) continue;
      EXPECT_NE(help.find(name), std::string::npos) << "not described: " << popup << " > " << name;
      if (popup.empty()) {
        EXPECT_NE(help.find(name + " > "), std::string::npos) << "no command under the menu " << name;
      }
    }
    for (const auto& item : every) {
      if (shown.count(item)) continue;
      EXPECT_EQ(help.find(item.second), std::string::npos)
          << "the menu hides it: " << item.first << " > " << item.second;
    }
  }
  LoadLanguageTableFrom(kDataFolder.c_str(), "English", 16);
}

}  // namespace
