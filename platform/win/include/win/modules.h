// Shared libraries under their Windows names.
//
// LoadLibraryA("X.dll") loads libX.so; a module handle is the dynamic
// loader's handle. A bare name is looked for in the
// program's own library folder (<program folder>/../lib/scandesk) only, never in the
// current directory or along a search path; a name with a folder must be
// absolute and is loaded from that folder only ('\' counts as '/').
#pragma once

#include <string>

#include <win/base_types.h>
#include <win/module_path.h>

extern "C" {
HMODULE WINAPI LoadLibraryA(LPCSTR name);
BOOL WINAPI FreeLibrary(HMODULE module);
FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR name);
// A module already loaded, without taking a reference; a null name gives the
// program itself.
HMODULE WINAPI GetModuleHandleA(LPCSTR name);
}

namespace winplat {

// "X.dll" (any case) or "X" -> "libX.so"; other names stay as they are.
std::string SharedObjectName(const std::string& windows_name);

// The program's private library folder: <prefix>/lib/scandesk.
std::string ProgramLibraryFolder();

// Makes the shell library look absent (GetModuleHandleA("Shell32.dll") gives
// null), as on a system without it; also when SCANDESK_NO_SHELL32 is set.
void SetShellLibraryAbsent(bool absent);

}  // namespace winplat
