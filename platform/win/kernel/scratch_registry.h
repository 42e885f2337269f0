// Points both registry hives at files of a scratch folder for one test.
#pragma once

#include "test_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <windows.h>

namespace winplat::testing {

// A derived fixture with its own SetUp or TearDown must call these too, or its tests reach the
// user's real hives.
class ScratchRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Takes effect at once, since the store looks the variable up on each access.
    setenv("SCANDESK_REGISTRY_USER", (registry_dir_ / "user.reg").c_str(), 1);
    setenv("SCANDESK_REGISTRY_MACHINE", (registry_dir_ / "machine.reg").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("SCANDESK_REGISTRY_USER");
    unsetenv("SCANDESK_REGISTRY_MACHINE");
  }
  // The assertions return from this helper only; the calling test goes on after a failure.
  static void SetMachineValue(const char* key_path, const char* name, DWORD type, const void* data,
                              DWORD size) {
    HKEY key;
    ASSERT_EQ(
        RegCreateKeyExA(HKEY_LOCAL_MACHINE, key_path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
    RegCloseKey(key);
  }
  static void SetMachineText(const char* key_path, const char* name, const std::string& text) {
    // The added 1 passes the terminating zero along with the text.
    SetMachineValue(key_path, name, REG_SZ, text.c_str(), static_cast<DWORD>(text.size() + 1));
  }
  TestFolder registry_dir_;
};

}  // namespace winplat::testing
