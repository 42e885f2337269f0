#include "text_layout.h"

#include "line_breaks.h"

#include <win/classic_look.h>

namespace winplat::look {
namespace {

// The end of the next line that could end after `at` within a paragraph:
// a space (the line ends before it), a place between two characters where a
// line may break, or the paragraph's end.
std::size_t NextBreak(std::string_view para, std::size_t at) {
  std::size_t pos = at;
  char32_t before = CharacterAt(para.substr(pos));
  pos += CharacterLength(para.substr(pos));
  while (pos < para.size()) {
    const char32_t c = CharacterAt(para.substr(pos));
    if (c == U' ' || MayBreakBetween(before, c)) return pos;
    before = c;
    pos += CharacterLength(para.substr(pos));
  }
  return para.size();
}

}  // namespace

int WidthOf(HDC hdc, std::string_view text) {
  SIZE size{};
  ::GetTextExtentPoint32A(hdc, text.data(), static_cast<int>(text.size()), &size);
  return size.cx;
}

std::vector<TextLine> LayoutText(HDC hdc, const std::string& text, unsigned flags, int width) {
  std::vector<TextLine> lines;
  int underline = -1;
  const std::string plain = (flags & kTextMnemonic) ? StripMnemonic(text, &underline) : text;
  std::size_t start = 0;
  while (start <= plain.size()) {
    std::size_t end = plain.find('\n', start);
    if (end == std::string::npos) end = plain.size();
    std::string_view para = std::string_view(plain).substr(start, end - start);
    if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
    auto add = [&](std::size_t from, std::string_view piece) {
      TextLine line{std::string(piece), -1};
      const int at = underline - static_cast<int>(start + from);
      if (underline >= 0 && at >= 0 && at < static_cast<int>(piece.size())) line.underline_at = at;
      lines.push_back(std::move(line));
    };
    if (!(flags & kTextWrap) || WidthOf(hdc, para) <= width) {
      add(0, para);
    } else {
      std::size_t from = 0;
      while (from < para.size()) {
        // The line ends at the last break where it still fits, or at the
        // first one when not even that does.
        std::size_t fit = from;
        for (std::size_t next = NextBreak(para, from);; next = NextBreak(para, next)) {
          if (fit > from && WidthOf(hdc, para.substr(from, next - from)) > width) break;
          fit = next;
          if (next == para.size()) break;
        }
        add(from, para.substr(from, fit - from));
        from = fit;
        while (from < para.size() && para[from] == ' ') ++from;
      }
    }
    if (end == plain.size()) break;
    start = end + 1;
  }
  return lines;
}

std::string Ellipsised(HDC hdc, const std::string& text, int width) {
  if (WidthOf(hdc, text) <= width) return text;
  std::vector<std::size_t> starts;
  for (std::size_t pos = 0; pos < text.size(); pos += CharacterLength(std::string_view(text).substr(pos)))
    starts.push_back(pos);
  std::size_t keep = text.size();
  while (keep > 0 && WidthOf(hdc, text.substr(0, keep) + "...") > width) {
    keep = starts.back();
    starts.pop_back();
  }
  return text.substr(0, keep) + "...";
}

}  // namespace winplat::look
