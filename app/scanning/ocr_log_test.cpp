// The OCR log's line format and its generations.
#include "app/scanning/ocr_log.h"

#include "app/testing/app_test_environment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include "testing/files.h"

namespace {

namespace fs = std::filesystem;
using app_testing::AppTestEnvironment;
using test_support::ReadFileText;
using test_support::WriteFileText;

// Pins the time zone to UTC and the wall clock to one instant, so that each stamp reads 07/15/18
// 13:05:09 and whole files can be compared. TearDown undoes both, because they are process-wide
// and would reach later tests.
class OcrLog : public ::testing::Test {
 protected:
  void SetUp() override {
    // An unset TZ is kept as an empty string, which TearDown turns back into unset.
    saved_tz_ = std::getenv("TZ") ? std::getenv("TZ") : "";
    setenv("TZ", "UTC", 1);
    // The C library takes up the changed TZ here.
    tzset();
    // 15 July 2018, 13:05:09 local time.
    std::tm when{};
    // Years count from 1900 and months from 0, so 118 and 6 mean July 2018.
    when.tm_year = 118;
    when.tm_mon = 6;
    when.tm_mday = 15;
    when.tm_hour = 13;
    when.tm_min = 5;
    when.tm_sec = 9;
    // timegm reads the fields as UTC, matching the TZ set above.
    const auto fixed = std::chrono::system_clock::from_time_t(timegm(&when));
    winplat::SetWallClock([fixed] { return fixed; });
    char folder[MAX_PATH] = {};
    ASSERT_GT(GetTempPathA(sizeof folder, folder), 0u);
    folder_ = folder;
  }
  void TearDown() override {
    winplat::SetWallClock(nullptr);
    if (saved_tz_.empty()) {
      unsetenv("TZ");
    } else {
      setenv("TZ", saved_tz_.c_str(), 1);
    }
    tzset();
  }
  fs::path Log(const char* name) const { return folder_ / name; }

  AppTestEnvironment env_;
  fs::path folder_;
  std::string saved_tz_;
};

TEST_F(OcrLog, WritesStampedLinesAtTheEnd) {
  WriteOcrLog("PAYEE 3", 7);
  WriteOcrLog("AMOUNT 12.00 and more", 12);  // the text ends at its length
  EXPECT_EQ(ReadFileText(Log("ocr.log")), "07/15/18 13:05:09 PAYEE 3\r\n07/15/18 13:05:09 AMOUNT 12.00\r\n");
}

TEST_F(OcrLog, PassingOneMebibyteMovesEveryGenerationUp) {
  // Ten bytes below the limit. The line adds 18 for the stamp, 4 for the text and 2 for CR LF,
  // ending 14 bytes above it.
  const std::string big(kOcrLogLimit - 10, 'x');
  WriteFileText(Log("ocr.log"), big);
  // Each generation holds its own name, so its content later tells which file it was copied from.
  for (const char* name : {"ocr0.log", "ocr1.log", "ocr2.log", "ocr3.log", "ocr4.log"})
    WriteFileText(Log(name), name);

  WriteOcrLog("LAST", 4);  // 10 + 24 bytes: past the limit

  EXPECT_FALSE(fs::exists(Log("ocr.log")));
  EXPECT_EQ(ReadFileText(Log("ocr0.log")), big + "07/15/18 13:05:09 LAST\r\n");
  EXPECT_EQ(ReadFileText(Log("ocr1.log")), "ocr0.log");
  EXPECT_EQ(ReadFileText(Log("ocr2.log")), "ocr1.log");
  EXPECT_EQ(ReadFileText(Log("ocr3.log")), "ocr2.log");
  EXPECT_EQ(ReadFileText(Log("ocr4.log")), "ocr3.log") << "the oldest generation is replaced";

  // The shift removed ocr.log, so this line opens a new one.
  WriteOcrLog("NEXT", 4);
  EXPECT_EQ(ReadFileText(Log("ocr.log")), "07/15/18 13:05:09 NEXT\r\n");
}

TEST_F(OcrLog, ExactlyAtTheLimitStaysAndMissingGenerationsAreSkipped) {
  // This line has 21 bytes, and the filler leaves room for just that many.
  const std::string line = "07/15/18 13:05:09 A\r\n";
  WriteFileText(Log("ocr.log"), std::string(kOcrLogLimit - line.size(), 'y'));
  WriteOcrLog("A", 1);
  EXPECT_EQ(fs::file_size(Log("ocr.log")), kOcrLogLimit);
  // Another 21 bytes pass the limit and set off the shift.
  WriteOcrLog("B", 1);
  EXPECT_FALSE(fs::exists(Log("ocr.log")));
  EXPECT_EQ(fs::file_size(Log("ocr0.log")), kOcrLogLimit + line.size());
  // No ocr0.log existed when its turn to be copied came, so nothing created ocr1.log.
  EXPECT_FALSE(fs::exists(Log("ocr1.log")));
}

}  // namespace
