/*
 * Turns scroll codes and navigation keys into line numbers without touching a window. ScrolledTop
 * returns the raw target, which its caller has to bring into range, while KeyedLine limits its
 * own.
 */
#include "scroll_lines.h"

#include <win/scroll_bars.h>
#include <win/user.h>

#include <algorithm>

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
      // One past the last line; the caller's limit turns it into the last full page.
      return lines;
    default:
      return std::nullopt;
  }
}

std::optional<int> KeyedLine(WPARAM key, int current, int rows, int count) {
  int to = current;
  switch (key) {
    case VK_UP:
      to = current < 0 ? 0 : current - 1;
      break;
    case VK_DOWN:
      to = current + 1;
      break;
    case VK_HOME:
      to = 0;
      break;
    case VK_END:
      to = count - 1;
      break;
    case VK_PRIOR:
      to = current - rows;
      break;
    case VK_NEXT:
      to = current + rows;
      break;
    default:
      return std::nullopt;
  }
  // Must come before the clamp, whose upper bound would be -1 for an empty list, below its lower
  // one.
  if (count <= 0) return std::nullopt;
  return std::clamp(to, 0, count - 1);
}

}  // namespace winplat::controls
