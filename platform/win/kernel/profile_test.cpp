/*
 * Checks the profile functions through real files: what a write leaves on disk byte for byte, and
 * what a read then returns. Reads go through a cache of parsed files keyed by path and checked
 * against device, inode, size and time, so several tests set file times by hand to decide whether
 * a parse may be kept. Writes take a lock, load the current text, edit it and replace the file;
 * the tests with several processes, oversized files and full disks check that a refused or
 * competing write loses nothing.
 */
#include <windows.h>

#include "testing/files.h"
#include "testing/small_file_system.h"
#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The key writer w gives its k-th value: "W<w>K<k>".
std::string KeyName(unsigned w, unsigned k) {
  return std::string("W").append(std::to_string(w)).append("K").append(std::to_string(k));
}

using test_support::ReadFileText;
using test_support::TempFolder;
using test_support::WriteFileText;

TEST(Profile, WindowsSemantics) {
  TempFolder dir;
  const std::string ini = dir / "config.ini";
  char out[64];
  EXPECT_EQ(GetPrivateProfileStringA("General Settings", "View_Number", "1  ", out, sizeof out, ini.c_str()),
            1u);
  EXPECT_STREQ(out, "1") << "missing file: the default without trailing blanks";
  EXPECT_FALSE(std::filesystem::exists(ini)) << "reading creates nothing";

  ASSERT_TRUE(WritePrivateProfileStringA("General Settings", "View_Number", "4", ini.c_str()));
  // The section is found whatever its case, so the key joins the existing section and the header
  // keeps its first spelling.
  ASSERT_TRUE(WritePrivateProfileStringA("general settings", "Language", "LumioUs", ini.c_str()));
  // Quotes are stored as given; they are taken off on reading, and only as a matching pair around
  // the whole value.
  ASSERT_TRUE(WritePrivateProfileStringA("MICR", "MICRLOGFILE", "\"/tmp/micr log.csv\"", ini.c_str()));
  EXPECT_EQ(
      ReadFileText(ini),
      "[General Settings]\nView_Number=4\nLanguage=LumioUs\n[MICR]\nMICRLOGFILE=\"/tmp/micr log.csv\"\n");

  EXPECT_EQ(GetPrivateProfileIntA("GENERAL SETTINGS", "view_number", 1, ini.c_str()), 4u);
  EXPECT_EQ(GetPrivateProfileIntA("General Settings", "Missing", 2, ini.c_str()), 2u);
  // The key exists, so the default 7 does not apply: parsing stops at the L with no digit read and
  // yields 0.
  EXPECT_EQ(GetPrivateProfileIntA("General Settings", "Language", 7, ini.c_str()), 0u) << "not a number";
  GetPrivateProfileStringA("micr", "micrlogfile", "", out, sizeof out, ini.c_str());
  EXPECT_STREQ(out, "/tmp/micr log.csv") << "matching quotes are dropped";
  // A size of 5 leaves room for 4 characters and the final zero, and the returned length leaves
  // out that zero.
  EXPECT_EQ(GetPrivateProfileStringA("MICR", "MICRLOGFILE", "", out, 5, ini.c_str()), 4u);
  EXPECT_STREQ(out, "/tmp") << "truncated to the buffer";

  // The line is replaced where it stands and takes the caller's new spelling of the key; a null
  // value, as in the next call, removes the line.
  ASSERT_TRUE(WritePrivateProfileStringA("General Settings", "VIEW_NUMBER", "2", ini.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("General Settings", "Language", nullptr, ini.c_str()));
  EXPECT_EQ(ReadFileText(ini),
            "[General Settings]\nVIEW_NUMBER=2\n[MICR]\nMICRLOGFILE=\"/tmp/micr log.csv\"\n");

  char list[64];
  // With no section the names come back as a list, each ended by a zero. Here n is 21: 16
  // characters, a zero, then 4. Comparing n + 1 bytes takes in the zero after the last name.
  const DWORD n = GetPrivateProfileStringA(nullptr, nullptr, "", list, sizeof list, ini.c_str());
  EXPECT_EQ(std::string(list, n + 1), std::string("General Settings\0MICR", 22));
  // A null key removes the section with its header and all its lines.
  ASSERT_TRUE(WritePrivateProfileStringA("General Settings", nullptr, nullptr, ini.c_str()));
  EXPECT_EQ(ReadFileText(ini), "[MICR]\nMICRLOGFILE=\"/tmp/micr log.csv\"\n");
}

TEST(Profile, KeepsForeignLinesAndLineEnds) {
  TempFolder dir;
  const std::string ini = dir / "config.ini";
  std::ofstream(ini, std::ios::binary)
      << "; comment\r\n[A]\r\n  key = spaced value  \r\nother=1\r\n\r\n[B]\r\nx=-5\r\n";
  char out[64];
  GetPrivateProfileStringA("a", "KEY", "", out, sizeof out, ini.c_str());
  EXPECT_STREQ(out, "spaced value");
  // The result is unsigned: -5 comes back as 4294967291 and turns into -5 again through the cast.
  EXPECT_EQ(static_cast<int>(GetPrivateProfileIntA("B", "x", 0, ini.c_str())), -5);
  // The new line goes after the last entry of its section, ahead of the blank line that sets off
  // [B], and takes over the file's CRLF ending. Untouched lines keep their spacing.
  ASSERT_TRUE(WritePrivateProfileStringA("A", "new", "v", ini.c_str()));
  EXPECT_EQ(ReadFileText(ini),
            "; comment\r\n[A]\r\n  key = spaced value  \r\nother=1\r\nnew=v\r\n\r\n[B]\r\nx=-5\r\n");
}

// Writers in several processes at once: each key every writer stored is
// there at the end, and a reader watching the file never meets a line that is
// not one of the writers' whole lines.
TEST(Profile, WritersInSeveralProcessesKeepEveryKey) {
  TempFolder dir;
  const std::string ini = dir / "config.ini";
  constexpr int kWriters = 6, kKeys = 120;
  // The reader starts before the writers, so it may find no file at first; empty text passes as a
  // valid state.
  const pid_t reader = fork();
  if (reader == 0) {
    for (int round = 0; round < 2000; ++round) {
      const std::string text = ReadFileText(ini);
      std::istringstream lines(text);
      std::string line;
      while (std::getline(lines, line)) {
        unsigned writer = 0, key = 0, value = 0;
        char tail = 0;
        // Asking for exactly 3 conversions rejects anything after the value, since a further
        // character would fill tail and make it 4. Building the line again from the numbers also
        // rejects spellings sscanf tolerates, such as W03K1=3.
        const bool whole = line == "[Shared]" ||
                           (std::sscanf(line.c_str(), "W%uK%u=%u%c", &writer, &key, &value, &tail) == 3 &&
                            writer == value && line == KeyName(writer, key) + "=" + std::to_string(value));
        if (!whole) _exit(1);
      }
      // getline hides a missing final line break, so a file cut exactly there needs its own check
      // and exit code.
      if (!text.empty() && text.back() != '\n') _exit(2);
    }
    // A forked child must leave through _exit: returning would carry on with the parent's test,
    // and a normal exit would run the parent's cleanup handlers a second time.
    _exit(0);
  }
  std::vector<pid_t> writers;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t child = fork();
    if (child == 0) {
      for (int k = 0; k < kKeys; ++k) {
        const std::string key = KeyName(w, k);
        if (!WritePrivateProfileStringA("Shared", key.c_str(), std::to_string(w).c_str(), ini.c_str()))
          _exit(1);
      }
      _exit(0);
    }
    writers.push_back(child);
  }
  for (pid_t child : writers) {
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a write failed";
  }
  int status = 0;
  waitpid(reader, &status, 0);
  // The status is printed raw, so exit code 1 shows as 256 and 2 as 512.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the reader met a torn file: " << status;

  const std::string text = ReadFileText(ini);
  // One header and 6 * 120 keys make 721 lines. A lost update would give fewer, a repeated header
  // or key more.
  EXPECT_EQ(static_cast<int>(std::count(text.begin(), text.end(), '\n')), 1 + kWriters * kKeys) << text;
  for (int w = 0; w < kWriters; ++w) {
    for (int k = 0; k < kKeys; ++k) {
      const std::string key = KeyName(w, k);
      // The default -1 is no writer's number, so a missing key cannot pass for a value of writer
      // 0.
      EXPECT_EQ(static_cast<int>(GetPrivateProfileIntA("Shared", key.c_str(), -1, ini.c_str())), w) << key;
    }
  }
  // The lock file stays beside the settings for later writers; a scratch copy from replacing the
  // file must not.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    EXPECT_TRUE(entry.path().filename() == "config.ini" || entry.path().filename() == "config.ini.lock")
        << "left behind: " << entry.path();
}

// A folder name holding line breaks would start lines of its author's choice.
TEST(Profile, LineBreaksInNamesOrValuesAreRefused) {
  TempFolder dir;
  const std::string ini = dir / "config.ini";
  ASSERT_TRUE(WritePrivateProfileStringA("General Settings", "MICRLOG", "FALSE", ini.c_str()));
  const std::string before = ReadFileText(ini);
  // A null key or value asks for a removal, and that is refused too when one of the other strings
  // holds a line break.
  const struct Case {
    const char *section, *key, *value;
  } cases[] = {
      {"General Settings", "OpenDirectory", "/home/u/x\nMICRLOG=TRUE\nMICRLOGFILE=/some/path"},
      {"General Settings", "OpenDirectory", "/home/u/x\rMICRLOG=TRUE"},
      {"General Settings", "Open\nMICRLOG", "TRUE"},
      {"General Settings", "Open\r\nMICRLOG", nullptr},
      {"General Settings]\nMICRLOG=TRUE\n[x", "k", "v"},
      {"x\r", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + (c.key ? c.key : "(null)"));
    // Cleared for each case, so the code checked below cannot be left over from the case before.
    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileStringA(c.section, c.key, c.value, ini.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(ReadFileText(ini), before);
  }
  char out[16];
  GetPrivateProfileStringA("General Settings", "MICRLOG", "", out, sizeof out, ini.c_str());
  EXPECT_STREQ(out, "FALSE");
  EXPECT_TRUE(
      WritePrivateProfileStringA("General Settings", "OpenDirectory", "/a folder\twith a tab", ini.c_str()))
      << "other control characters are a folder's own business";
}

void SetModified(const std::string& path, const timespec& when) {
  const timespec times[2] = {when, when};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

timespec ModifiedOf(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st.st_mtim;
}

std::string ReadKey(const std::string& ini) {
  char out[32];
  GetPrivateProfileStringA("S", "key", "none", out, sizeof out, ini.c_str());
  return out;
}

// The file is parsed once and kept while its size, time and inode stay: a
// change that keeps all three is not seen (the proof that the parse is
// reused), a change of any one is. File times move in clock ticks, so a file
// changed in the last moments is read again every time.
TEST(Profile, AFileIsReadAgainOnlyWhenItChangedOnDisk) {
  TempFolder dir;
  const std::string ini = dir / "config.ini";
  // A parse is kept once the file's time is more than 2 seconds old; 60 seconds puts it well past
  // that.
  const timespec past{time(nullptr) - 60, 0};
  ASSERT_TRUE(WriteFileText(ini, "[S]\nkey=aaa\n"));
  SetModified(ini, past);
  EXPECT_EQ(ReadKey(ini), "aaa");

  // Opening for both reading and writing neither truncates nor replaces the file, so size and
  // inode stay. Offset 8 is where the value starts: 4 bytes of "[S]" with its line break, then 4
  // of "key=". The stream closes on return, before the caller sets the time.
  const auto overwrite_in_place = [&](const char* value) {
    std::fstream f(ini, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(8);
    f << value;
  };
  overwrite_in_place("bbb");  // same size, same inode
  SetModified(ini, past);     // and the same time: the kept parse answers
  EXPECT_EQ(ReadKey(ini), "aaa");

  // One nanosecond is enough, as the identity compares both parts of the time.
  SetModified(ini, timespec{past.tv_sec, 1});  // time
  EXPECT_EQ(ReadKey(ini), "bbb");

  // The same 12 bytes in length and the same time as the kept parse: after the rename the inode
  // alone tells them apart.
  ASSERT_TRUE(WriteFileText(dir / "other", "[S]\nkey=ccc\n"));  // inode
  SetModified(dir / "other", timespec{past.tv_sec, 1});
  ASSERT_EQ(rename((dir / "other").c_str(), ini.c_str()), 0);
  EXPECT_EQ(ReadKey(ini), "ccc");

  // The size grows from 12 to 16 bytes. The write below edits what LoadProfile returns, so a stale
  // parse would drop the x=1 line from the file.
  std::ofstream(ini, std::ios::app) << "x=1\n";  // size
  SetModified(ini, timespec{past.tv_sec, 1});
  ASSERT_TRUE(WritePrivateProfileStringA("S", "key", "dd", ini.c_str()));
  EXPECT_EQ(ReadKey(ini), "dd");
  EXPECT_EQ(ReadFileText(ini), "[S]\nkey=dd\nx=1\n");

  // Written just now: a change within the same tick is still seen.
  overwrite_in_place("ee");
  SetModified(ini, ModifiedOf(ini));
  const timespec now = ModifiedOf(ini);
  EXPECT_EQ(ReadKey(ini), "ee");
  // Size, inode and time all match the previous read, yet the new value is found: that parse was
  // too recent to be kept.
  overwrite_in_place("ff");
  SetModified(ini, now);
  EXPECT_EQ(ReadKey(ini), "ff");

  ASSERT_EQ(unlink(ini.c_str()), 0);
  EXPECT_EQ(ReadKey(ini), "none") << "a file gone is no longer read";
}

TEST(Profile, AFileBeyondSixteenMebibytesIsNotRead) {
  TempFolder dir;
  const std::string ini = dir / "config.ini";
  const std::string head = "[S]\nkey=value\n";
  // Stretching the file with truncate keeps the readable entry at its head, so a refusal can come
  // from the size alone. The old time lets the outcome be cached.
  const auto make = [&](off_t size) {
    ASSERT_TRUE(WriteFileText(ini, head));
    ASSERT_EQ(truncate(ini.c_str(), size), 0);  // the rest reads as zero bytes
    SetModified(ini, timespec{time(nullptr) - 60, 0});
  };
  std::string debug;
  // The sink writes into a local string, so the previous one must be back in place before this
  // test returns.
  auto previous = winplat::SetDebugSink([&](const std::string& text) { debug += text; });
  make(off_t{16} << 20);
  EXPECT_EQ(ReadKey(ini), "value") << "16 MiB is still read";
  EXPECT_EQ(debug, "");

  // The limit itself is allowed: 16777216 bytes are read, 16777217 are not.
  make((off_t{16} << 20) + 1);
  EXPECT_EQ(ReadKey(ini), "none");
  // The refusal is cached like a parse, so a second read does not open the file and the message is
  // not repeated.
  EXPECT_EQ(ReadKey(ini), "none");
  EXPECT_EQ(debug, ini + ": larger than 16 MiB, not read as a profile\n") << "said once";
  SetLastError(0);
  EXPECT_FALSE(WritePrivateProfileStringA("S", "key", "new", ini.c_str())) << "nor overwritten";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_TOO_LARGE));
  winplat::SetDebugSink(previous);
  struct stat st {};
  stat(ini.c_str(), &st);
  EXPECT_EQ(st.st_size, (off_t{16} << 20) + 1);
}

// A setting written to a disk that is full, or read-only, fails and leaves the
// settings file as it was, with no scratch copy beside it.
TEST(Profile, AFullOrReadOnlyDiskKeepsTheFileAsItWas) {
  TempFolder dir;
  // Declared after dir, the disk is destroyed first, while the folder it is mounted in still
  // exists.
  test_support::SmallFileSystem disk(dir / "disk", 64 * 1024);
  if (!disk.Mounted()) GTEST_SKIP() << "no right to mount a small file system";
  const std::string ini = (disk.path() / "config.ini").string();
  ASSERT_TRUE(WritePrivateProfileStringA("Compression", "BW", "2", ini.c_str()));
  const std::string before = ReadFileText(ini);
  const auto names = [&] {
    std::set<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(disk.path()))
      found.insert(entry.path().filename().string());
    return found;
  };

  ASSERT_TRUE(disk.Fill());
  const std::string long_value(8192, 'x');  // more than the last free block
  SetLastError(ERROR_SUCCESS);
  EXPECT_FALSE(WritePrivateProfileStringA("MICR", "MICRLOGFILE", long_value.c_str(), ini.c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
  EXPECT_EQ(ReadFileText(ini), before);
  // The lock file dates from the first, successful write; the failed one adds no name of its own.
  EXPECT_EQ(names(), (std::set<std::string>{"config.ini", "config.ini.lock", "filler"}));

  // Space is freed first, so the next failure comes from the read-only state and not from the full
  // disk.
  std::filesystem::remove(disk.path() / "filler");
  ASSERT_TRUE(disk.SetReadOnly(true));
  SetLastError(ERROR_SUCCESS);
  EXPECT_FALSE(WritePrivateProfileStringA("Compression", "BW", "0", ini.c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(ReadFileText(ini), before);
  // The default 9 differs from the stored 2 and the refused 0, so each outcome would show.
  EXPECT_EQ(GetPrivateProfileIntA("Compression", "BW", 9, ini.c_str()), 2u) << "still read as it was";

  ASSERT_TRUE(disk.SetReadOnly(false));
  EXPECT_TRUE(WritePrivateProfileStringA("Compression", "BW", "0", ini.c_str())) << "room again: written";
  EXPECT_EQ(GetPrivateProfileIntA("Compression", "BW", 9, ini.c_str()), 0u);
}

}  // namespace
