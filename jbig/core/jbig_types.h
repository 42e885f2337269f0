// The records and flag word of jbigcodec's interface, and of the codec core
// below it: the library's public C header (jbig/include/jbigcodec.h) defines them,
// with no Windows types (the one global-block handle of the options record is
// held as the address it is).
#pragma once

#include <cstddef>
#include <cstdint>

#include "jbigcodec.h"

inline constexpr JbigHandle kJbigInvalidHandle = -1;
