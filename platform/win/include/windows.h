// Our own Windows API subset for Linux. Each area of the platform library has
// one umbrella header; this file gathers them.
#pragma once

#include <win/base_types.h>
#include <win/errors.h>
#include <win/handles.h>
#include <win/locale.h>
#include <win/module_path.h>
#include <win/text_conversion.h>

#include <win/gdi.h>
#include <win/kernel.h>
#include <win/user.h>
