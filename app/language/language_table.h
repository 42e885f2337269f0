// The numbered texts of the user interface in the user's language, loaded once
// at start-up from the language file beside the program.
#pragma once

#include <cstddef>

inline constexpr int kLanguageTextCount = 1025;  // numbers 0 to 1024
inline constexpr std::size_t kLanguageTextSize = 1024;

// Chooses the language from the "Language" setting (at most size - 1
// characters are taken) and loads its file from the program's data folder
// (<prefix>/share/scandesk, found from the program's location).
void LoadLanguageTable(const char* setting, int size);

// The same with the folder given (tests, tools).
void LoadLanguageTableFrom(const char* folder, const char* setting, int size);

// The language file name for a setting: "none" asks the thread locale.
const char* LanguageFileForSetting(const char* setting, int size);

// The text of a number: "ID too large" above 1024 (negative numbers included),
// entry 0 for an empty entry. Valid for the life of the process.
const char* GetLangString(int number);
