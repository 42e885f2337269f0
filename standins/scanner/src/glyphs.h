// A small 5 x 7 pixel font for the texts printed on synthetic cheques.
#pragma once

#include <array>
#include <cstdint>

namespace kdx {

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;

// Seven rows, the leftmost pixel in bit 4. Lower case is drawn as upper case;
// a character without a glyph is drawn as a solid block.
std::array<std::uint8_t, kGlyphHeight> glyphFor(char c);

}  // namespace kdx
