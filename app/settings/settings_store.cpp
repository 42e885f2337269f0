/*
 * Builds the settings paths from the application-data folder the shell reports and reaches
 * config.ini through the Windows profile calls. Reads and writes get their path from
 * GetSettingsFilePath, which asks GetSettingsFolder, so each access looks the folder up again and
 * creates missing levels. No path is cached, and a folder failure comes back as 0, on which the
 * value functions do nothing.
 */
#include "app/settings/settings_store.h"

#include "app/settings/product_names.h"

#include <windows.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using SpecialFolderFn = BOOL(WINAPI*)(HWND, LPSTR, int, BOOL);

constexpr char kConfigFile[] = "config.ini";

// The shell's special-folder call, when the shell library is among the
// loaded modules; it is only looked up, never loaded.
SpecialFolderFn FindSpecialFolderFunction() {
  HMODULE shell = GetModuleHandleA("Shell32.dll");
  if (!shell) return nullptr;
  return reinterpret_cast<SpecialFolderFn>(GetProcAddress(shell, "SHGetSpecialFolderPathA"));
}

}  // namespace

int GetSettingsFolder(char* buffer, std::size_t size) {
  if (!buffer || size == 0) return 0;
  SpecialFolderFn special_folder = FindSpecialFolderFunction();
  if (!special_folder) return 0;
  char app_data[MAX_PATH] = {};
  // FALSE asks the shell not to create the folder, so a missing one ends here.
  if (!special_folder(nullptr, app_data, CSIDL_APPDATA, FALSE)) return 0;

  std::string maker = app_data;
  if (maker.empty() || maker.back() != '/') maker += '/';
  maker += "Tarsk Electronics";
  // The title's own '/' would otherwise open another level: "QX-335k/770k" becomes "QX-335k_770k".
  const std::string product = maker + "/" + MakeFolderName(GetProductTitle()).GetString();
  const std::string folder = product + "/";
  // Refuse before touching the disk: a cut path would name another folder.
  if (folder.size() >= size) return 0;

  // CreateDirectoryA makes one level only, so the parent comes first.
  CreateDirectoryA(maker.c_str(), nullptr);  // an existing folder is fine
  CreateDirectoryA(product.c_str(), nullptr);
  std::memcpy(buffer, folder.c_str(), folder.size() + 1);
  return 1;
}

int GetSettingsFilePath(const char* name, char* buffer, std::size_t size) {
  char folder[MAX_PATH];
  if (!name || !buffer || !GetSettingsFolder(folder, sizeof folder)) return 0;
  const std::size_t folder_length = std::strlen(folder);
  const std::size_t name_length = std::strlen(name);
  // Equality is refused too, as the terminating zero needs a byte: 60 + 10 characters need a size
  // of 71.
  if (folder_length + name_length >= size) return 0;
  std::memcpy(buffer, folder, folder_length);
  std::memcpy(buffer + folder_length, name, name_length + 1);
  return 1;
}

void ReadConfigValue(const char* section, const char* key, const char* default_value, char* buffer,
                     std::size_t size) {
  char path[MAX_PATH];
  if (!buffer || size == 0 || !GetSettingsFilePath(kConfigFile, path, sizeof path)) return;
  GetPrivateProfileStringA(section, key, default_value, buffer, static_cast<DWORD>(size), path);
}

int WriteConfigValue(const char* section, const char* key, const char* value) {
  char path[MAX_PATH];
  if (!GetSettingsFilePath(kConfigFile, path, sizeof path)) return 0;
  return WritePrivateProfileStringA(section, key, value, path) ? 1 : 0;
}

int DecimalSettingValue(const char* text) {
  if (!text) return 0;
  // Parsing stops at the first non-digit, so "80%" gives 80. Where long is wider than int, the
  // checks below clamp: "3000000000" gives 2147483647.
  const long value = std::strtol(text, nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}
