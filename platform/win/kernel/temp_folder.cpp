/*
 * Chooses the program's temporary folder, creates it on demand and makes file names for it or for
 * another folder. TempFolderLocation only works out the path; GetTempPathA goes through
 * EnsureTempFolder, so a path it returns has been set up first. The location is worked out anew at
 * each call and so follows changes in the environment.
 */
#include "temp_folder.h"

#include "private_folder.h"

#include <win/errors.h>
#include <win/files.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace winplat {

std::string TempFolderLocation() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/') {
    struct stat st;
    // The runtime folder must exist already; if it does not, the home folder's cache is used.
    if (stat(runtime, &st) == 0 && S_ISDIR(st.st_mode)) return std::string(runtime) + "/scandesk";
  }
  const std::string home = HomeFolder();
  if (home.empty()) return {};
  return home + "/.cache/scandesk/tmp";
}

bool EnsureTempFolder(std::string* path, DWORD* error) {
  const std::string folder = TempFolderLocation();
  if (folder.empty()) {
    *error = ERROR_PATH_NOT_FOUND;
    return false;
  }
  // `path` is assigned only after this succeeds, so a failed call leaves it as it was.
  if (!EnsurePrivateFolder(folder, error)) return false;
  *path = folder;
  return true;
}

// A comparison of text only: with the folder "/t", "/t/a.tmp" is inside but "/t/b/a.tmp" and
// "/t//a.tmp" are not. `name` must not be null.
bool IsInTempFolder(const char* name) {
  const char* slash = std::strrchr(name, '/');
  if (!slash) return false;
  const std::string folder = TempFolderLocation();
  return !folder.empty() && std::string(name, slash - name) == folder;
}

}  // namespace winplat

extern "C" DWORD WINAPI GetTempPathA(DWORD size, LPSTR buffer) {
  std::string folder;
  DWORD error = ERROR_SUCCESS;
  if (!winplat::EnsureTempFolder(&folder, &error)) {
    SetLastError(error);
    return 0;
  }
  folder += '/';
  // Too little room returns the size needed with the zero, success the length without it. For
  // "/t/" a size of 3 returns 4 and leaves the buffer alone; a size of 4 returns 3.
  if (!buffer || folder.size() + 1 > size) return static_cast<DWORD>(folder.size() + 1);
  std::memcpy(buffer, folder.c_str(), folder.size() + 1);
  return static_cast<DWORD>(folder.size());
}

extern "C" UINT WINAPI GetTempFileNameA(LPCSTR path, LPCSTR prefix, UINT unique, LPSTR temp_file_name) {
  if (!path || !temp_file_name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string base = path;
  if (base.empty() || (base.back() != '/' && base.back() != '\\')) base += '/';
  // At most three characters of the prefix are used.
  if (prefix) base.append(prefix, strnlen(prefix, 3));
  // Only the low 16 bits count: 0x12345 gives "2345.tmp".
  auto form = [&](UINT value) {
    char tail[16];
    std::snprintf(tail, sizeof tail, "%04X.tmp", value & 0xFFFFu);
    return base + tail;
  };
  // Each form has the same length, so one check covers them all.
  if (form(0).size() >= MAX_PATH) {
    SetLastError(ERROR_BUFFER_OVERFLOW);
    return 0;
  }
  // A number from the caller only forms the name; no file is created or looked for.
  if (unique != 0) {
    const std::string name = form(unique);
    std::memcpy(temp_file_name, name.c_str(), name.size() + 1);
    return unique & 0xFFFFu;
  }
  static std::atomic<unsigned> counter{0};
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  // The counter gives threads of one process different starts even at the same clock reading.
  const unsigned start =
      static_cast<unsigned>(getpid()) * 2654435761u ^ static_cast<unsigned>(now) ^ counter++;
  for (unsigned i = 0; i < 0x10000u; ++i) {
    const UINT value = (start + i) & 0xFFFFu;
    // Zero is the return value for failure, so it cannot serve as a number.
    if (value == 0) continue;
    const std::string name = form(value);
    // O_EXCL makes the check and the creation one step, so two callers cannot get the same name.
    // The empty file stays behind to hold it.
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      close(fd);
      std::memcpy(temp_file_name, name.c_str(), name.size() + 1);
      return value;
    }
    // A taken name leads on to the next number; other errors end the search at once.
    if (errno != EEXIST) {
      SetLastError(winplat::ErrorFromErrno(errno));
      return 0;
    }
  }
  SetLastError(ERROR_FILE_EXISTS);
  return 0;
}
