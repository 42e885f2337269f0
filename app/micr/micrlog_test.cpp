// The MICR log on disk: appending, looking up, and the two rewrites, which
// must never lose or change a line they were not asked to change.
#include "app/micr/micrlog.h"

#include "app/testing/app_test_environment.h"
#include "image/files/file_access.h"

#include <win/timing.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>
#include "testing/files.h"

namespace {

using test_support::ReadFileText;
using test_support::WriteFileText;
namespace fs = std::filesystem;

void NoWait(DWORD) {}

class MicrLog : public ::testing::Test {
 protected:
  void SetUp() override {
    std::tm tm{};
    tm.tm_year = 2026 - 1900;
    tm.tm_mon = 11;
    tm.tm_mday = 17;
    tm.tm_hour = 9;
    tm.tm_min = 5;
    tm.tm_sec = 7;
    tm.tm_isdst = -1;
    const auto when = std::chrono::system_clock::from_time_t(std::mktime(&tm));
    previous_clock_ = winplat::SetWallClock([when] { return when; });
    previous_sleep_ = scandesk::SetRetrySleep(&NoWait);
    folder_ = env_.root() / "logs";
    fs::create_directories(folder_);
    log_ = (folder_ / "micr.csv").string();
  }
  void TearDown() override {
    micrlog_testing::SetReplaceLog(nullptr);
    scandesk::SetRetrySleep(previous_sleep_);
    winplat::SetWallClock(previous_clock_);
  }

  // The time stamp field of a line appended now.
  static std::string Stamp() {
    char date[64] = {};
    char time[64] = {};
    GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, date, sizeof date);
    GetTimeFormatA(LOCALE_USER_DEFAULT, LOCALE_NOUSEROVERRIDE, nullptr, nullptr, time, sizeof time);
    return std::string("\"") + date + " " + time + "\"";
  }
  std::set<std::string> FolderEntries() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) names.insert(entry.path().filename().string());
    return names;
  }
  std::string Log() const { return ReadFileText(log_); }
  std::string Lookup(const char* key, int* result = nullptr) const {
    char buffer[128] = "untouched";
    const int found = CMicrlog::LookupEntry(log_.c_str(), key, buffer, sizeof buffer);
    if (result) *result = found;
    return buffer;
  }

  app_testing::AppTestEnvironment env_;
  fs::path folder_;
  std::string log_;
  winplat::WallClock previous_clock_;
  scandesk::RetrySleep previous_sleep_ = nullptr;
};

TEST_F(MicrLog, AppendCreatesTheLogAndWritesOneLinePerPage) {
  CMicrlog log;
  EXPECT_EQ(log.m_hFile, INVALID_HANDLE_VALUE);
  ASSERT_EQ(log.AppendEntry(log_.c_str(), "/scans/a.tif", "T021000021T 123O"), 1);
  EXPECT_EQ(Log(), Stamp() + R"(,"/scans/a.tif","T021000021T 123O")" + "\r\n");
  EXPECT_EQ(log.m_hFile, INVALID_HANDLE_VALUE) << "a log opened for one line is closed again";

  ASSERT_EQ(log.AppendEntry(log_.c_str(), "/scans/m.tif(2)", nullptr), 1);
  ASSERT_EQ(log.AppendEntry(log_.c_str(), "/scans/c.tif", ""), 1);
  EXPECT_EQ(Log(), Stamp() + R"(,"/scans/a.tif","T021000021T 123O")" + "\r\n" +  //
                       Stamp() + ",\"/scans/m.tif(2)\"" + "\r\n" +               //
                       Stamp() + R"(,"/scans/c.tif","")" + "\r\n");
}

TEST_F(MicrLog, ALineIsNeverAppendedToALastLineWithoutItsEnd) {
  WriteFileText(log_, "\"t1\",\"/scans/a.tif\",\"C1\"");
  CMicrlog log;
  ASSERT_EQ(log.AppendEntry(log_.c_str(), "/scans/b.tif", "C2"), 1);
  EXPECT_EQ(Log(), "\"t1\",\"/scans/a.tif\",\"C1\"\r\n" + Stamp() + R"(,"/scans/b.tif","C2")" + "\r\n");
  EXPECT_EQ(Lookup("/scans/a.tif"), "C1");
  EXPECT_EQ(Lookup("/scans/b.tif"), "C2");
}

TEST_F(MicrLog, AnOpenLogIsHeldWithoutSharingAndWrittenThrough) {
  WriteFileText(log_, "first line\n");
  CMicrlog log;
  ASSERT_EQ(log.Open(log_.c_str()), 1);
  ASSERT_NE(log.m_hFile, INVALID_HANDLE_VALUE);
  EXPECT_EQ(CreateFileA(log_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                        OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(Lookup("first line"), "untouched");
  ASSERT_EQ(log.AppendEntry("/no/such/folder/ignored.csv", "/scans/a.tif", "C1"), 1)
      << "the held log is used";
  EXPECT_NE(log.m_hFile, INVALID_HANDLE_VALUE);
  log.Close();
  EXPECT_EQ(log.m_hFile, INVALID_HANDLE_VALUE);
  EXPECT_EQ(Log(), "first line\n" + Stamp() + R"(,"/scans/a.tif","C1")" + "\r\n");
}

TEST_F(MicrLog, AppendFailsWithoutAPlaceForTheLog) {
  CMicrlog log;
  EXPECT_EQ(log.Open(""), 0);
  EXPECT_EQ(log.AppendEntry("", "/scans/a.tif", "C"), 0);
  EXPECT_EQ(log.AppendEntry((folder_ / "missing" / "micr.csv").c_str(), "/scans/a.tif", "C"), 0);
  EXPECT_EQ(log.AppendEntry(folder_.c_str(), "/scans/a.tif", "C"), 0) << "a folder is no log";
  EXPECT_EQ(log.m_hFile, INVALID_HANDLE_VALUE);
}

TEST_F(MicrLog, ALongPathAndCodeLineMakeOneWellFormedLine) {
  const std::string key = "/" + std::string(258, 'p');
  const std::string code = std::string(126, '7') + "O";
  CMicrlog log;
  ASSERT_EQ(log.AppendEntry(log_.c_str(), key.c_str(), code.c_str()), 1);
  EXPECT_EQ(Log(), Stamp() + ",\"" + key + "\",\"" + code + "\"\r\n");
  EXPECT_EQ(Lookup(key.c_str()), code);
}

TEST_F(MicrLog, LookupFindsTheFirstLineOfAKeyIgnoringCase) {
  WriteFileText(log_,
                "not a log line\r\n"
                "\"t1\",\"/scans/A.tif\",\"FIRST\"\r\n"
                "\"t2\",\"/scans/two.tif\"\r\n"
                "\"t3\",\"/scans/a.tif\",\"SECOND\"\r\n"
                "\"t4\",\"/scans/comma.tif\",\"12,34\"\r\n"
                "\"t5\",\"/scans/quote.tif\",\"say \"\"hi\"\"\"\r\n"
                "\"t6\",\"/scans/old.tif\",\"A\"B\"\n"
                "\"t7\",\"/scans/last.tif\",\"no line end\"");
  struct Case {
    const char* key;
    int found;
    std::string code;
  };
  for (const Case& c : {Case{"/SCANS/a.TIF", 1, "FIRST"}, Case{"/scans/two.tif", 1, ""},
                        Case{"/scans/comma.tif", 1, "12,34"}, Case{"/scans/quote.tif", 1, "say \"hi\""},
                        Case{"/scans/old.tif", 1, "A\"B"}, Case{"/scans/last.tif", 1, "no line end"},
                        Case{"/scans/none.tif", 0, "untouched"}, Case{"not a log line", 0, "untouched"}}) {
    int found = -1;
    EXPECT_EQ(Lookup(c.key, &found), c.code) << c.key;
    EXPECT_EQ(found, c.found) << c.key;
  }
  char small[4] = "xyz";
  EXPECT_EQ(CMicrlog::LookupEntry(log_.c_str(), "/scans/a.tif", small, sizeof small), 1);
  EXPECT_STREQ(small, "FIR") << "cut to the caller's buffer";
  fs::remove(log_);
  EXPECT_EQ(Lookup("/scans/a.tif"), "untouched");
}

TEST_F(MicrLog, ACodeLineWithACommaOrAQuoteRoundTrips) {
  CMicrlog log;
  for (const char* code : {"12,34", "A\"B", "\"", "=SUM(A1)", "-@+", ","}) {
    const std::string key = std::string("/scans/") + code + ".tif";
    ASSERT_EQ(log.AppendEntry(log_.c_str(), key.c_str(), "old"), 1);
    ASSERT_EQ(log.UpdateEntry(log_.c_str(), key.c_str(), code), 1) << code;
    EXPECT_EQ(Lookup(key.c_str()), code);
  }
}

TEST_F(MicrLog, UpdateChangesEveryLineOfTheKeyAndNothingElse) {
  const std::string long_line = "\"t0\",\"/scans/long.tif\",\"" + std::string(580, 'L') + "\"";
  ASSERT_GE(long_line.size(), 600u);
  const std::string zero_byte_line = std::string("odd\0line", 8);
  WriteFileText(log_, long_line + "\r\n" + "\"t1\",\"/scans/A.tif\",\"OLD1\",\"extra\"\n" +  // bare line feed
                          "garbage \"line\r\n" +                                             //
                          zero_byte_line + "\r\n" +                                          //
                          "\r\n" +                                                           // empty line
                          "\"t2\",\"/scans/a.TIF\"\r\n" +                                    // no code line
                          "\"t3\",\"/scans/b.tif\",\"B\"");                                  // no line end
  CMicrlog log;
  ASSERT_EQ(log.UpdateEntry(log_.c_str(), "/Scans/A.tif", "NEW,\"1\""), 1);
  EXPECT_EQ(Log(), long_line + "\r\n" +                                   //
                       "\"t1\",\"/Scans/A.tif\",\"NEW,\"\"1\"\"\"\r\n" +  // caller's case, three fields
                       "garbage \"line\r\n" +                             //
                       zero_byte_line + "\r\n" +                          //
                       "\r\n" +                                           //
                       "\"t2\",\"/Scans/A.tif\",\"NEW,\"\"1\"\"\"\r\n" +  //
                       "\"t3\",\"/scans/b.tif\",\"B\"\r\n");              // gains its line end
  EXPECT_EQ(FolderEntries(), std::set<std::string>{"micr.csv"});
  EXPECT_EQ(Lookup("/scans/long.tif"), std::string(127, 'L')) << "cut to the caller's buffer";
}

TEST_F(MicrLog, UpdateOfAKeyNotInTheLogAppendsIt) {
  CMicrlog log;
  ASSERT_EQ(log.UpdateEntry(log_.c_str(), "/scans/new.tif", "N1"), 1) << "the log is created";
  WriteFileText(log_, Log() + "\"t\",\"/scans/other.tif\",\"O\"\n");
  ASSERT_EQ(log.UpdateEntry(log_.c_str(), "/scans/second.tif", "N2"), 1);
  EXPECT_EQ(Log(), Stamp() + R"(,"/scans/new.tif","N1")" + "\r\n" +  //
                       "\"t\",\"/scans/other.tif\",\"O\"\n" +        //
                       Stamp() + R"(,"/scans/second.tif","N2")" + "\r\n");
}

TEST_F(MicrLog, RenameKeepsTimeStampAndCodeLineOfEveryLine) {
  WriteFileText(log_,
                "\"t1\",\"/scans/old.tif\",\"C1\"\r\n"
                "\"t2\",\"/scans/other.tif\",\"C2\"\r\n"
                "\"t3\",\"/scans/OLD.tif\"\r\n"
                "\"t4\",\"/scans/old.tif\",\"C,4\",\"more\"\r\n");
  CMicrlog log;
  ASSERT_EQ(log.RenameEntry(log_.c_str(), "/scans/old.tif", "/scans/new \"1\".tif"), 1);
  EXPECT_EQ(Log(),
            "\"t1\",\"/scans/new \"\"1\"\".tif\",\"C1\"\r\n"
            "\"t2\",\"/scans/other.tif\",\"C2\"\r\n"
            "\"t3\",\"/scans/new \"\"1\"\".tif\",\r\n"
            "\"t4\",\"/scans/new \"\"1\"\".tif\",\"C,4\",\"more\"\r\n");
  EXPECT_EQ(Lookup("/scans/new \"1\".tif"), "C1");
  EXPECT_EQ(FolderEntries(), std::set<std::string>{"micr.csv"});
}

BOOL RecordCopyAndRefuse(const char* copy, const char*) {
  EXPECT_TRUE(fs::exists(copy));
  return FALSE;
}

std::string replaced_copy;
BOOL RecordCopyAndReplace(const char* copy, const char* log) {
  replaced_copy = copy;
  return MoveFileExA(copy, log, MOVEFILE_REPLACE_EXISTING);
}

TEST_F(MicrLog, TheRewrittenCopyIsMadeBesideTheLog) {
  WriteFileText(log_, "\"t1\",\"/scans/a.tif\",\"C1\"\r\n");
  micrlog_testing::SetReplaceLog(&RecordCopyAndReplace);
  CMicrlog log;
  ASSERT_EQ(log.UpdateEntry(log_.c_str(), "/scans/a.tif", "C2"), 1);
  EXPECT_EQ(fs::path(replaced_copy).parent_path(), folder_);
  EXPECT_EQ(Log(), "\"t1\",\"/scans/a.tif\",\"C2\"\r\n");
}

TEST_F(MicrLog, ARewriteThatCannotReplaceTheLogLeavesItByteForByte) {
  const std::string before = "\"t1\",\"/scans/a.tif\",\"C1\"\n\"t2\",\"/scans/b.tif\"";
  WriteFileText(log_, before);
  micrlog_testing::SetReplaceLog(&RecordCopyAndRefuse);
  CMicrlog log;
  EXPECT_EQ(log.UpdateEntry(log_.c_str(), "/scans/a.tif", "C9"), 0);
  EXPECT_EQ(log.RenameEntry(log_.c_str(), "/scans/b.tif", "/scans/c.tif"), 0);
  EXPECT_EQ(Log(), before);
  EXPECT_EQ(FolderEntries(), std::set<std::string>{"micr.csv"}) << "no copy is left behind";
}

TEST_F(MicrLog, RenamingAMissingKeyChangesNothingAndMakesNoCopy) {
  const std::string before = "\"t1\",\"/scans/a.tif\",\"C1\"\n";
  WriteFileText(log_, before);
  micrlog_testing::SetReplaceLog(&RecordCopyAndRefuse);  // a copy would fail the test
  CMicrlog log;
  EXPECT_EQ(log.RenameEntry(log_.c_str(), "/scans/z.tif", "/scans/y.tif"), 0);
  EXPECT_EQ(log.RenameEntry((folder_ / "none.csv").c_str(), "/scans/a.tif", "/scans/y.tif"), 0);
  EXPECT_EQ(Log(), before);
  EXPECT_EQ(FolderEntries(), std::set<std::string>{"micr.csv"});
}

TEST_F(MicrLog, ALogHeldByAnotherOpenFailsARewriteWithoutAppending) {
  const std::string before = "\"t1\",\"/scans/a.tif\",\"C1\"\r\n";
  WriteFileText(log_, before);
  {
    CMicrlog holder;
    ASSERT_EQ(holder.Open(log_.c_str()), 1);
    CMicrlog log;
    EXPECT_EQ(log.UpdateEntry(log_.c_str(), "/scans/a.tif", "C2"), 0);
    EXPECT_EQ(log.UpdateEntry(log_.c_str(), "/scans/new.tif", "C3"), 0) << "not taken for a missing key";
    EXPECT_EQ(log.RenameEntry(log_.c_str(), "/scans/a.tif", "/scans/b.tif"), 0);
  }
  EXPECT_EQ(Log(), before);
  EXPECT_EQ(FolderEntries(), std::set<std::string>{"micr.csv"});
}

TEST_F(MicrLog, CreatableByClassName) {
  const CRuntimeClass* runtime = RUNTIME_CLASS(CMicrlog);
  EXPECT_STREQ(runtime->m_lpszClassName, "CMicrlog");
  CObject* object = runtime->CreateObject();
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(static_cast<CMicrlog*>(object)->m_hFile, INVALID_HANDLE_VALUE);
  delete object;
}

}  // namespace
