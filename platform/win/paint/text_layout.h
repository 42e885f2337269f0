// Laying a text out in lines for the classic look's text drawing: the lines
// a text breaks into (at '\n', and when it wraps wherever a line may end so
// that each fits the width), and a line shortened with "..." to fit. Texts
// are UTF-8 as the text functions read them; a line is never cut inside a
// character.
#pragma once

#include <win/gdi.h>

#include <string>
#include <string_view>
#include <vector>

namespace winplat::look {

// One laid-out line: its text (mnemonic marks removed) and the byte where
// its underlined character starts (-1: none).
struct TextLine {
  std::string text;
  int underline_at = -1;
};

// Width of the text in the DC's font.
int WidthOf(HDC hdc, std::string_view text);

// The lines of the text: at '\n' and, with kTextWrap, at the places a line
// may end so that each fits `width`; a word (or an unbroken run) wider than
// the width stands alone on its line.
std::vector<TextLine> LayoutText(HDC hdc, const std::string& text, unsigned flags, int width);

// The text as it is when it fits the width, else its longest beginning that
// fits with "..." after it, cut between characters.
std::string Ellipsised(HDC hdc, const std::string& text, int width);

}  // namespace winplat::look
