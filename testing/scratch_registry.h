// A registry of its own for one test of code on the Windows layer: while the
// object lives, both hives are files of a private folder (empty at first),
// and values can be put into the machine's hive as an installer would.
#pragma once

#include "testing/temp_folder.h"

#include <windows.h>

#include <cstdlib>
#include <string>

namespace test_support {

class ScratchRegistry {
 public:
  ScratchRegistry() {
    setenv("SCANDESK_REGISTRY_USER", (folder_ / "user.reg").c_str(), 1);
    setenv("SCANDESK_REGISTRY_MACHINE", (folder_ / "machine.reg").c_str(), 1);
  }
  ~ScratchRegistry() {
    unsetenv("SCANDESK_REGISTRY_USER");
    unsetenv("SCANDESK_REGISTRY_MACHINE");
  }
  ScratchRegistry(const ScratchRegistry&) = delete;
  ScratchRegistry& operator=(const ScratchRegistry&) = delete;

  const TempFolder& folder() const { return folder_; }

  // True when the value was stored (the key made as needed).
  static bool SetMachineValue(const char* key_path, const char* name, DWORD type, const void* data,
                              DWORD size) {
    HKEY key;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, key_path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS) {
      return false;
    }
    const bool stored =
        RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size) == ERROR_SUCCESS;
    RegCloseKey(key);
    return stored;
  }
  static bool SetMachineText(const char* key_path, const char* name, const std::string& text) {
    return SetMachineValue(key_path, name, REG_SZ, text.c_str(), static_cast<DWORD>(text.size() + 1));
  }

 private:
  TempFolder folder_;
};

}  // namespace test_support
