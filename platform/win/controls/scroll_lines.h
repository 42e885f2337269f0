// Where a list of lines scrolls to on a WM_VSCROLL, and which line a
// navigation key moves to: the list box, the file dialog's folder list and
// the help viewer all read the codes and keys alike.
#pragma once

#include <win/base_types.h>

#include <optional>

namespace winplat::controls {

// The first line shown after the scroll code of `wparam` (a line or a page
// of `rows` lines up or down, the thumb's place, the top or the end of
// `lines` lines), from the first line `top` shown now; not yet kept within
// the list. Nothing for a code that moves nothing (SB_ENDSCROLL).
std::optional<int> ScrolledTop(WPARAM wparam, int top, int rows, int lines);

// The line the key `key` moves to from line `current` (-1: none yet) in a
// list of `count` lines showing `rows` at once: a line or a page up or down,
// the first or the last, kept within the list. Nothing for any other key or
// an empty list.
std::optional<int> KeyedLine(WPARAM key, int current, int rows, int count);

}  // namespace winplat::controls
