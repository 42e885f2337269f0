// The thread locale and the locale facts the program asks for. On Linux the
// user's locale comes from LC_ALL, LC_MESSAGES or LANG; tests set a thread's
// locale with SetThreadLocale.
#pragma once

#include <win/base_types.h>

using LCID = DWORD;
using LANGID = WORD;
using LCTYPE = DWORD;

#define LOCALE_USER_DEFAULT 0x0400u
#define LOCALE_SYSTEM_DEFAULT 0x0800u
#define LOCALE_ILANGUAGE 0x00000001u
#define LOCALE_SENGLANGUAGE 0x00001001u

#define LANGIDFROMLCID(lcid) (static_cast<WORD>(lcid))

extern "C" {
LCID WINAPI GetThreadLocale();
BOOL WINAPI SetThreadLocale(LCID locale);
LCID WINAPI GetUserDefaultLCID();
LANGID WINAPI GetUserDefaultLangID();
// Only LOCALE_ILANGUAGE (four lower-case hexadecimal digits, e.g. "0411") and
// LOCALE_SENGLANGUAGE are known. Returns the characters written including the
// terminating zero, the size needed when size is 0, or 0 on failure.
int WINAPI GetLocaleInfoA(LCID locale, LCTYPE type, LPSTR data, int size);
}

namespace winplat {
// The locale identifier for a POSIX locale name such as "ja_JP.UTF-8"; English
// (United States) for an unknown, "C" or "POSIX" name.
LCID LcidFromLocaleName(const char* name);
}  // namespace winplat
