// Our own Windows API subset for Linux. Each area of the platform library has
// one umbrella header; this file gathers those that exist.
#pragma once

#include <win/base_types.h>
#include <win/errors.h>
#include <win/handles.h>
#include <win/locale.h>
#include <win/module_path.h>
#include <win/text_conversion.h>

#if __has_include(<win/kernel.h>)
#include <win/kernel.h>
#endif
#if __has_include(<win/user.h>)
#include <win/user.h>
#endif
#if __has_include(<win/gdi.h>)
#include <win/gdi.h>
#endif
