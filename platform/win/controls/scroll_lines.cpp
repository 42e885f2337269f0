#include "scroll_lines.h"

#include <win/scroll_bars.h>
#include <win/user.h>

namespace winplat::controls {

std::optional<int> ScrolledTop(WPARAM wparam, int top, int rows, int lines) {
  switch (LOWORD(wparam)) {
    case SB_LINEUP:
      return top - 1;
    case SB_LINEDOWN:
      return top + 1;
    case SB_PAGEUP:
      return top - rows;
    case SB_PAGEDOWN:
      return top + rows;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      return static_cast<short>(HIWORD(wparam));
    case SB_TOP:
      return 0;
    case SB_BOTTOM:
      return lines;
    default:
      return std::nullopt;
  }
}

}  // namespace winplat::controls
