// The main frame's parts that stand alone: where page windows go, the stored
// window position, the run-time menu bar, the toolbars and their tooltips.
#include "app/frames/main_menu.h"
#include "app/frames/page_windows.h"
#include "app/frames/tooltip_texts.h"
#include "app/frames/window_position.h"
#include "app/language/language_table.h"
#include "app/language/text_ids.h"
#include "app/res/program_resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

struct RectCase {
  int count, index, right, bottom;
  RECT expected;  // x, y, x + width, y + height
};

TEST(PageWindowRect, TilesOneTwoOrFourWindows) {
  // The odd area, 801 by 601, shows where the spare pixel goes: halves are cut to 400 and 300, and
  // the right and bottom windows take the remainder. Two windows lie one above the other. An index
  // past the last place uses the last one, so index 7 of 4 lands where index 3 does.
  for (const RectCase& c : {
           RectCase{1, 0, 801, 601, {0, 0, 801, 601}},
           RectCase{1, 3, 801, 601, {0, 0, 801, 601}},
           RectCase{2, 0, 801, 601, {0, 0, 801, 300}},
           RectCase{2, 1, 801, 601, {0, 300, 801, 601}},
           RectCase{2, 3, 801, 601, {0, 300, 801, 601}},
           RectCase{4, 0, 801, 601, {0, 0, 400, 300}},
           RectCase{4, 1, 801, 601, {400, 0, 801, 300}},  // 401 by 300
           RectCase{4, 2, 801, 601, {0, 300, 400, 601}},
           RectCase{4, 3, 801, 601, {400, 300, 801, 601}},  // 401 by 301
           RectCase{4, 7, 801, 601, {400, 300, 801, 601}},
           RectCase{4, 0, 0, 0, {0, 0, 0, 0}},
       }) {
    // Starts at -1 so that the all-zero result for an empty area proves that the rectangle was
    // written.
    RECT place{-1, -1, -1, -1};
    ASSERT_TRUE(PageWindowRect(c.count, c.index, c.right, c.bottom, &place)) << c.count << "/" << c.index;
    EXPECT_EQ(place.left, c.expected.left) << c.count << "/" << c.index;
    EXPECT_EQ(place.top, c.expected.top) << c.count << "/" << c.index;
    EXPECT_EQ(place.right, c.expected.right) << c.count << "/" << c.index;
    EXPECT_EQ(place.bottom, c.expected.bottom) << c.count << "/" << c.index;
  }
  RECT untouched{1, 2, 3, 4};
  // Only 1, 2 and 4 windows have a layout. Other counts return false and must leave the caller's
  // rectangle alone.
  for (int count : {0, 3, 5, -1}) {
    EXPECT_FALSE(PageWindowRect(count, 0, 801, 601, &untouched)) << count;
    EXPECT_EQ(untouched.left, 1);
  }
}

TEST(WindowPosition, TenNumbersRoundTrip) {
  WINDOWPLACEMENT p{};
  p.length = sizeof p;
  p.flags = WPF_RESTORETOMAXIMIZED;
  p.showCmd = SW_SHOWMAXIMIZED;
  p.ptMinPosition = POINT{-1, -1};
  p.ptMaxPosition = POINT{-8, -30};
  p.rcNormalPosition = RECT{22, 33, 822, 633};
  const std::string text = FormatWindowPosition(p);
  // The order is flags, show command, minimised point, maximised point, then the normal rectangle.
  // WPF_RESTORETOMAXIMIZED is 2 and SW_SHOWMAXIMIZED is 3.
  EXPECT_EQ(text, "2,3,-1,-1,-8,-30,22,33,822,633");
  WINDOWPLACEMENT back{};
  ASSERT_TRUE(ParseWindowPosition(text.c_str(), &back));
  // The length is not among the ten numbers, so parsing has to fill it in; Windows expects it set
  // when the placement is used.
  EXPECT_EQ(back.length, sizeof(WINDOWPLACEMENT));
  EXPECT_EQ(FormatWindowPosition(back), text);
}

TEST(WindowPosition, AnythingButTenNumbersIsRefused) {
  WINDOWPLACEMENT p{};
  // Covers no text, nine numbers, a tenth field that is no number, plain words and the wrong
  // separator.
  for (const char* text : {"", "0,1,-1,-1,-1,-1,10,20,30", "0,1,-1,-1,-1,-1,10,20,30,x", "garbage",
                           "0;1;-1;-1;-1;-1;10;20;30;40"})
    EXPECT_FALSE(ParseWindowPosition(text, &p)) << text;
  EXPECT_FALSE(ParseWindowPosition(nullptr, &p));
}

// The menu as text: popups flush left, their items indented, submenus
// marked with '>', separators as "--".
void Dump(HMENU menu, int depth, std::string* out) {
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    char text[256] = {};
    GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
    out->append(static_cast<std::size_t>(depth) * 2, ' ');
    // Submenus must be recognised before the state is tested. For a popup, GetMenuState puts the
    // item count in the high byte, so one with 8 to 15 items would have the MF_SEPARATOR bit
    // (0x800) set and be taken for a separator.
    if (HMENU sub = GetSubMenu(menu, i)) {
      *out += "> " + std::string(text) + "\n";
      Dump(sub, depth + 1, out);
    } else if (state & MF_SEPARATOR) {
      *out += "--\n";
    } else {
      *out += std::to_string(GetMenuItemID(menu, i)) + " " + text + "\n";
    }
  }
}

std::string T(int number) {
  return GetLangString(number);
}

// Builds one line in the form Dump writes: Item(57601, 2) is two spaces, the command number, a
// space, text 2 and a line end. Depth 2 is for items of a popup inside a popup.
std::string Item(int command, int text, int depth = 1) {
  return std::string(static_cast<std::size_t>(depth) * 2, ' ') + std::to_string(command) + " " + T(text) +
         "\n";
}

// The menu bar with the program's switches (panel command on, override scan
// and scanner selection off), texts from the English file.
std::string ExpectedMenu(bool override_scan, bool select_scanner, bool panel_command) {
  std::string m = "> " + T(1) + "\n" + Item(57601, 2) + Item(32776, 3) + "  --\n" + Item(57607, 4) + "  > " +
                  T(5) + "\n" + Item(32791, 6, 2) + Item(32792, 7, 2) + Item(32793, 27, 2) + Item(57606, 8) +
                  "  --\n" + Item(32784, 9) + Item(32775, 10) + Item(32788, 11);
  // An optional item appears at its fixed place within the popup, so the order of these steps is
  // part of what is compared.
  if (override_scan) m += Item(32816, 910);
  m += Item(32790, 12) + Item(32794, 46);
  if (select_scanner) m += Item(32787, 13);
  m += "  --\n" + Item(57665, 14);
  // The items 32798 to 32800 carry the plain texts 1, 2 and 4, which do not come from the language
  // table.
  m += "> " + T(15) + "\n" + Item(59392, 16) + Item(59393, 17) + Item(32782, 18) + Item(32783, 19) +
       Item(32781, 20) + Item(32780, 21) + Item(32786, 28) + Item(32785, 29) + Item(32795, 67) + "  > " +
       T(71) + "\n    32798 1\n    32799 2\n    32800 4\n" + Item(32804, 350);
  m += "> " + T(22) + "\n" + Item(32777, 23) + Item(32778, 24);
  m += "> " + T(72) + "\n" + Item(32802, 73) + Item(32803, 75) + Item(32805, 336);
  m += "> " + T(25) + "\n" + Item(57664, 26) + Item(32807, 25) + Item(32806, 343);
  if (panel_command) m += Item(32812, 835);
  return m;
}

class WithEnglishTexts : public ::testing::Test {
 protected:
  void SetUp() override { LoadLanguageTableFrom(SCANDESK_BINARY_DIR "/share/scandesk", "English", 16); }
};

TEST_F(WithEnglishTexts, MenuBarHoldsTheItemsTheSwitchesAllow) {
  // The expected menu is built from the language table as well, so without this check a table that
  // failed to load could leave both sides equally blank and the comparison would prove little.
  ASSERT_EQ(T(1), "&File");  // the shipped English file is loaded
  // The fields are panel command, override scan and select scanner, in that order. The two
  // settings are opposites, so each switch is seen both on and off.
  for (const MainFrameSwitches& s : {MainFrameSwitches{1, 0, 0}, MainFrameSwitches{0, 1, 1}}) {
    HMENU bar = BuildMainMenu(s);
    ASSERT_NE(bar, nullptr);
    std::string dump;
    Dump(bar, 0, &dump);
    EXPECT_EQ(dump, ExpectedMenu(s.m_bOverrideScan, s.m_bSelectScanner, s.m_bPanelCommand));
    // The bar belongs to no window, so nothing else frees it. DestroyMenu takes its submenus
    // along.
    DestroyMenu(bar);
  }
}

TEST(Toolbars, ButtonListsAreTheMainOneWithAndWithoutItsOptionalButtons) {
  const std::vector<UINT> main(kToolbarMainButtons, std::end(kToolbarMainButtons));
  EXPECT_EQ(main, (std::vector<UINT>{57601, 32776, 57607, 0,     32780, 32781, 32782, 32783, 32786, 32785, 0,
                                     32778, 32777, 0,     32784, 0,     32788, 32775, 0,     32812, 32807}));
  // The other two lists are derived from the main one, so each may differ only by its optional
  // button: 32812 is left out here with the separators unchanged, and 32816 is put in directly
  // after 32775 below.
  std::vector<UINT> no_panel = main;
  std::erase(no_panel, 32812u);
  EXPECT_EQ(std::vector<UINT>(kToolbarNoPanelButtons, std::end(kToolbarNoPanelButtons)), no_panel);
  std::vector<UINT> with_override = main;
  with_override.insert(std::find(with_override.begin(), with_override.end(), 32775u) + 1, 32816u);
  EXPECT_EQ(std::vector<UINT>(kToolbarOverrideButtons, std::end(kToolbarOverrideButtons)), with_override);

  // The three toolbar numbers must give lists of 21, 20 and 22 entries, separators included. An
  // unknown number gives an empty list.
  EXPECT_EQ(ToolbarButtons(128).size(), main.size());
  EXPECT_EQ(ToolbarButtons(129).size(), no_panel.size());
  EXPECT_EQ(ToolbarButtons(157).size(), with_override.size());
  EXPECT_TRUE(ToolbarButtons(130).empty());
  EXPECT_EQ(std::vector<UINT>(kStatusIndicators, std::end(kStatusIndicators)),
            (std::vector<UINT>{ID_SEPARATOR, ID_INDICATOR_KANA, ID_INDICATOR_CAPS, ID_INDICATOR_NUM,
                               ID_INDICATOR_SCRL}));
}

TEST(Toolbars, EveryButtonHasItsTooltipText) {
  struct Tip {
    UINT command;
    int text;
  };
  // Several buttons reuse their menu item's text, such as 32780 with text 21. Others have a
  // tooltip text of their own: 57601 is text 2 in the menu but 364 here.
  for (const Tip& t :
       {Tip{57601, 364}, Tip{32776, 365}, Tip{57607, 389}, Tip{32780, 21}, Tip{32778, 24}, Tip{32807, 25},
        Tip{32781, 20}, Tip{32782, 18}, Tip{32783, 19}, Tip{32786, 28}, Tip{32785, 29}, Tip{32816, 911},
        Tip{32777, 23}, Tip{32784, 366}, Tip{32788, 368}, Tip{32775, 367}, Tip{32812, 834}})
    EXPECT_EQ(ToolTipTextNumber(t.command), t.text) << t.command;
  // This list is the main one plus the override button, so it covers the buttons of all three
  // toolbars. Zeros are separators and have no text.
  for (UINT id : kToolbarOverrideButtons) {
    if (id != 0) {
      EXPECT_NE(ToolTipTextNumber(id), 0) << id;
    }
  }
  // 32787, 32790 and 57665 are menu commands without a toolbar button, so they get 0, as do the
  // separator and an unknown command.
  for (UINT id : {0u, 32787u, 32790u, 57665u, 65535u}) EXPECT_EQ(ToolTipTextNumber(id), 0) << id;
}

class ToolTipRequests : public ::testing::Test {
 protected:
  // A language whose text 364 is `text`.
  void Language(const std::string& text) {
    // ctest runs each test as its own process, several at once: one folder per process.
    const std::filesystem::path folder =
        std::filesystem::path(::testing::TempDir()) / ("tooltip-lang-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before it is loaded. A further call in the same test overwrites it.
    std::ofstream(folder / "LumioUs.txt", std::ios::binary) << "364,\"" << text << "\"\n";
    LoadLanguageTableFrom(folder.c_str(), "English", 16);
    folder_ = folder;
  }
  void TearDown() override {
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }

 private:
  std::filesystem::path folder_;
};

TEST_F(ToolTipRequests, AnsiAndWideRequestsAreCutToTheirField) {
  // The field holds 80 characters including the terminator: 79 is the longest text that fits whole
  // and 80 the shortest that is cut.
  for (const std::size_t length : {std::size_t{5}, std::size_t{79}, std::size_t{80}, std::size_t{200}}) {
    SCOPED_TRACE(length);
    const std::string text(length, 'T');
    Language(text);
    const std::string kept = text.substr(0, std::min<std::size_t>(length, 79));

    NMTTDISPINFOA ansi{};
    // Filled with x beforehand, so a missing terminator after a short text would show up as extra
    // characters.
    std::fill(std::begin(ansi.szText), std::end(ansi.szText), 'x');
    ansi.hdr.code = TTN_NEEDTEXTA;
    ansi.hdr.idFrom = 57601;
    ASSERT_TRUE(AnswerToolTipRequest(&ansi.hdr));
    EXPECT_EQ(std::string(ansi.szText), kept);

    NMTTDISPINFOW wide{};
    std::fill(std::begin(wide.szText), std::end(wide.szText), WCHAR{'x'});
    wide.hdr.code = TTN_NEEDTEXTW;
    wide.hdr.idFrom = 57601;
    ASSERT_TRUE(AnswerToolTipRequest(&wide.hdr));
    std::string narrowed;
    // Stops at the end of the field even without a terminator. The check of the last element below
    // then makes sure that a text filling the field is still terminated.
    for (WCHAR c : wide.szText) {
      if (c == 0) break;
      narrowed += static_cast<char>(c);
    }
    EXPECT_EQ(narrowed, kept);
    if (length >= 79) {
      EXPECT_EQ(wide.szText[79], 0);
    }
  }
}

TEST_F(ToolTipRequests, OtherToolsAndRequestsAreLeftUnanswered) {
  Language("Open");
  NMTTDISPINFOA request{};
  request.hdr.code = TTN_NEEDTEXTA;
  request.hdr.idFrom = 32790;  // no toolbar button
  EXPECT_FALSE(AnswerToolTipRequest(&request.hdr));
  EXPECT_EQ(request.szText[0], '\0');
  // The command is now one that has a text, so the notification code alone is the reason for the
  // refusal.
  request.hdr.idFrom = 57601;
  request.hdr.code = TTN_SHOW;
  EXPECT_FALSE(AnswerToolTipRequest(&request.hdr));
  EXPECT_FALSE(AnswerToolTipRequest(nullptr));
}

}  // namespace
