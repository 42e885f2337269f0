// The text the user sees for a driver code.
#pragma once

#include <kdx/driver_interface.h>

// The driver's text for the code, in one process-wide buffer that the next
// call overwrites. Without a loaded driver: language text 32 (the scanner
// cannot be used); when the driver has no text for it: "error <code>".
const char* GetDriverErrorText(KdxResult code);
