/*
 * Copies what fits while keeping one byte for the terminator, then reports the full length: "Paper
 * jam" with a size of 8 gives "Paper j".
 */
#include "text_copy.h"

#include <algorithm>
#include <cstring>

namespace kdx {

KdxResult copyText(std::string_view text, char* buffer, std::int32_t* size) {
  if (!buffer || !size || *size < 1) return kErrInvalidParameter;
  const std::size_t room = static_cast<std::size_t>(*size) - 1;
  const std::size_t length = std::min(text.size(), room);
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
  *size = static_cast<std::int32_t>(std::min<std::size_t>(text.size(), INT32_MAX));
  return length == text.size() ? kOk : kErrBufferTooSmall;
}

}  // namespace kdx
