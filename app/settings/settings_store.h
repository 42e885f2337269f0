// The per-user settings: the settings folder below the user's application
// data, and config.ini in it, one private profile file read and written with
// the usual profile rules.
#pragma once

#include <cstddef>

// The settings folder "<application data>/Tarsk Electronics/<product title
// with '/' as '_'>/", both levels created when missing, with its trailing
// separator. 0 when the shell cannot give the application-data folder or the
// path would not fit `size` bytes; the buffer is then left as it was.
int GetSettingsFolder(char* buffer, std::size_t size);

// The path of a file in the settings folder; 0 as GetSettingsFolder, or when
// the whole path would not fit.
int GetSettingsFilePath(const char* name, char* buffer, std::size_t size);

// One value of config.ini into the buffer (at most size - 1 characters), the
// default when the key or the file is missing. Without a settings folder the
// buffer is left unchanged.
void ReadConfigValue(const char* section, const char* key, const char* default_value, char* buffer,
                     std::size_t size);
// Writes one value (creating the file); nonzero on success, 0 without a
// settings folder.
int WriteConfigValue(const char* section, const char* key, const char* value);

// The decimal value of a setting text as the C runtime reads it: leading
// blanks and digits, 0 without any; values beyond int saturate.
int DecimalSettingValue(const char* text);
