// The user-interface language as the help files know it.
#pragma once

// "Japanese", "French", "Italian", "German", "Spanish", "Dutch", "Chinese",
// "Korean" or "English", from the thread locale's language identifier.
const char* GetUILanguageName();

// The end of the help file's name for a language name: "J.hlp" ... "E.hlp"
// (any language without a letter of its own reads the English file).
const char* HelpFileSuffix(const char* language_name);
