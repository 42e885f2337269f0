#include "image/files/file_access.h"

LONG GetHklmString(LPCSTR key_path, LPSTR buffer, LPCSTR value_name, LPDWORD size) {
  // Opened for reading only: a read must not leave an empty key behind.
  HKEY key = nullptr;
  const LSTATUS opened = RegOpenKeyExA(HKEY_LOCAL_MACHINE, key_path, 0, KEY_READ, &key);
  if (opened == ERROR_FILE_NOT_FOUND) return 3;
  if (opened != ERROR_SUCCESS) return opened;
  DWORD type = REG_NONE;
  LONG result = RegQueryValueExA(key, value_name, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), size);
  if (result == ERROR_SUCCESS && type != REG_SZ) result = -1;
  RegCloseKey(key);
  return result;
}
