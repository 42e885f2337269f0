// Where a wrapped line of text may end. Words written with spaces break at
// the spaces; Japanese and Chinese, written without them, may break between
// any two characters where either is an ideograph, kana, a full-width form
// or a mark of their punctuation, except that no line starts with a closing
// mark (or a small kana, or the sound-lengthening bar) and none ends with an
// opening one. Korean keeps its spaces, so it breaks at those alone.
#pragma once

#include <cstddef>
#include <string_view>

namespace winplat::look {

// The length in bytes of the character at the start of text, as the text
// functions read it: a UTF-8 sequence, or a single byte that is not UTF-8.
// 0 for an empty text.
std::size_t CharacterLength(std::string_view text);

// The character at the start of text (a byte that is not UTF-8 stands for
// itself, as the text functions draw it).
char32_t CharacterAt(std::string_view text);

// Whether a line may end between `before` and `after`, written side by side
// without a space.
bool MayBreakBetween(char32_t before, char32_t after);

}  // namespace winplat::look
