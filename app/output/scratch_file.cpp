/*
 * Creates empty files under names that the program can later recognise as its own.
 * CreateScratchFile first clears old leftovers from the folder, then tries numbered names until
 * one is free. The name it builds and the test in IsScratchFileName must agree, or leftovers would
 * never be removed.
 */
#include "app/output/scratch_file.h"

#include <windows.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>

namespace {

// Must match the width in the "%08X" that builds the name.
constexpr std::size_t kDigits = 8;

// Where the next name is tried: a random start, so that two copies of the
// program seldom try the same names; names taken are skipped.
unsigned NextNumber() {
  static unsigned next = std::random_device{}();
  return next++;
}

}  // namespace

std::string FolderOf(const char* path) {
  const char* slash = std::strrchr(path, '/');
  const char* backslash = std::strrchr(path, '\\');
  // The later of the two separators wins: "a/b\c.tif" gives "a/b".
  if (!slash || (backslash && backslash > slash)) slash = backslash;
  if (!slash) return ".";
  if (slash == path) return "/";
  return std::string(path, static_cast<std::size_t>(slash - path));
}

bool IsScratchFileName(const char* name) {
  const std::size_t prefix = sizeof kScratchPrefix - 1;
  const std::size_t suffix = sizeof kScratchSuffix - 1;
  // The exact length, 4 + 8 + 14 = 26, is checked first, so the loop below cannot run past the end
  // of the name.
  if (!name || std::strlen(name) != prefix + kDigits + suffix) return false;
  if (std::strncmp(name, kScratchPrefix, prefix) != 0) return false;
  for (std::size_t i = prefix; i < prefix + kDigits; ++i) {
    const char c = name[i];
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  }
  return std::strcmp(name + prefix + kDigits, kScratchSuffix) == 0;
}

void RemoveStaleScratchFiles(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  const int fd = dirfd(dir);
  const std::time_t now = std::time(nullptr);
  while (const dirent* entry = readdir(dir)) {
    if (!IsScratchFileName(entry->d_name)) continue;
    // Links are not followed, so a link with a matching name is not a regular file and stays.
    struct stat st {};
    if (fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    if (now - st.st_mtime > kStaleScratchSeconds) unlinkat(fd, entry->d_name, 0);  // a failure is ignored
  }
  closedir(dir);
}

bool CreateScratchFile(const std::string& folder, std::string* name) {
  RemoveStaleScratchFiles(folder);
  for (int attempt = 0; attempt < 1000; ++attempt) {
    char file[32];
    std::snprintf(file, sizeof file, "%s%08X%s", kScratchPrefix, NextNumber(), kScratchSuffix);
    std::string path = folder == "/" ? std::string("/").append(file) : folder + "/" + file;
    // CREATE_NEW tests for the name and takes it in one step, so two running copies cannot both
    // get the same file.
    HANDLE handle =
        CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      CloseHandle(handle);
      *name = std::move(path);
      return true;
    }
    const DWORD error = GetLastError();
    // Only a taken name is worth another try; any other error ends the search at once.
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return false;
  }
  return false;
}
