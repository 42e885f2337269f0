#include "app/help/ui_language.h"

#include <windows.h>

#include <cctype>
#include <cstring>

namespace {

struct LanguageCodes {
  const char* name;
  const char* codes[5];  // parts of the four-digit identifier, null-ended
};

// Tested in this order; the first hit decides. The identifier holds the
// primary language in its low digits and the region in the high one, so
// "c0c" is French (Canada) and "007" any German.
constexpr LanguageCodes kLanguages[] = {
    {"Japanese", {"411"}},
    {"French", {"00c", "40c", "80c", "c0c"}},
    {"Italian", {"410", "810"}},
    {"German", {"007", "407", "807", "c07"}},
    {"Spanish", {"00a", "40a", "80a", "c0a"}},
    {"Dutch", {"413", "813"}},
    {"Chinese", {"804"}},
    {"Korean", {"412"}},
};

struct HelpLetter {
  const char* name;
  const char* suffix;
};

constexpr HelpLetter kLetters[] = {
    {"Japanese", "J.hlp"}, {"French", "F.hlp"}, {"Italian", "I.hlp"}, {"German", "G.hlp"},
    {"Spanish", "S.hlp"},  {"Dutch", "D.hlp"},  {"Chinese", "C.hlp"}, {"Korean", "K.hlp"},
};

}  // namespace

const char* GetUILanguageName() {
  char identifier[16] = {};
  if (GetLocaleInfoA(GetThreadLocale(), LOCALE_ILANGUAGE, identifier, sizeof identifier) <= 0)
    return "English";
  for (char* c = identifier; *c; ++c) *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
  for (const LanguageCodes& language : kLanguages)
    for (const char* code : language.codes)
      if (code && std::strstr(identifier, code)) return language.name;
  return "English";
}

const char* HelpFileSuffix(const char* language_name) {
  if (language_name)
    for (const HelpLetter& letter : kLetters)
      if (std::strcmp(language_name, letter.name) == 0) return letter.suffix;
  return "E.hlp";
}
