/*
 * Exercises the registry functions through their public calls, with hive files in a scratch
 * folder. The tests create keys, write values, close the handles and open the keys again, so what
 * they read back has passed through the file. They check status codes and reported sizes as well
 * as contents, since callers depend on all three.
 */
#include <windows.h>

#include "testing/scratch_registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// GoogleTest builds a new fixture object for each test, so `registry_` is set up afresh each time.
// The tests count on starting without keys: the first create must report a new one.
class RegistryTest : public ::testing::Test {
 protected:
  test_support::ScratchRegistry registry_;
};

TEST_F(RegistryTest, TextAndNumberRoundTripThroughTheFile) {
  HKEY key;
  DWORD disposition = 0;
  const char* path = "Software\\Tarsk Electronics Inc.\\Scandesk/QX-335k/770k";  // '/' inside a key name
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, const_cast<char*>(""), 0, KEY_ALL_ACCESS, nullptr,
                            &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
  const DWORD one = 1;
  // The blanks, the tab and "%41" would show if value data went through the escaping meant for
  // names; "%41" must not come back as "A". With its zero the text is 26 bytes.
  const char text[] = "C:/Scans with blanks %41\t";
  ASSERT_EQ(RegSetValueExA(key, "WriteLog", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExA(key, "Folder", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text),
            ERROR_SUCCESS);
  // A null name means the default value. Only the 4 letters are passed here, and the query further
  // down must report 5 bytes.
  ASSERT_EQ(RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>("dflt"), 4), ERROR_SUCCESS)
      << "text without its zero";
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);

  // A fresh open of the key with another spelling reads the values back.
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "software\\TARSK ELECTRONICS INC.\\scandesk/qx-335k/770K", 0,
                          KEY_READ, &key),
            ERROR_SUCCESS);
  DWORD type = 0, value = 0, size = sizeof value;
  ASSERT_EQ(RegQueryValueExA(key, "writelog", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(value, 1u);
  char buffer[260];
  // The size is room on the way in and the stored length on the way out, so it is set again before
  // each query that uses the buffer.
  size = sizeof buffer;
  ASSERT_EQ(RegQueryValueExA(key, "Folder", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(size, sizeof text);
  EXPECT_STREQ(buffer, text);
  size = sizeof buffer;
  ASSERT_EQ(RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(size, 5u) << "a stored text keeps its terminating zero";
  EXPECT_STREQ(buffer, "dflt");

  // Room for 3 of 26 bytes: the call must fail and still report 26, so that a caller can allocate
  // and retry.
  size = 3;
  EXPECT_EQ(RegQueryValueExA(key, "Folder", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size),
            ERROR_MORE_DATA);
  EXPECT_EQ(size, sizeof text);
  // With no buffer the incoming size does not matter, so 0 is no error here.
  size = 0;
  EXPECT_EQ(RegQueryValueExA(key, "Folder", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, sizeof text);
  EXPECT_EQ(RegQueryValueExA(key, "Missing", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size),
            ERROR_FILE_NOT_FOUND);
  // KEY_READ lacks KEY_SET_VALUE, so the refusal comes from the handle's own rights, before the
  // hive is loaded.
  EXPECT_EQ(RegSetValueExA(key, "x", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4),
            ERROR_ACCESS_DENIED)
      << "opened for reading only";
  RegCloseKey(key);

  // The same path as at the start, now with its key in the file: the create acts as an open and
  // says so in the disposition.
  EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_READ, nullptr, &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
  RegCloseKey(key);
}

// The failed open comes first, while the hive is still empty, so the later success of "SOFTWARE"
// can only come from the create in between.
TEST_F(RegistryTest, HivesAreSeparateAndOpenNeverCreates) {
  HKEY key;
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Nothing", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Only Machine", 0, nullptr, 0, KEY_WRITE, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
  // The same path in the other hive must stay unknown, as each hive has its own file.
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Only Machine", 0, KEY_READ, &key),
            ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, KEY_READ, &key), ERROR_SUCCESS)
      << "parents are created with the key";
  RegCloseKey(key);
  // The handle was unregistered by the close just before, so it no longer resolves to a key.
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
  EXPECT_TRUE(std::filesystem::exists(registry_.folder().path() / "machine.reg"));
}

// A break is refused in key names, value names and both text types, while binary and number values
// may hold the same bytes.
TEST_F(RegistryTest, LineBreaksInKeyNamesValueNamesAndTextsAreRefused) {
  HKEY key;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Scandesk", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS);
  HKEY other = nullptr;
  EXPECT_EQ(
      RegCreateKeyExA(key, "Settings\nInjected", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &other, nullptr),
      ERROR_INVALID_PARAMETER);
  // Shows that the refused name was not cut at the break and created as plain "Settings".
  EXPECT_EQ(RegOpenKeyExA(key, "Settings", 0, KEY_READ, &other), ERROR_FILE_NOT_FOUND);
  const struct Case {
    const char* name;
    DWORD type;
    // A std::string with an explicit length, because the data holds zeros that would end a C
    // string early.
    std::string data;
    LSTATUS expected;
  } cases[] = {
      {"Folder", REG_SZ, std::string("/scans\nMICRLOG=TRUE", 20), ERROR_INVALID_PARAMETER},
      {"Folder", REG_EXPAND_SZ, std::string("/scans\r", 8), ERROR_INVALID_PARAMETER},
      {"Folder\r\nX", REG_SZ, std::string("/scans", 7), ERROR_INVALID_PARAMETER},
      {"Folder", REG_SZ, std::string("/scans\0\n", 9), ERROR_INVALID_PARAMETER},  // even past its end
      {"Folder", REG_SZ, std::string("/scans", 7), ERROR_SUCCESS},
      {"Bytes", REG_BINARY, std::string("\r\n\0", 3), ERROR_SUCCESS},
      {"Number", REG_DWORD, std::string("\n\n\n\n", 4), ERROR_SUCCESS},
  };
  // The rows run in order on one key. The refused "Folder" rows come before the accepted one,
  // which the query after the loop reads back.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RegSetValueExA(key, c.name, 0, c.type, reinterpret_cast<const BYTE*>(c.data.data()),
                             static_cast<DWORD>(c.data.size())),
              c.expected);
  }
  char buffer[32];
  DWORD size = sizeof buffer;
  ASSERT_EQ(RegQueryValueExA(key, "Folder", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size),
            ERROR_SUCCESS);
  EXPECT_STREQ(buffer, "/scans");
  RegCloseKey(key);
}

}  // namespace
