#include "line_breaks.h"

#include <win/utf8.h>

#include <algorithm>
#include <iterator>

namespace winplat::look {
namespace {

struct Range {
  char32_t first, last;
};

// Characters written without spaces between them: a line may break before
// or after any of them.
constexpr Range kUnspaced[] = {
    {0x2E80, 0x2FDF},    // CJK radicals, Kangxi radicals
    {0x3000, 0x303F},    // CJK symbols and punctuation
    {0x3040, 0x309F},    // hiragana
    {0x30A0, 0x30FF},    // katakana
    {0x31F0, 0x31FF},    // small katakana for Ainu
    {0x3400, 0x4DBF},    // ideographs, extension A
    {0x4E00, 0x9FFF},    // ideographs
    {0xF900, 0xFAFF},    // compatibility ideographs
    {0xFE30, 0xFE4F},    // CJK compatibility forms
    {0xFF01, 0xFF9F},    // full-width forms, half-width katakana and marks
    {0xFFE0, 0xFFEE},    // full-width signs
    {0x20000, 0x323AF},  // ideographs, extensions B on, and their compatibility supplement
};

// Never at the start of a line: closing brackets and quotes, commas, stops
// and other marks that follow what they belong to, small kana, iteration
// marks and the lengthening bar; also their ASCII forms, so that a Latin
// word's own punctuation stays with it.
constexpr std::u32string_view kNeverFirst =
    U")]},.:;!?%"
    U"\u2019\u201D\u2025\u2026\u203C\u2047\u2048\u2049"  // ’ ” ‥ … ‼ ⁇ ⁈ ⁉
    U"、。〃々〉》」』】〕〗〙〛〞〻"
    U"ぁぃぅぇぉっゃゅょゎゕゖ゛゜ゝゞ"
    U"゠ァィゥェォッャュョヮヵヶ・ーヽヾ"
    U"ㇰㇱㇲㇳㇴㇵㇶㇷㇸㇹㇺㇻㇼㇽㇾㇿ"
    U"！％），．：；？］｝｡｣､･ｧｨｩｪｫｬｭｮｯｰ\uFF9E\uFF9F";

// Never at the end of a line: opening brackets and quotes.
constexpr std::u32string_view kNeverLast =
    U"([{"
    U"\u2018\u201C"  // ‘ “
    U"〈《「『【〔〖〘〚〝"
    U"（［｛｢";

bool IsUnspaced(char32_t c) {
  const Range* end = std::end(kUnspaced);
  const Range* r = std::lower_bound(std::begin(kUnspaced), end, c,
                                    [](const Range& range, char32_t v) { return range.last < v; });
  return r != end && r->first <= c;
}

bool IsSpace(char32_t c) {
  return c == U' ' || c == U'\t';
}

}  // namespace

std::size_t CharacterLength(std::string_view text) {
  if (text.empty()) return 0;
  char32_t c = 0;
  const std::size_t length = DecodeUtf8(reinterpret_cast<const unsigned char*>(text.data()), text.size(), &c);
  return length ? length : 1;
}

char32_t CharacterAt(std::string_view text) {
  if (text.empty()) return 0;
  char32_t c = 0;
  if (DecodeUtf8(reinterpret_cast<const unsigned char*>(text.data()), text.size(), &c) == 0)
    c = static_cast<unsigned char>(text[0]);
  return c;
}

bool MayBreakBetween(char32_t before, char32_t after) {
  // Spaces are breaks of their own, taken with the space left out.
  if (IsSpace(before) || IsSpace(after)) return false;
  if (!IsUnspaced(before) && !IsUnspaced(after)) return false;
  return kNeverFirst.find(after) == std::u32string_view::npos &&
         kNeverLast.find(before) == std::u32string_view::npos;
}

}  // namespace winplat::look
