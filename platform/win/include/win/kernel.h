// System services of the platform layer: files and sharing, memory, modules,
// special and temporary folders, registry, profile files, time, debug output.
#pragma once

#include <win/debug_output.h>
#include <win/files.h>
#include <win/memory.h>
#include <win/modules.h>
#include <win/profile.h>
#include <win/registry.h>
#include <win/shell.h>
#include <win/timing.h>
