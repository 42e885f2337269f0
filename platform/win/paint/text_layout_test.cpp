// Laying texts out in lines: English and Korean break at spaces, Japanese
// and Chinese between characters but never before a closing mark or after
// an opening one, and nothing is ever cut inside a character.
#include "text_layout.h"

#include "../gdi/font.h"
#include "../gdi/gdi_test_util.h"

#include <win/classic_look.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using winplat::look::LayoutText;
using winplat::look::TextLine;
using winplat::look::WidthOf;

// A memory DC in the interface font, where widths are measured.
class Layout : public ::testing::Test {
 protected:
  Layout() : canvas_(8, 8) { SelectObject(dc(), winplat::look::UiFont()); }
  HDC dc() const { return canvas_.dc(); }
  int Width(const std::string& text) const { return WidthOf(dc(), text); }
  std::vector<std::string> Wrapped(const std::string& text, int width) const {
    std::vector<std::string> lines;
    for (const TextLine& line : LayoutText(dc(), text, winplat::look::kTextWrap, width))
      lines.push_back(line.text);
    return lines;
  }

 private:
  gdi_test::Canvas canvas_;
};

// The texts of a language file kept in the source tree, as the program
// reads them: "\n" a line break, "\t" the end of the text. A file dialog's
// filter list, which is never drawn as one text, is left out.
std::vector<std::string> LanguageTexts(const std::string& file) {
  std::ifstream in(SCANDESK_SOURCE_DIR "/app/language/files/" + file);
  std::vector<std::string> texts;
  std::string row;
  while (std::getline(in, row)) {
    if (row.size() < 6 || row[3] != ',' || row[4] != '"' || row.back() != '"') continue;
    std::string text;
    for (std::size_t i = 5; i + 1 < row.size(); ++i) {
      if (row[i] == '\\' && i + 2 < row.size() && row[i + 1] == 'n') {
        text += '\n';
        ++i;
      } else if (row[i] == '\\' && i + 2 < row.size() && row[i + 1] == 't') {
        break;
      } else {
        text += row[i];
      }
    }
    if (text.find('|') == std::string::npos) texts.push_back(text);
  }
  return texts;
}

std::vector<std::string> Paragraphs(const std::string& text) {
  std::vector<std::string> paragraphs(1);
  for (char c : text) {
    if (c == '\n')
      paragraphs.emplace_back();
    else
      paragraphs.back() += c;
  }
  return paragraphs;
}

std::string WithoutSpaces(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != ' ') out += c;
  return out;
}

bool StartsWithAnyOf(const std::string& line, const std::vector<std::string>& marks) {
  for (const std::string& m : marks)
    if (line.compare(0, m.size(), m) == 0) return true;
  return false;
}

bool EndsWithAnyOf(const std::string& line, const std::vector<std::string>& marks) {
  for (const std::string& m : marks)
    if (line.size() >= m.size() && line.compare(line.size() - m.size(), m.size(), m) == 0) return true;
  return false;
}

const std::vector<std::string> kClosing = {"、", "。", "，", "．", "・", "：", "；", "！", "？", "）", "」",
                                           "』", "】", "〕", "〉", "》", "ー", "ぁ", "ぃ", "ぅ", "ぇ", "ぉ",
                                           "っ", "ゃ", "ゅ", "ょ", "ァ", "ィ", "ゥ", "ェ", "ォ", "ッ", "ャ",
                                           "ュ", "ョ", "］", "｝", ")",  ",",  ".",  ":",  ";",  "!",  "?"};
const std::vector<std::string> kOpening = {"（", "「", "『", "【", "〔", "〈", "《", "(", "["};

TEST_F(Layout, JapaneseAndChineseTextsWrapBetweenCharactersKeepingTheirMarksInPlace) {
  const int em = Width("国");
  for (const char* file : {"LumioJp.txt", "LumioCh.txt"}) {
    const std::vector<std::string> texts = LanguageTexts(file);
    ASSERT_GT(texts.size(), 100u) << file;
    for (const std::string& text : texts) {
      for (int width : {100, 160, 260}) {
        SCOPED_TRACE(std::string(file) + " at " + std::to_string(width) + ": " + text);
        std::vector<std::string> lines;
        for (const std::string& para : Paragraphs(text)) {
          const std::vector<std::string> wrapped = Wrapped(para, width);
          ASSERT_FALSE(wrapped.empty());
          std::string joined;
          for (std::size_t i = 0; i < wrapped.size(); ++i) {
            const std::string& line = wrapped[i];
            joined += line;
            EXPECT_LE(Width(line), width) << line;
            if (i > 0) {
              EXPECT_FALSE(StartsWithAnyOf(line, kClosing)) << line;
              EXPECT_FALSE(line.empty());
            }
            if (i + 1 < wrapped.size()) {
              EXPECT_FALSE(EndsWithAnyOf(line, kOpening)) << line;
              // Filled up to the last place it may break: no more than a
              // short word or a few characters kept together are carried over.
              EXPECT_GT(Width(line), width - 3 * em) << line;
            }
          }
          EXPECT_EQ(WithoutSpaces(joined), WithoutSpaces(para));
        }
      }
    }
  }
}

// Words separated by spaces (English, Korean) break at the spaces only, each
// line taking as many words as fit.
TEST_F(Layout, EnglishAndKoreanTextsBreakAtSpacesTakingAllTheWordsThatFit) {
  for (const char* file : {"LumioUs.txt", "LumioKr.txt"}) {
    for (const std::string& text : LanguageTexts(file)) {
      for (int width : {100, 160, 260}) {
        SCOPED_TRACE(std::string(file) + " at " + std::to_string(width) + ": " + text);
        for (const std::string& para : Paragraphs(text)) {
          const std::vector<std::string> wrapped = Wrapped(para, width);
          std::string joined;
          for (std::size_t i = 0; i < wrapped.size(); ++i) {
            const std::string& line = wrapped[i];
            joined += (i ? " " : "") + line;
            const bool one_word = line.find(' ') == std::string::npos;
            if (!one_word) {
              EXPECT_LE(Width(line), width) << line;
            }
            if (i + 1 < wrapped.size()) {
              const std::string& next = wrapped[i + 1];
              EXPECT_GT(Width(line + " " + next.substr(0, next.find(' '))), width) << line;
            }
          }
          EXPECT_EQ(joined, para);
        }
      }
    }
  }
}

TEST_F(Layout, LinesBreakWhereTheRulesAllow) {
  struct Case {
    const char* text;
    const char* width_of;  // the line's width is this text's
    std::vector<std::string> lines;
  } cases[] = {
      // A full stop is never carried to the next line's start alone.
      {"今日は晴れです。明日も晴れ。", "今日は晴れです", {"今日は晴れで", "す。明日も晴", "れ。"}},
      // An opening bracket goes down with what it opens.
      {"設定を「標準」に戻します", "設定を「", {"設定を", "「標準」", "に戻しま", "す"}},
      // Small kana and the lengthening bar stay with the character before.
      {"スキャナーを接続", "スキャナ", {"スキャ", "ナーを接", "続"}},
      {"（注意）保存されません", "保存され", {"（注意）", "保存され", "ません"}},
      {"请取出文档；出纸槽清空后将继续扫描。",
       "请取出文档",
       {"请取出文", "档；出纸槽", "清空后将继", "续扫描。"}},
      // A Latin word inside Japanese is moved whole.
      {"ファイルをTIFFで開く", "ファイルをTI", {"ファイルを", "TIFFで開く"}},
      // A name wider than the line stands alone; the rest wraps on.
      {"C:/Scans/Cheques/2026 を開けません", "を開けませ", {"C:/Scans/Cheques/2026", "を開けませ", "ん"}},
      // Chinese with Latin words set off by spaces.
      {"无法写入 MICR 日志或输出文件名。", "无法写入 MICR", {"无法写入 MICR", "日志或输出文", "件名。"}},
      // Korean breaks at its spaces, English as before.
      {"스캐너를 열 수 없습니다", "스캐너를 열 수", {"스캐너를 열 수", "없습니다"}},
      {"Paper jam near the feeder.", "Paper jam near", {"Paper jam near", "the feeder."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Wrapped(c.text, Width(c.width_of)), c.lines);
  }
}

// Whatever the bytes and the width, wrapping only drops the spaces it breaks
// at and never splits a character: the lines read as the same characters.
TEST_F(Layout, WrappingAnyBytesKeepsEveryCharacterWhole) {
  const std::vector<std::string> pieces = {"a",  "MICR", " ",    "国",   "。", "「",  "ー",
                                           "ッ", "\xE3", "\x83", "\xE9", "（", "） ", "한국"};
  std::mt19937 random(17);
  auto chars = [](const std::string& text) {
    std::u32string out;
    for (char32_t c : winplat::gdi::DecodeText(text.data(), static_cast<int>(text.size())))
      if (c != U' ') out += c;
    return out;
  };
  for (int round = 0; round < 400; ++round) {
    std::string text;
    const int count = 1 + static_cast<int>(random() % 40);
    for (int i = 0; i < count; ++i) text += pieces[random() % pieces.size()];
    const int width = static_cast<int>(random() % 120);
    SCOPED_TRACE(text + " at " + std::to_string(width));
    std::string joined;
    for (const std::string& line : Wrapped(text, width)) joined += line;
    EXPECT_EQ(chars(joined), chars(text));
  }
}

TEST_F(Layout, AnEllipsisCutsBetweenCharacters) {
  struct Case {
    const char* text;
    const char* width_of;
    const char* shown;
  } cases[] = {
      {"ファイルを保存できません", "ファイ...", "ファイ..."},
      {"ファイルを保存できません", "ファイ\xE3...", "ファイ..."},
      {"文件", "文件", "文件"},
      {"扫描", "..", "..."},
      // Bytes that are not UTF-8 are characters of their own.
      {"Caf\xE9 cr\xE8me br\xFBl\xE9\x65", "Caf\xE9 cr\xE8...", "Caf\xE9 cr\xE8..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(winplat::look::Ellipsised(dc(), c.text, Width(c.width_of)), c.shown);
  }
}

// The underline of a mnemonic spans its whole character, one byte or three.
TEST_F(Layout, AMnemonicIsUnderlinedAcrossItsWholeCharacter) {
  for (const char* mark : {"M", "国"}) {
    SCOPED_TRACE(mark);
    auto ink_in_rows = [&](const std::string& text) {
      gdi_test::Canvas canvas(40, 20);
      SelectObject(canvas.dc(), winplat::look::UiFont());
      winplat::look::DrawText(canvas.dc(), text, RECT{2, 2, 40, 20}, winplat::look::kTextMnemonic,
                              RGB(0, 0, 0));
      return canvas.Image();
    };
    const winplat::RgbImage plain = ink_in_rows(mark);
    const winplat::RgbImage marked = ink_in_rows(std::string("&") + mark);
    int left = 40, right = -1;
    for (int y = 0; y < plain.height; ++y) {
      for (int x = 0; x < plain.width; ++x) {
        if (plain.At(x, y) != marked.At(x, y)) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
      }
    }
    EXPECT_EQ(left, 2);
    EXPECT_EQ(right - left + 1, Width(mark));
  }
}

}  // namespace
