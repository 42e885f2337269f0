// Where a list of lines scrolls to on a WM_VSCROLL: the list box, the file
// dialog's folder list and the help viewer all read the codes alike.
#pragma once

#include <win/base_types.h>

#include <optional>

namespace winplat::controls {

// The first line shown after the scroll code of `wparam` (a line or a page
// of `rows` lines up or down, the thumb's place, the top or the end of
// `lines` lines), from the first line `top` shown now; not yet kept within
// the list. Nothing for a code that moves nothing (SB_ENDSCROLL).
std::optional<int> ScrolledTop(WPARAM wparam, int top, int rows, int lines);

}  // namespace winplat::controls
