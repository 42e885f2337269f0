#pragma once

#include <string>

#include "kdx/driver_interface.h"

namespace kdx {

// The user's text for a result code; nullptr for a code the driver does not know.
const char* errorText(KdxResult code);

}  // namespace kdx
