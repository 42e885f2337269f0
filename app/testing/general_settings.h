// Values of section "General Settings" of config.ini, stored and read back
// the way the program does, for tests of the settings dialogs and readers.
#pragma once

#include "app/application/test_app.h"

#include <gtest/gtest.h>

#include <string>

namespace app_testing {

inline void StoreSetting(const char* key, const char* value) {
  ASSERT_NE(CTestApp::WriteSetting("General Settings", key, value), 0) << key;
}

// The stored text, or "missing".
inline std::string StoredSetting(const char* key) {
  char value[1024] = "unread";
  CTestApp::ReadSetting("General Settings", key, "missing", value, sizeof value);
  return value;
}

}  // namespace app_testing
