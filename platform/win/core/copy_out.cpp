/*
 * Fills a caller's buffer from a text, either cut to fit or whole or not at all. Both functions
 * write the terminating zeros themselves, since a string_view need not end in one.
 */
#include "copy_out.h"

#include <win/errors.h>

#include <algorithm>
#include <cstring>

namespace winplat {

std::size_t CopyOutCut(std::string_view text, char* buffer, std::size_t size, std::size_t zeros) {
  if (!buffer || size == 0) return 0;
  if (size < zeros) {
    buffer[0] = '\0';
    return 0;
  }
  // Size 3 with one zero leaves room for "Sc" of "Scan".
  const std::size_t n = std::min(text.size(), size - zeros);
  std::memcpy(buffer, text.data(), n);
  std::memset(buffer + n, 0, zeros);
  return n;
}

int CopyOutWhole(std::string_view text, char* buffer, int size) {
  const int needed = static_cast<int>(text.size()) + 1;
  if (size == 0) return needed;
  if (!buffer || size < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(buffer, text.data(), text.size());
  buffer[text.size()] = '\0';
  return needed;
}

}  // namespace winplat
