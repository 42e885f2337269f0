/*
 * Checks FormatMessageA for texts that are found, an unknown code, a buffer that is too small and
 * a call without the system flag.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

TEST(FormatMessage, SystemTextsEndInCrLfAndUnknownCodesGiveNothing) {
  char buffer[128];
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                      ERROR_FILE_NOT_FOUND, 0, buffer, sizeof buffer, nullptr);
  // Built from the returned length, so a count that included the null would fail; the next
  // comparison relies on the null instead.
  EXPECT_EQ(std::string(buffer, length), "The system cannot find the file specified.\r\n");
  ASSERT_GT(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                           ERROR_FILENAME_EXCED_RANGE, 0, buffer, sizeof buffer, nullptr),
            0u);
  EXPECT_EQ(std::string(buffer), "The filename or extension is too long.\r\n");
  EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 99999, 0, buffer, sizeof buffer, nullptr),
            0u);
  // Ten bytes cannot hold the text, so nothing is returned, not a shortened message.
  EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_FILE_NOT_FOUND, 0, buffer, 10, nullptr),
            0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(FormatMessageA(0, nullptr, ERROR_FILE_NOT_FOUND, 0, buffer, sizeof buffer, nullptr), 0u);
}
