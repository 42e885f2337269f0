// The driver's own settings file, "QX770k.ini" in the settings folder: the
// program names it, the driver loads it after a connection and saves it
// before disconnecting.
#pragma once

#include <cstddef>

class CScanner;

// 0 when the settings folder cannot be had or the path would not fit.
int GetDriverSettingsPath(char* buffer, std::size_t size);
// Hand the path to the driver to load or save; nothing without a folder.
void LoadDriverSettings(CScanner& scanner);
void SaveDriverSettings(CScanner& scanner);
