// Profile files (config.ini) with Windows semantics: sections and keys
// compare ignoring case, blanks around keys and values are dropped, a value
// in matching quotes loses them, a missing key gives the default, the file is
// created on the first write and every other line is kept. A name without a
// folder lies in the application data folder.
#pragma once

#include <win/base_types.h>

extern "C" {
// With a null section: every section name; with a null key: every key of the
// section; each ended by a zero, the list by one more.
DWORD WINAPI GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR default_value, LPSTR out, DWORD size,
                                      LPCSTR file);
UINT WINAPI GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT default_value, LPCSTR file);
// A null value removes the key, a null key the whole section.
BOOL WINAPI WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);
}
