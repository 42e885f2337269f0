// Debug output: diagnostic lines that are neither shown nor logged. They go to
// a debug sink: standard error when SCANDESK_DEBUG is set, or a sink a test
// installs to capture them.
#pragma once

#include <functional>
#include <string>

#include <win/base_types.h>

extern "C" {
void WINAPI OutputDebugStringA(LPCSTR text);
}

namespace winplat {

using DebugSink = std::function<void(const std::string& text)>;

// Installs a sink for debug output (an empty one restores the default) and
// returns the previous one. The sink may be called from any thread.
DebugSink SetDebugSink(DebugSink sink);

}  // namespace winplat
