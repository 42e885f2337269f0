#pragma once

#include <cstdint>
#include <string_view>

#include "kdx/driver_interface.h"

namespace kdx {

// Copies `text` into the caller's buffer of *size bytes, always terminated.
// *size becomes the text's length. A text that does not fit is cut and gives
// kErrBufferTooSmall; a null buffer or size, or a size below 1, kErrInvalidParameter.
KdxResult copyText(std::string_view text, char* buffer, std::int32_t* size);

}  // namespace kdx
