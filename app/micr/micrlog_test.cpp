// The MICR log on disk: appending, looking up, and the two rewrites, which
// must never lose or change a line they were not asked to change.
#include "app/micr/micrlog.h"

#include "app/output/scratch_file.h"
#include "app/testing/app_test_environment.h"
#include "app/testing/output_test_support.h"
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
#include "testing/small_file_system.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using output_testing::FolderNames;
using test_support::ReadFileText;
using test_support::WriteFileText;
namespace fs = std::filesystem;

// Runs CMicrlog against real files in a test folder and compares the log byte for byte with the
// expected text. Three replaceable hooks make that repeatable: a fixed wall clock for the time
// stamps, a retry sleep that returns at once, and the function that puts a rewritten copy in the
// log's place. They outlive a single CMicrlog object, so the fixture puts them back after a test.
// The later tests add outside conditions: a full disk, permissions and groups, a second process
// holding the log, and a leftover scratch file.
void NoWait(DWORD) {}

class MicrLog : public ::testing::Test {
 protected:
  void SetUp() override {
    // Fixes the clock at 17 December 2026, 09:05:07 local time: tm_year counts from 1900 and
    // tm_mon from 0, so 11 is December. The -1 leaves it to mktime to work out daylight saving.
    std::tm tm{};
    tm.tm_year = 2026 - 1900;
    tm.tm_mon = 11;
    tm.tm_mday = 17;
    tm.tm_hour = 9;
    tm.tm_min = 5;
    tm.tm_sec = 7;
    tm.tm_isdst = -1;
    const auto when = std::chrono::system_clock::from_time_t(std::mktime(&tm));
    // With the clock standing still, a Stamp() taken after an append equals the one in the line,
    // even if a second has passed in between.
    previous_clock_ = winplat::SetWallClock([when] { return when; });
    previous_sleep_ = scandesk::SetRetrySleep(&NoWait);
    folder_ = env_.root() / "logs";
    fs::create_directories(folder_);
    log_ = (folder_ / "micr.csv").string();
  }
  void TearDown() override {
    // Null brings back the default rename, whichever replacement the test had put in.
    micrlog_testing::SetReplaceLog(nullptr);
    scandesk::SetRetrySleep(previous_sleep_);
    winplat::SetWallClock(previous_clock_);
  }

  // The time stamp field of a line appended now.
  static std::string Stamp() {
    char date[64] = {};
    char time[64] = {};
    // Uses the same calls and flags as TimeStamp in micrlog.cpp, so the expected text follows the
    // user's locale instead of assuming one date format.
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
    // The preset text tells a miss, which leaves the buffer alone, from a hit on a line without a
    // code line, which gives an empty string. A code line longer than 127 bytes comes back cut.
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

  // A null code line leaves out the third field, while an empty one writes it as a pair of quotes.
  ASSERT_EQ(log.AppendEntry(log_.c_str(), "/scans/m.tif(2)", nullptr), 1);
  ASSERT_EQ(log.AppendEntry(log_.c_str(), "/scans/c.tif", ""), 1);
  EXPECT_EQ(Log(), Stamp() + R"(,"/scans/a.tif","T021000021T 123O")" + "\r\n" +  //
                       Stamp() + ",\"/scans/m.tif(2)\"" + "\r\n" +               //
                       Stamp() + R"(,"/scans/c.tif","")" + "\r\n");
}

TEST_F(MicrLog, ALineIsNeverAppendedToALastLineWithoutItsEnd) {
  // The line lacks its line feed, so AppendEntry writes CR LF ahead of the new record. Otherwise
  // both records would run together and the second key could not be found.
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
  // Open shares nothing, so even a reader that is willing to share with everyone is refused.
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
  // Opening creates a missing file but not a missing folder.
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
  // Mixes well-formed records with the odd ones a reader has to cope with: text that is no record,
  // a key without a code line, a comma and doubled quotes inside a field, a lone quote as older
  // logs wrote it, a bare line feed, and a last line without an end.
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
  // Four bytes hold three characters and the terminator, so "FIRST" becomes "FIR" and the result
  // is still 1.
  char small[4] = "xyz";
  EXPECT_EQ(CMicrlog::LookupEntry(log_.c_str(), "/scans/a.tif", small, sizeof small), 1);
  EXPECT_STREQ(small, "FIR") << "cut to the caller's buffer";
  fs::remove(log_);
  EXPECT_EQ(Lookup("/scans/a.tif"), "untouched");
}

TEST_F(MicrLog, ACodeLineWithACommaOrAQuoteRoundTrips) {
  CMicrlog log;
  for (const char* code : {"12,34", "A\"B", "\"", "=SUM(A1)", "-@+", ","}) {
    // The key contains the code text too, so the quoting is tried in both fields.
    const std::string key = std::string("/scans/") + code + ".tif";
    // The key is put in first so that UpdateEntry finds it and goes through the rewrite; with a
    // missing key it would just append.
    ASSERT_EQ(log.AppendEntry(log_.c_str(), key.c_str(), "old"), 1);
    ASSERT_EQ(log.UpdateEntry(log_.c_str(), key.c_str(), code), 1) << code;
    EXPECT_EQ(Lookup(key.c_str()), code);
  }
}

TEST_F(MicrLog, UpdateChangesEveryLineOfTheKeyAndNothingElse) {
  const std::string long_line = "\"t0\",\"/scans/long.tif\",\"" + std::string(580, 'L') + "\"";
  ASSERT_GE(long_line.size(), 600u);
  // The explicit length of 8 keeps the zero byte and what follows it; without it the string would
  // end after "odd".
  const std::string zero_byte_line = std::string("odd\0line", 8);
  WriteFileText(log_, long_line + "\r\n" + "\"t1\",\"/scans/A.tif\",\"OLD1\",\"extra\"\n" +  // bare line feed
                          "garbage \"line\r\n" +                                             //
                          zero_byte_line + "\r\n" +                                          //
                          "\r\n" +                                                           // empty line
                          "\"t2\",\"/scans/a.TIF\"\r\n" +                                    // no code line
                          "\"t3\",\"/scans/b.tif\",\"B\"");                                  // no line end
  CMicrlog log;
  // UpdateEntry replaces the text from the key to the end of the line, so "extra" is dropped from
  // the t1 line and the t2 line gains a code line. The writer ends lines with CR LF, which also
  // replaces the bare line feed after t1.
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
  // The added line ends in a bare line feed, and it keeps it: an append does not touch the lines
  // already there, unlike a rewrite.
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
  // RenameEntry copies the text after the key unchanged, so "more" survives on the t4 line. The t3
  // line has no third field and ends with the comma that follows the new key.
  ASSERT_EQ(log.RenameEntry(log_.c_str(), "/scans/old.tif", "/scans/new \"1\".tif"), 1);
  EXPECT_EQ(Log(),
            "\"t1\",\"/scans/new \"\"1\"\".tif\",\"C1\"\r\n"
            "\"t2\",\"/scans/other.tif\",\"C2\"\r\n"
            "\"t3\",\"/scans/new \"\"1\"\".tif\",\r\n"
            "\"t4\",\"/scans/new \"\"1\"\".tif\",\"C,4\",\"more\"\r\n");
  EXPECT_EQ(Lookup("/scans/new \"1\".tif"), "C1");
  EXPECT_EQ(FolderEntries(), std::set<std::string>{"micr.csv"});
}

// Stands in for a rename that fails. The copy must exist at this point, and the FALSE makes
// RewriteLog delete it and return 0.
BOOL RecordCopyAndRefuse(const char* copy, const char*) {
  EXPECT_TRUE(fs::exists(copy));
  return FALSE;
}

// The hook is a plain function pointer and cannot capture, so the path of the copy is handed to
// the test through this variable.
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
  // A rename can swap the files in one step just within one file system, which the log's own
  // folder ensures.
  EXPECT_EQ(fs::path(replaced_copy).parent_path(), folder_);
  EXPECT_EQ(Log(), "\"t1\",\"/scans/a.tif\",\"C2\"\r\n");
}

TEST_F(MicrLog, ARewriteThatCannotReplaceTheLogLeavesItByteForByte) {
  // The bare line feed and the missing last line end would both change in a completed rewrite, so
  // the comparison notices one even where the records look alike.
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
  // RenameEntry opens the log for reading, which does not create it; the folder check below would
  // show a new none.csv.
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
    // The holder shares nothing, so FindCodeLine reports kUnreadable once its retries run out, and
    // both methods return before they append or make a copy. The inner scope ends the hold before
    // the log is read back.
    EXPECT_EQ(log.UpdateEntry(log_.c_str(), "/scans/a.tif", "C2"), 0);
    EXPECT_EQ(log.UpdateEntry(log_.c_str(), "/scans/new.tif", "C3"), 0) << "not taken for a missing key";
    EXPECT_EQ(log.RenameEntry(log_.c_str(), "/scans/a.tif", "/scans/b.tif"), 0);
  }
  EXPECT_EQ(Log(), before);
  EXPECT_EQ(FolderEntries(), std::set<std::string>{"micr.csv"});
}

// An append on a full disk writes its whole line or nothing: the log ends
// just short of a block, so the kernel takes part of the line and refuses
// the rest, and the log is cut back to the lines it had. A rewrite on the
// full disk leaves the log as it was.
TEST_F(MicrLog, AFullDiskTakesNoPartOfALine) {
  test_support::SmallFileSystem disk(folder_ / "disk", 64 * 1024);
  if (!disk.Mounted()) GTEST_SKIP() << "no right to mount a small file system";
  const std::string log = (disk.path() / "micr.csv").string();
  std::string before;
  while (before.size() < 4096 - 30) before += "\"t\",\"/scans/a.tif\",\"C1\"\r\n";
  // Leaves the log at 4096 - 30 = 4066 bytes: cut to 4064, then CR LF, so it still ends as a
  // complete line. The record appended below needs more than the 30 bytes left, as its quoted code
  // line alone takes 30.
  before.resize(4096 - 30 - 2);
  before += "\r\n";
  WriteFileText(log, before);
  ASSERT_TRUE(disk.Fill());

  CMicrlog writer;
  EXPECT_EQ(writer.AppendEntry(log.c_str(), "/scans/Check0024.tif", "T021000021T 0004455017O 0001"), 0);
  EXPECT_EQ(ReadFileText(log), before);
  // Repeats the append through a held handle, where AppendEntry has to cut back the same file it
  // keeps open.
  ASSERT_EQ(writer.Open(log.c_str()), 1);
  EXPECT_EQ(writer.AppendEntry(log.c_str(), "/scans/Check0024.tif", "T021000021T 0004455017O 0001"), 0);
  writer.Close();
  EXPECT_EQ(ReadFileText(log), before) << "also through a held log";
  // This key is in the log, so the update needs room for a whole copy. When that fails the copy is
  // deleted, which the folder listing below confirms.
  EXPECT_EQ(writer.UpdateEntry(log.c_str(), "/scans/a.tif", "C2"), 0);
  EXPECT_EQ(ReadFileText(log), before);
  EXPECT_EQ(FolderNames(disk.path()), (std::vector<std::string>{"filler", "micr.csv"}));

  // With room again the next append follows directly on the old last line, which shows that the
  // failed ones left no partial record behind.
  fs::remove(disk.path() / "filler");
  EXPECT_EQ(writer.AppendEntry(log.c_str(), "/scans/b.tif", "C3"), 1);
  EXPECT_EQ(ReadFileText(log), before + Stamp() + R"(,"/scans/b.tif","C3")" + "\r\n");
}

// A rewritten log keeps the permission bits and the group of the log it
// replaces, so other users and programs read it as before.
TEST_F(MicrLog, ARewrittenLogKeepsItsPermissionsAndGroup) {
  struct Case {
    mode_t mode;
    gid_t group;
  };
  const gid_t own = getegid();
  // Picks a group that differs from our own, even when our own is 100.
  const gid_t other = own == 100 ? 101 : 100;  // root may give any group
  const Case cases[] = {{0644, own}, {0640, other}, {0604, own}, {0600, own}, {0664, other}};
  for (const Case& c : cases) {
    // The trace shows the mode in decimal: 0644 appears as 420.
    SCOPED_TRACE(std::to_string(c.mode));
    WriteFileText(log_, "\"t1\",\"/scans/a.tif\",\"C1\"\r\n");
    ASSERT_EQ(chmod(log_.c_str(), c.mode), 0);
    // An ordinary user may not be allowed to give the file to that group. The result is kept so
    // that the group is checked just where the change worked.
    const bool grouped = chown(log_.c_str(), static_cast<uid_t>(-1), c.group) == 0;
    CMicrlog log;
    // Two rewrites in a row each put a new file in place, so the mode and group have to be carried
    // over twice.
    ASSERT_EQ(log.UpdateEntry(log_.c_str(), "/scans/a.tif", "C2"), 1);
    ASSERT_EQ(log.RenameEntry(log_.c_str(), "/scans/a.tif", "/scans/b.tif"), 1);
    EXPECT_EQ(Log(), "\"t1\",\"/scans/b.tif\",\"C2\"\r\n");
    struct stat st {};
    ASSERT_EQ(stat(log_.c_str(), &st), 0);
    // The mask drops the file type bits that stat reports together with the permissions.
    EXPECT_EQ(st.st_mode & 07777, c.mode);
    if (grouped) {
      EXPECT_EQ(st.st_gid, c.group);
    }
  }
}

// Another copy of the program holding the log to append (our file handles
// stand on flock): a lookup and an update wait for it, as an append does,
// instead of failing at once. The holder lets go at the first wait.
int release_holder = -1;
pid_t holder = -1;
int waits = 0;
// Sends the byte the child is waiting for and then waits for its exit, so its line is written and
// its lock gone before the retry. Later calls just count. An exit status of 1, 2 or 3 tells which
// step of the child failed.
void ReleaseHolderAtFirstWait(std::uint32_t) {
  if (waits++ > 0) return;
  const char go = 'g';
  EXPECT_EQ(write(release_holder, &go, 1), 1);
  int status = 0;
  EXPECT_EQ(waitpid(holder, &status, 0), holder);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(MicrLog, LookupAndUpdateWaitForAnotherProgramsAppend) {
  const std::string line = "\"t1\",\"/scans/a.tif\",\"C1\"\r\n";
  const std::string appended = "\"t2\",\"/scans/b.tif\",\"C7\"\r\n";
  for (bool update : {false, true}) {
    SCOPED_TRACE(update ? "update" : "lookup");
    WriteFileText(log_, line);
    // One pipe lets the child report that it has the lock, the other lets the parent tell it to go
    // on.
    int held[2], release[2];
    ASSERT_EQ(pipe(held), 0);
    ASSERT_EQ(pipe(release), 0);
    holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
      // The child opens the log itself, so the lock belongs to its own open file and ends when it
      // exits. It leaves by _exit, which skips the test framework's exit handlers and buffers
      // inherited from the parent.
      const int fd = open(log_.c_str(), O_RDWR | O_APPEND);
      if (fd < 0 || flock(fd, LOCK_EX) != 0) _exit(1);
      char byte = 'h';
      if (write(held[1], &byte, 1) != 1 || read(release[0], &byte, 1) != 1) _exit(2);
      if (write(fd, appended.data(), appended.size()) != static_cast<ssize_t>(appended.size())) _exit(3);
      _exit(0);
    }
    char byte = 0;
    // Blocks until the child has the lock; without this the lookup could get to the log first and
    // would have nothing to wait for.
    ASSERT_EQ(read(held[0], &byte, 1), 1);
    release_holder = release[1];
    waits = 0;
    scandesk::SetRetrySleep(&ReleaseHolderAtFirstWait);
    if (update) {
      CMicrlog log;
      EXPECT_EQ(log.UpdateEntry(log_.c_str(), "/scans/a.tif", "C2"), 1);
      // The line the child added during the wait is still there, because the update reads the log
      // after the lock is gone.
      EXPECT_EQ(Log(), "\"t1\",\"/scans/a.tif\",\"C2\"\r\n" + appended);
    } else {
      int found = 0;
      EXPECT_EQ(Lookup("/scans/a.tif", &found), "C1");
      EXPECT_EQ(found, 1);
    }
    scandesk::SetRetrySleep(&NoWait);
    EXPECT_EQ(waits, 1) << "waited for the holder";
    // If the call did not wait, the child is still blocked on its pipe; this lets it finish and
    // collects it, so that it does not linger into the next round.
    if (waits == 0) ReleaseHolderAtFirstWait(0);
    for (int fd : {held[0], held[1], release[0], release[1]}) close(fd);
  }
}

// A rewrite's copy is a hidden scratch file of ours; one that a killed
// rewrite left more than an hour ago goes with the next rewrite.
TEST_F(MicrLog, ARewriteUsesAHiddenScratchFileAndRemovesStaleOnes) {
  WriteFileText(log_, "\"t1\",\"/scans/a.tif\",\"C1\"\r\n");
  const fs::path stale = folder_ / ".Wox00001234.scandesk-part";
  WriteFileText(stale, "\"t0\",\"/scans/a.tif\",\"C0\"\r\n");
  fs::last_write_time(stale, fs::file_time_type::clock::now() - std::chrono::hours(2));
  micrlog_testing::SetReplaceLog(&RecordCopyAndReplace);
  CMicrlog log;
  ASSERT_EQ(log.UpdateEntry(log_.c_str(), "/scans/a.tif", "C2"), 1);
  // The hook had to record the name, because by the time UpdateEntry returns the copy has become
  // micr.csv.
  EXPECT_TRUE(IsScratchFileName(fs::path(replaced_copy).filename().c_str())) << replaced_copy;
  EXPECT_EQ(FolderEntries(), std::set<std::string>{"micr.csv"});
}

TEST_F(MicrLog, CreatableByClassName) {
  const CRuntimeClass* runtime = RUNTIME_CLASS(CMicrlog);
  EXPECT_STREQ(runtime->m_lpszClassName, "CMicrlog");
  // CreateObject returns a heap object that the caller owns. Deleting it through CObject also runs
  // the CMicrlog destructor, which has no handle to close here.
  CObject* object = runtime->CreateObject();
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(static_cast<CMicrlog*>(object)->m_hFile, INVALID_HANDLE_VALUE);
  delete object;
}

}  // namespace
