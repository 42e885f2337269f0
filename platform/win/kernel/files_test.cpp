/*
 * Runs the Windows file calls on real files in scratch folders and checks the outcome through the
 * calls themselves and through plain POSIX and C++ file access. The sharing tests keep one handle
 * open while a second open, delete or move is tried, once from a forked process. The move tests
 * cover replacing a target and crossing file systems, and the last fixture redirects the temp
 * folder through the environment. Each last-error check follows straight after the call it judges,
 * because a later call may overwrite the value.
 */
#include <windows.h>

#include "testing/files.h"
#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using test_support::ReadFileText;
using test_support::TempFolder;
using test_support::WriteFileText;

// Fixes the arguments these tests do not vary. The caller owns the handle and must close it, or
// its lock stays on the file.
HANDLE Open(const std::string& path, DWORD access, DWORD share, DWORD disposition) {
  return CreateFileA(path.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

TEST(Files, WriteSeekReadAndSize) {
  TempFolder dir;
  const std::string path = dir / "a.bin";
  HANDLE h = Open(path, GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  ASSERT_TRUE(WriteFile(h, "hello world", 11, &n, nullptr));
  EXPECT_EQ(n, 11u);
  DWORD high = 0;
  EXPECT_EQ(GetFileSize(h, &high), 11u);
  // 11 bytes minus 5 gives position 6, where "world" begins.
  EXPECT_EQ(SetFilePointer(h, -5, nullptr, FILE_END), 6u);
  char buf[16] = {};
  // Asks for 16 bytes with 5 left. The zeroed buffer supplies the terminator that the string
  // comparison needs.
  ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));
  EXPECT_EQ(n, 5u) << "reading past the end is a short success";
  EXPECT_STREQ(buf, "world");
  // At the end of the file a read succeeds with 0 bytes; it is not an error.
  ASSERT_TRUE(ReadFile(h, buf, 4, &n, nullptr));
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(SetFilePointer(h, -1, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
  // High 1 and low 16 together mean 4294967312, far past the 11 bytes written. Seeking there is
  // allowed and does not grow the file.
  LONG far_high = 1;
  EXPECT_EQ(SetFilePointer(h, 16, &far_high, FILE_BEGIN), 16u) << "64-bit position";
  EXPECT_EQ(far_high, 1);
  EXPECT_TRUE(CloseHandle(h));
  // The closed handle must be refused rather than reach a descriptor that may since have been
  // reused.
  EXPECT_FALSE(ReadFile(h, buf, 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(Files, CreationDispositions) {
  TempFolder dir;
  const std::string path = dir / "d.txt";
  // One row of the table: a disposition, whether the file is there beforehand, and what must
  // follow. The error is checked after successful opens too, since CREATE_ALWAYS and OPEN_ALWAYS
  // report an existing file that way.
  struct Case {
    DWORD disposition;
    bool exists_before;
    bool opens;
    DWORD error;
    std::string contents_after;
  } cases[] = {
      {CREATE_NEW, false, true, ERROR_SUCCESS, ""},
      {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
      {CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
      {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, ""},
      {OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
      {OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
      {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, ""},
      {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
  };
  for (const auto& c : cases) {
    // Every row starts from a known state, whatever the row before left behind.
    std::remove(path.c_str());
    if (c.exists_before) WriteFileText(path, "old");
    HANDLE h = Open(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, c.disposition);
    EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens) << c.disposition << " " << c.exists_before;
    EXPECT_EQ(GetLastError(), c.error) << c.disposition << " " << c.exists_before;
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    // When the file was absent and the open failed there is nothing to read, so the empty contents
    // in those two rows are not compared.
    if (c.opens || c.exists_before) {
      EXPECT_EQ(ReadFileText(path), c.contents_after) << c.disposition;
    }
  }
  // POSIX open accepts a folder for reading, so this refusal depends on the explicit folder check
  // in CreateFileA.
  EXPECT_EQ(Open(dir.path().string(), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED)) << "a folder is not a file";
  // The parent folder is missing, which must give the path error and not the file error that
  // OPEN_EXISTING gave in the table.
  EXPECT_EQ(Open(dir / "no/such/file", GENERIC_WRITE, 0, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

// Both handles live in one process. That is enough for a conflict because each open has its own
// file description, and flock works between descriptions. A share mode of 0 on either side must
// make the second open fail.
TEST(FileSharing, UnsharedOpenExcludesEveryOtherOpen) {
  TempFolder dir;
  const std::string path = dir / "held.bin";
  WriteFileText(path, "keep me");
  struct Case {
    DWORD first_share, second_share;
    bool second_opens;
  } cases[] = {
      {0, FILE_SHARE_READ, false},
      {0, 0, false},
      {FILE_SHARE_READ, 0, false},
      {FILE_SHARE_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, true},
  };
  for (const auto& c : cases) {
    HANDLE first = Open(path, GENERIC_READ, c.first_share, OPEN_EXISTING);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    HANDLE second = Open(path, GENERIC_READ, c.second_share, OPEN_EXISTING);
    EXPECT_EQ(second != INVALID_HANDLE_VALUE, c.second_opens) << c.first_share << "/" << c.second_share;
    if (second == INVALID_HANDLE_VALUE) {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    } else {
      CloseHandle(second);
    }
    // Must happen in every round, or the first open of the next row would meet the lock still held
    // from this one.
    CloseHandle(first);
  }
  // A refused CREATE_ALWAYS must not have emptied the file someone holds.
  HANDLE holder = Open(path, GENERIC_READ, 0, OPEN_EXISTING);
  // The holder has share mode 0, so this open gets a descriptor but not the lock, and must give up
  // before truncating.
  EXPECT_EQ(Open(path, GENERIC_WRITE, 0, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
  EXPECT_FALSE(DeleteFileA(path.c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  CloseHandle(holder);
  EXPECT_EQ(ReadFileText(path), "keep me");
  // Share mode 0 needs the file to itself, so success shows that no lock was left by the holder or
  // by the refused calls.
  HANDLE after = Open(path, GENERIC_READ, 0, OPEN_EXISTING);
  EXPECT_NE(after, INVALID_HANDLE_VALUE) << "closing the handle releases the file";
  CloseHandle(after);
}

TEST(FileSharing, AnotherProcessSeesTheViolation) {
  TempFolder dir;
  const std::string path = dir / "cross.bin";
  WriteFileText(path, "x");
  HANDLE h = Open(path, GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // The child inherits the parent's descriptor and its lock, yet its own Open makes a new file
  // description and so conflicts like one from an unrelated process.
  const pid_t child = fork();
  if (child == 0) {
    HANDLE other = Open(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    // _exit skips the destructors and test framework state copied from the parent. The verdict
    // travels in the exit status, as a failed expectation in the child would not reach the parent.
    _exit(other == INVALID_HANDLE_VALUE && GetLastError() == ERROR_SHARING_VIOLATION ? 0 : 1);
  }
  int status = 0;
  // The parent waits before closing h, so the lock is held during the child's whole attempt.
  waitpid(child, &status, 0);
  // A child killed by a signal counts as a failure too.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  CloseHandle(h);
}

TEST(FileSystem, DeleteCopyMoveAndFolders) {
  TempFolder dir;
  const std::string a = dir / "a", b = dir / "b", sub = dir / "sub";
  WriteFileText(a, "alpha");
  // The last argument TRUE means fail if the target exists: the first copy passes and the repeat
  // below is refused.
  ASSERT_TRUE(CopyFileA(a.c_str(), b.c_str(), TRUE));
  EXPECT_EQ(ReadFileText(b), "alpha");
  EXPECT_FALSE(CopyFileA(a.c_str(), b.c_str(), TRUE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  // New contents, so that the replacing copy can be told from the first one.
  WriteFileText(a, "beta");
  EXPECT_TRUE(CopyFileA(a.c_str(), b.c_str(), FALSE));
  EXPECT_EQ(ReadFileText(b), "beta");

  EXPECT_FALSE(MoveFileA(a.c_str(), b.c_str())) << "move never replaces";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  ASSERT_TRUE(CreateDirectoryA(sub.c_str(), nullptr));
  EXPECT_FALSE(CreateDirectoryA(sub.c_str(), nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  // The folder x does not exist, and CreateDirectoryA makes only the last component.
  EXPECT_FALSE(CreateDirectoryA((dir / "x/y").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  ASSERT_TRUE(MoveFileA(a.c_str(), (sub + "/a").c_str()));
  EXPECT_FALSE(PathFileExistsA(a.c_str()));
  EXPECT_TRUE(PathFileExistsA((sub + "/a").c_str()));

  EXPECT_EQ(GetFileAttributesA(sub.c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
  EXPECT_EQ(GetFileAttributesA(b.c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
  // Without write permission the file reports READONLY alone, no longer NORMAL.
  chmod(b.c_str(), 0444);
  EXPECT_EQ(GetFileAttributesA(b.c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  // The file was moved into sub above, so its old name must be unknown.
  EXPECT_EQ(GetFileAttributesA(a.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

  EXPECT_FALSE(DeleteFileA(sub.c_str())) << "a folder is not deleted as a file";
  EXPECT_TRUE(DeleteFileA(b.c_str()));
  EXPECT_FALSE(DeleteFileA(b.c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // Looks at the top level only; the iterator does not descend into sub.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().filename().string().rfind(".scandesk", 0), std::string::npos)
        << "scratch left behind";
}

TEST(FileSystem, MoveReplacingATargetInOneStep) {
  TempFolder dir;
  const std::string copy = dir / "copy", target = dir / "target", sub = dir / "sub";
  WriteFileText(copy, "new");
  WriteFileText(target, "old");
  // Share mode 0 makes this an exclusive hold, which the replacing move has to respect.
  HANDLE held = CreateFileA(target.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(MoveFileExA(copy.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION))
      << "a target held without sharing stays";
  CloseHandle(held);
  EXPECT_EQ(ReadFileText(target), "old");

  ASSERT_TRUE(MoveFileExA(copy.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
  EXPECT_EQ(ReadFileText(target), "new");
  EXPECT_FALSE(PathFileExistsA(copy.c_str()));

  ASSERT_TRUE(CreateDirectoryA(sub.c_str(), nullptr));
  // The successful move above consumed the source, so it is written again.
  WriteFileText(copy, "again");
  EXPECT_FALSE(MoveFileExA(copy.c_str(), sub.c_str(), MOVEFILE_REPLACE_EXISTING))
      << "a folder is not replaced";
  EXPECT_FALSE(MoveFileExA(copy.c_str(), target.c_str(), 0)) << "without the flag nothing is replaced";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(ReadFileText(target), "new");
}

// A rename cannot cross file systems, so the move has to bring over contents and mode and then
// remove the source. The test needs two file systems and skips itself when both folders report the
// same device.
TEST(FileSystem, MoveAcrossFileSystems) {
  struct stat shm, here;
  TempFolder target_dir(std::filesystem::path(SCANDESK_BINARY_DIR));
  if (stat("/dev/shm", &shm) != 0 || stat(target_dir.path().c_str(), &here) != 0 || shm.st_dev == here.st_dev)
    GTEST_SKIP() << "no second file system here";
  TempFolder source_dir("/dev/shm");
  const std::string from = source_dir / "page.tif", to = target_dir / "page.tif";
  std::string data(300000, 'q');
  WriteFileText(from, data);
  // The target's mode is compared with this one, so a copy made with default permissions would
  // show.
  chmod(from.c_str(), 0640);
  ASSERT_TRUE(MoveFileA(from.c_str(), to.c_str())) << GetLastError();
  EXPECT_FALSE(PathFileExistsA(from.c_str()));
  EXPECT_EQ(ReadFileText(to), data);
  struct stat st;
  ASSERT_EQ(stat(to.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);

  // The source name is free after the first move and is filled again, now with an existing target
  // in the way.
  WriteFileText(from, "second");
  EXPECT_FALSE(MoveFileA(from.c_str(), to.c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(ReadFileText(to), data) << "an existing target is kept";
  EXPECT_TRUE(PathFileExistsA(from.c_str())) << "a failed move keeps its source";
  // Only the moved file may be there: neither move may leave a partial copy behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(target_dir.path()), {}), 1);
}

// Points XDG_RUNTIME_DIR at a fresh folder for each test and puts the old value back afterwards.
// The variable belongs to the whole process, so later tests would otherwise see a folder that is
// gone.
class TempFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* old = std::getenv("XDG_RUNTIME_DIR")) saved_ = old;
    setenv("XDG_RUNTIME_DIR", runtime_.path().c_str(), 1);
  }
  void TearDown() override {
    if (saved_.empty())
      unsetenv("XDG_RUNTIME_DIR");
    else
      setenv("XDG_RUNTIME_DIR", saved_.c_str(), 1);
  }
  TempFolder runtime_;
  // Empty means there was nothing to restore, and TearDown then unsets the variable.
  std::string saved_;
};

TEST_F(TempFolderTest, IsPrivateAndGivesExclusiveNames) {
  char path[MAX_PATH];
  const DWORD n = GetTempPathA(MAX_PATH, path);
  ASSERT_GT(n, 0u);
  EXPECT_EQ(std::string(path), runtime_ / "scandesk/");
  // On success the length excludes the terminator; for a buffer that is too small the result
  // includes it, hence n + 1.
  EXPECT_EQ(GetTempPathA(3, path), n + 1) << "a short buffer gets the size needed";
  // Fetched again because the short call above was given the same buffer.
  GetTempPathA(MAX_PATH, path);
  struct stat st;
  ASSERT_EQ(stat(path, &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  char first[MAX_PATH], second[MAX_PATH];
  ASSERT_NE(GetTempFileNameA(path, "tcx", 0, first), 0u);
  ASSERT_NE(GetTempFileNameA(path, "tc", 0, second), 0u);
  EXPECT_STRNE(first, second);
  EXPECT_EQ(std::string(first).rfind(std::string(path) + "tcx", 0), 0u) << first;
  ASSERT_EQ(stat(first, &st), 0) << "unique 0 creates the file";
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // A non-zero number is returned as it is and written as four hex digits: 0x1A becomes 001A.
  EXPECT_EQ(GetTempFileNameA(path, "tc", 0x1A, first), 0x1Au);
  EXPECT_EQ(std::string(first), std::string(path) + "tc001A.tmp");
  EXPECT_FALSE(PathFileExistsA(first)) << "a given number only forms the name";
}

TEST_F(TempFolderTest, RefusesWhatIsPlantedAtFixedNames) {
  TempFolder elsewhere;
  // The link leads to a real folder, so following it would work; the refusal must come from
  // noticing the link.
  ASSERT_EQ(symlink(elsewhere.path().c_str(), (runtime_ / "scandesk").c_str()), 0);
  char path[MAX_PATH];
  EXPECT_EQ(GetTempPathA(MAX_PATH, path), 0u) << "a symlink in place of the folder";
  // Removes the link itself, not the folder it points to.
  std::filesystem::remove(runtime_ / "scandesk");

  ASSERT_GT(GetTempPathA(MAX_PATH, path), 0u);
  const std::string victim = elsewhere / "victim";
  WriteFileText(victim, "precious");
  const std::string log = std::string(path) + "Scandesk.log";
  ASSERT_EQ(symlink(victim.c_str(), log.c_str()), 0);
  // CREATE_ALWAYS through the link would empty the victim. Opens in the temp folder do not follow
  // a final link, so this fails before any truncation.
  EXPECT_EQ(Open(log, GENERIC_WRITE, 0, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
  EXPECT_EQ(ReadFileText(victim), "precious");
}

}  // namespace
