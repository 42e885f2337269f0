/*
 * Stores a text, a default text and a number in a scratch registry, reads them back through
 * GetHklmString and checks the result codes and the stored size.
 */
#include "image/files/file_access.h"
#include "testing/scratch_registry.h"

#include <gtest/gtest.h>

namespace {

class HklmStringTest : public ::testing::Test {
 protected:
  test_support::ScratchRegistry registry_;
};

TEST_F(HklmStringTest, ResultCodes) {
  const char* key = "SOFTWARE\\Tarsk Electronics Inc.\\Shared Files";
  const DWORD number = 5;
  ASSERT_TRUE(registry_.SetMachineText(key, "veljpeg.dll", "/opt/tarsk/libveljpeg.so"));
  ASSERT_TRUE(registry_.SetMachineText(key, nullptr, "/opt/tarsk"));
  ASSERT_TRUE(registry_.SetMachineValue(key, "Number", REG_DWORD, &number, 4));

  char buffer[MAX_PATH];
  DWORD size = sizeof buffer;
  // Value names match without regard to case: the text was stored under the name in small letters.
  EXPECT_EQ(GetHklmString(key, buffer, "VELJPEG.DLL", &size), 0);
  EXPECT_STREQ(buffer, "/opt/tarsk/libveljpeg.so");
  EXPECT_EQ(size, sizeof "/opt/tarsk/libveljpeg.so");
  // The last call replaced size with the bytes it stored, so the full buffer size is set again
  // before each read.
  size = sizeof buffer;
  EXPECT_EQ(GetHklmString(key, buffer, nullptr, &size), 0) << "the default value";
  EXPECT_STREQ(buffer, "/opt/tarsk");
  size = sizeof buffer;
  EXPECT_EQ(GetHklmString(key, buffer, "Number", &size), -1);
  size = sizeof buffer;
  EXPECT_EQ(GetHklmString(key, buffer, "Missing", &size), 2);
  // The text needs 25 bytes with its zero, so the Windows error comes back unchanged.
  size = 4;
  EXPECT_EQ(GetHklmString(key, buffer, "veljpeg.dll", &size), ERROR_MORE_DATA);

  size = sizeof buffer;
  EXPECT_EQ(GetHklmString("SOFTWARE\\No Such Maker", buffer, "x", &size), 3);
  HKEY probe;
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\No Such Maker", 0, KEY_READ, &probe),
            ERROR_FILE_NOT_FOUND)
      << "reading created no key";
}

}  // namespace
