// The thread locale and the locale facts the program asks for. On Linux the
// user's locale comes from LC_ALL, LC_MESSAGES or LANG; tests set a thread's
// locale with SetThreadLocale.
#pragma once

#include <win/base_types.h>
#include <win/timing.h>

#include <string>

using LCID = DWORD;
using LANGID = WORD;
using LCTYPE = DWORD;

#define LOCALE_USER_DEFAULT 0x0400u
#define LOCALE_SYSTEM_DEFAULT 0x0800u
#define LOCALE_ILANGUAGE 0x00000001u
#define LOCALE_SENGLANGUAGE 0x00001001u

#define LANGIDFROMLCID(lcid) (static_cast<WORD>(lcid))

// GetDateFormatA and GetTimeFormatA flags.
#define LOCALE_NOUSEROVERRIDE 0x80000000u
#define DATE_SHORTDATE 0x00000001u
#define DATE_LONGDATE 0x00000002u
#define TIME_NOMINUTESORSECONDS 0x00000001u
#define TIME_NOSECONDS 0x00000002u
#define TIME_NOTIMEMARKER 0x00000004u
#define TIME_FORCE24HOURFORMAT 0x00000008u

extern "C" {
// A date or a time as text, in the locale's format or in the given picture
// ("d", "dd", "ddd", "dddd", "M" ... "MMMM", "y", "yy", "yyyy"; "h", "hh",
// "H", "HH", "m", "mm", "s", "ss", "t", "tt"; 'quoted' text). A null time is
// the current local time (GetLocalTime). Returns the characters written
// including the terminating zero, the size needed when size is 0, or 0.
int WINAPI GetDateFormatA(LCID locale, DWORD flags, const SYSTEMTIME* date, LPCSTR format, LPSTR out,
                          int size);
int WINAPI GetTimeFormatA(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCSTR format, LPSTR out,
                          int size);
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

// The user's own short date, long date and time formats, as set in the
// system's settings, which take the place of the user locale's formats unless
// LOCALE_NOUSEROVERRIDE is given (tests; an empty format restores the
// locale's). Locale formats: en-US "M/d/yyyy" and "h:mm:ss tt", en-GB
// "dd/MM/yyyy" and "HH:mm:ss", Japanese "yyyy/MM/dd" and "H:mm:ss", German
// "dd.MM.yyyy" and "HH:mm:ss" ...
void SetUserDateTimeFormats(const std::string& short_date, const std::string& long_date,
                            const std::string& time);
}  // namespace winplat
