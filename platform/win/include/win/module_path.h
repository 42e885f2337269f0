// The path of a loaded module's file. A null module means the program itself
// (read from /proc/self/exe); any other module is found by its handle's address
// through the dynamic loader.
#pragma once

#include <win/base_types.h>

#include <string>

extern "C" {
// Characters copied without the terminating zero; on a buffer too small the
// path is cut, zero-terminated, `size` is returned and the last error is
// ERROR_INSUFFICIENT_BUFFER; 0 on failure.
DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR file_name, DWORD size);
}

namespace winplat {
// The folder holding the running program, without a trailing separator.
const char* ProgramFolder();

// The install prefix: the folder above the program's (bin/), which holds
// lib/scandesk/ and share/scandesk/; a build tree is laid out the same way.
std::string InstallPrefix();

// The program's data files (language and help files): <prefix>/share/scandesk.
std::string ProgramDataFolder();
}  // namespace winplat
