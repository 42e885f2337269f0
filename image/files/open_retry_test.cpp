/*
 * Exercises OpenFileRetry and FOpenRetry against real locks on a temporary file, with the 100 ms
 * wait replaced by a counter. The fixture installs the counting wait through
 * scandesk::SetRetrySleep, so hundreds of retries take no real time, and the wait itself can close
 * the holding handle after a chosen number of calls. The static FakeClock members are the shared
 * state: SetUp clears the counters and TearDown closes a leftover holder. The last test runs
 * without the fixture, so it uses the real wait against another process.
 */
#include "image/files/file_access.h"

#include "testing/files.h"
#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>

extern char** environ;

namespace {

using test_support::ReadFileText;
using test_support::TempFolder;
using test_support::WriteFileText;

// A recording stand-in for the 100 ms wait; it can release a held file
// after a number of waits, as the holder would after that much time.
struct FakeClock {
  static inline int sleeps = 0;
  static inline DWORD slept_ms = 0;
  static inline int release_after = -1;
  static inline HANDLE holder = INVALID_HANDLE_VALUE;
  static void Sleep(DWORD ms) {
    ++sleeps;
    slept_ms += ms;
    // The equality holds for one wait only, and clearing holder keeps TearDown from closing the
    // same handle again.
    if (sleeps == release_after && holder != INVALID_HANDLE_VALUE) {
      CloseHandle(holder);
      holder = INVALID_HANDLE_VALUE;
    }
  }
};

class OpenRetryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FakeClock::sleeps = 0;
    FakeClock::slept_ms = 0;
    FakeClock::release_after = -1;
    // The earlier wait is kept so that TearDown can put it back for tests that need real time.
    previous_ = scandesk::SetRetrySleep(&FakeClock::Sleep);
    file_ = dir_ / "page.bmp";
    WriteFileText(file_, "pixels");
  }
  void TearDown() override {
    if (FakeClock::holder != INVALID_HANDLE_VALUE) CloseHandle(FakeClock::holder);
    FakeClock::holder = INVALID_HANDLE_VALUE;
    scandesk::SetRetrySleep(previous_);
  }
  // Share mode 0 refuses other opens of the file until the holder is closed.
  void Hold() {
    FakeClock::holder =
        CreateFileA(file_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(FakeClock::holder, INVALID_HANDLE_VALUE);
  }
  HANDLE OpenForReading() {
    return OpenFileRetry(file_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  TempFolder dir_;
  std::string file_;
  scandesk::RetrySleep previous_ = nullptr;
};

TEST_F(OpenRetryTest, HeldForThreeSecondsOpensOnALaterAttempt) {
  Hold();
  FakeClock::release_after = 30;
  HANDLE h = OpenForReading();
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(FakeClock::sleeps, 30);
  CloseHandle(h);

  Hold();
  // The counter runs on from 30, so 60 means thirty more waits for the stream open.
  FakeClock::release_after = 60;
  FILE* stream = nullptr;
  EXPECT_EQ(FOpenRetry(&stream, file_.c_str(), "rb"), 0);
  EXPECT_EQ(FakeClock::sleeps, 60);
  ASSERT_NE(stream, nullptr);
  std::fclose(stream);
}

TEST_F(OpenRetryTest, HeldTooLongGivesUpAfterAHundredTries) {
  Hold();
  EXPECT_EQ(OpenForReading(), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  // One wait follows each failed attempt, the last included: 100 waits of 100 ms make 10000 ms.
  EXPECT_EQ(FakeClock::sleeps, 100);
  EXPECT_EQ(FakeClock::slept_ms, 10000u);

  FILE* stream = nullptr;
  // 13 is EACCES, which FOpenRetry returns once its attempts are used up; the count goes on from
  // 100 to 200.
  EXPECT_EQ(FOpenRetry(&stream, file_.c_str(), "wb"), 13);
  EXPECT_EQ(stream, nullptr);
  EXPECT_EQ(FakeClock::sleeps, 200);
  CloseHandle(FakeClock::holder);
  FakeClock::holder = INVALID_HANDLE_VALUE;
  EXPECT_EQ(ReadFileText(file_), "pixels") << "the refused writer truncated nothing";
}

TEST_F(OpenRetryTest, PermanentFailuresReturnAtOnce) {
  const std::string missing = dir_ / "missing.tif";
  EXPECT_EQ(OpenFileRetry(missing.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  FILE* stream = nullptr;
  EXPECT_EQ(FOpenRetry(&stream, missing.c_str(), "rb"), ENOENT);

  // A folder without access rights refuses for good; as root the check
  // runs in a child that drops to an ordinary user.
  if (geteuid() != 0) chmod(dir_.path().c_str(), 0);
  // The child counts waits in its own copy of FakeClock, so it reports through its exit status: 1
  // or 2 for a wrong result of the handle or stream open, 3 if it could not change user, 4 if it
  // waited at all. _exit ends it without running the test's teardown a second time.
  const pid_t child = fork();
  if (child == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    HANDLE h =
        OpenFileRetry(file_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h != INVALID_HANDLE_VALUE || GetLastError() != ERROR_ACCESS_DENIED) _exit(1);
    FILE* s = nullptr;
    if (FOpenRetry(&s, file_.c_str(), "rb") != EACCES) _exit(2);
    _exit(FakeClock::sleeps == 0 ? 0 : 4);
  }
  int status = 0;
  waitpid(child, &status, 0);
  chmod(dir_.path().c_str(), 0700);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(FakeClock::sleeps, 0);
}

TEST_F(OpenRetryTest, StreamsShareLikeTheRuntime) {
  FILE* reader1 = nullptr;
  FILE* reader2 = nullptr;
  ASSERT_EQ(FOpenRetry(&reader1, file_.c_str(), "rb"), 0);
  ASSERT_EQ(FOpenRetry(&reader2, file_.c_str(), "rb"), 0) << "readers share";
  std::fclose(reader2);
  FILE* writer = nullptr;
  // The exclusive lock is refused while reader1 stays open, and with no holder to release the fake
  // waits run out.
  EXPECT_EQ(FOpenRetry(&writer, file_.c_str(), "wb"), 13) << "a writer waits for the reader";
  std::fclose(reader1);
  ASSERT_EQ(FOpenRetry(&writer, file_.c_str(), "wb"), 0);
  EXPECT_EQ(OpenForReading(), INVALID_HANDLE_VALUE) << "a writing stream shares nothing";
  std::fputs("new", writer);
  std::fclose(writer);
  EXPECT_EQ(ReadFileText(file_), "new");
}

// The one real-time check: another process (flock(1)) holds the file for 3 s.
TEST(OpenRetryRealTime, AnotherProcessHoldingThreeSeconds) {
  TempFolder dir;
  const std::string file = dir / "held.tif";
  WriteFileText(file, "x");
  std::string path = file;
  const char* argv[] = {"flock", "-x", path.c_str(), "sleep", "3", nullptr};
  pid_t holder = 0;
  ASSERT_EQ(posix_spawnp(&holder, "flock", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
  const auto start = std::chrono::steady_clock::now();
  for (;;) {  // until the holder has its lock
    // A plain CreateFileA makes one attempt, where OpenFileRetry would itself wait out the lock.
    HANDLE probe =
        CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (probe == INVALID_HANDLE_VALUE) break;
    CloseHandle(probe);
    ASSERT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    Sleep(10);
  }
  HANDLE h = OpenFileRetry(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_NE(h, INVALID_HANDLE_VALUE);
  // The clock starts after the spawn, so half a second is allowed for lock time already gone by.
  EXPECT_GE(waited, std::chrono::milliseconds(2500));
  CloseHandle(h);
  int status = 0;
  waitpid(holder, &status, 0);
}

}  // namespace
