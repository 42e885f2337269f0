/*
 * Has the driver load or save its settings in an .ini file named after the scanner model, by
 * passing the path as a parameter value.
 */
#include "app/settings/driver_settings.h"

#include "app/scanner/scanner.h"
#include "app/settings/product_names.h"
#include "app/settings/settings_store.h"

#include <string>

int GetDriverSettingsPath(char* buffer, std::size_t size) {
  const std::string name = std::string(GetModelName()) + ".ini";
  return GetSettingsFilePath(name.c_str(), buffer, size);
}

void LoadDriverSettings(CScanner& scanner) {
  char path[MAX_PATH];
  // Zero means no path: the driver is not called and the caller is not told.
  if (GetDriverSettingsPath(path, sizeof path))
    scanner.ParSet(KDX_PAR_LOAD_SETTINGS, reinterpret_cast<std::intptr_t>(path));
}

void SaveDriverSettings(CScanner& scanner) {
  char path[MAX_PATH];
  if (GetDriverSettingsPath(path, sizeof path))
    scanner.ParSet(KDX_PAR_SAVE_SETTINGS, reinterpret_cast<std::intptr_t>(path));
}
