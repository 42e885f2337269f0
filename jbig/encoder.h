// Encoder steps shared by the handle exports and the other image inputs.
#pragma once

#include "context.h"

// Builds the encoder's full-resolution image: YD + 1 rows, the last the zero
// guard row, none given yet; 0 or -1.
int jbigAllocImage(JbigContext* ctx);
