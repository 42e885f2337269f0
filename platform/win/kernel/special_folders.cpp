/*
 * Finds the per-user settings folder and the program folder from the environment, with fallbacks,
 * and hands them out through the Windows call. The helpers return an empty string when no folder
 * is known, which the exported function turns into ERROR_PATH_NOT_FOUND.
 */
#include <win/errors.h>
#include <win/modules.h>
#include <win/shell.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include <pwd.h>
#include <unistd.h>

namespace {

std::string ApplicationData() {
  // A relative path is ignored, as its meaning would change with the working directory.
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/') return config;
  const char* home = std::getenv("HOME");
  // Without a usable HOME the password database entry of the effective user decides.
  if (!home || *home != '/') {
    const passwd* pw = getpwuid(geteuid());
    home = pw ? pw->pw_dir : nullptr;
  }
  return home ? std::string(home) + "/.config" : std::string();
}

std::string ProgramFiles() {
  if (const char* over = std::getenv("SCANDESK_PROGRAM_FILES"); over && *over == '/') return over;
  return winplat::ProgramLibraryFolder();
}

bool MakeFolders(const std::string& path) {
  for (std::size_t at = 1; at <= path.size(); ++at) {
    if (at != path.size() && path[at] != '/') continue;
    // A folder that exists is no failure. For "/a/b" this makes "/a", then "/a/b", and stops at
    // the first other error.
    if (mkdir(path.substr(0, at).c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

}  // namespace

extern "C" BOOL WINAPI SHGetSpecialFolderPathA(HWND, LPSTR path, int csidl, BOOL create) {
  std::string folder;
  switch (csidl) {
    case CSIDL_APPDATA:
    case CSIDL_LOCAL_APPDATA:
      folder = ApplicationData();
      break;
    case CSIDL_PROGRAM_FILES:
    case CSIDL_PROGRAM_FILES_COMMON:
      folder = ProgramFiles();
      break;
    default:
      break;
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  // The terminating zero needs a byte of its own, so MAX_PATH - 1 characters is the longest path
  // that fits.
  if (!path || folder.empty() || folder.size() >= MAX_PATH) {
    SetLastError(folder.empty() ? ERROR_PATH_NOT_FOUND : ERROR_FILENAME_EXCED_RANGE);
    return FALSE;
  }
  struct stat st;
  // A missing folder is made only on request; otherwise the call fails and `path` stays untouched.
  if (stat(folder.c_str(), &st) != 0 && !(create && MakeFolders(folder))) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  std::memcpy(path, folder.c_str(), folder.size() + 1);
  return TRUE;
}
