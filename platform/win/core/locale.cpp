/*
 * Derives Windows locale identifiers from the POSIX locale variables and answers queries about
 * them. LcidFromLocaleName matches a name against kLanguages, and UserLcid feeds it the
 * environment's choice. Each thread keeps its own locale, filled from the user's on first use.
 */
#include <win/errors.h>
#include <win/locale.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include "copy_out.h"

namespace {

constexpr LCID kEnglishUs = 0x0409;

struct LanguageEntry {
  const char* prefix;  // language, or language_territory
  LCID lcid;
  const char* english_name;
};

// More specific names first.
constexpr LanguageEntry kLanguages[] = {
    {"zh_TW", 0x0404, "Chinese"}, {"zh_HK", 0x0c04, "Chinese"}, {"zh", 0x0804, "Chinese"},
    {"en_GB", 0x0809, "English"}, {"en", 0x0409, "English"},    {"ja", 0x0411, "Japanese"},
    {"ko", 0x0412, "Korean"},     {"es", 0x0c0a, "Spanish"},    {"fr", 0x040c, "French"},
    {"de", 0x0407, "German"},     {"it", 0x0410, "Italian"},    {"pt", 0x0416, "Portuguese"},
    {"nl", 0x0413, "Dutch"},      {"ru", 0x0419, "Russian"},
};

// Returns null for a language outside the table, so callers need a fallback.
const LanguageEntry* FindByLcid(LCID lcid) {
  for (const auto& e : kLanguages) {
    if (e.lcid == LANGIDFROMLCID(lcid)) return &e;
  }
  return nullptr;
}

// The first variable that is set and not empty decides, even if its name is unknown: LC_ALL=C
// gives US English although LANG says ja_JP.
LCID UserLcid() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(var);
    if (value && *value) return winplat::LcidFromLocaleName(value);
  }
  return kEnglishUs;
}

thread_local LCID thread_locale = 0;  // 0: not set on this thread yet

}  // namespace

namespace winplat {

LCID LcidFromLocaleName(const char* name) {
  if (!name) return kEnglishUs;
  for (const auto& e : kLanguages) {
    const std::size_t n = std::strlen(e.prefix);
    // A prefix must end where a part of the name ends: "jax" starts with "ja" but goes on with x,
    // so it falls through to US English. "zh_CN" misses "zh_TW" and "zh_HK" and then matches "zh".
    // The character at n can be read because the first n characters matched.
    if (std::strncmp(name, e.prefix, n) == 0 &&
        (name[n] == '\0' || name[n] == '_' || name[n] == '.' || name[n] == '@')) {
      return e.lcid;
    }
  }
  return kEnglishUs;
}

}  // namespace winplat

extern "C" LCID WINAPI GetUserDefaultLCID() {
  return UserLcid();
}

extern "C" LANGID WINAPI GetUserDefaultLangID() {
  return LANGIDFROMLCID(UserLcid());
}

extern "C" LCID WINAPI GetThreadLocale() {
  // Cached from here on, so later changes to the environment do not reach this thread, while
  // GetUserDefaultLCID reads them anew.
  if (thread_locale == 0) thread_locale = UserLcid();
  return thread_locale;
}

extern "C" BOOL WINAPI SetThreadLocale(LCID locale) {
  // Zero marks a thread whose locale is unset, so it cannot be stored as a choice.
  if (locale == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  thread_locale = locale;
  return TRUE;
}

extern "C" int WINAPI GetLocaleInfoA(LCID locale, LCTYPE type, LPSTR data, int size) {
  if (size < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (locale == LOCALE_USER_DEFAULT || locale == LOCALE_SYSTEM_DEFAULT) locale = UserLcid();
  switch (type) {
    case LOCALE_ILANGUAGE: {
      char hex[8];
      // Padded to four digits: 0x0411 becomes "0411".
      std::snprintf(hex, sizeof hex, "%04x", static_cast<unsigned>(LANGIDFROMLCID(locale)));
      return winplat::CopyOutWhole(hex, data, size);
    }
    case LOCALE_SENGLANGUAGE: {
      const LanguageEntry* e = FindByLcid(locale);
      return winplat::CopyOutWhole(e ? e->english_name : "English", data, size);
    }
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
  }
}
