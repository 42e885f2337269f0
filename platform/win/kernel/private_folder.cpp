#include "private_folder.h"

#include <win/errors.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace winplat {

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home == '/') return home;
  if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_dir && *pw->pw_dir == '/') return pw->pw_dir;
  return {};
}

bool EnsurePrivateFolder(const std::string& folder, DWORD* error) {
  if (folder.empty() || folder[0] != '/') {
    *error = ERROR_PATH_NOT_FOUND;
    return false;
  }
  for (std::size_t at = 1; at <= folder.size(); ++at) {
    if (at != folder.size() && folder[at] != '/') continue;
    if (mkdir(folder.substr(0, at).c_str(), 0700) != 0 && errno != EEXIST) {
      *error = ErrorFromErrno(errno);
      return false;
    }
  }
  // Trust only a real directory of our own: a symlink or someone else's
  // folder planted at this fixed name would expose the pages we put here.
  struct stat st;
  if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) {
    *error = ERROR_ACCESS_DENIED;
    return false;
  }
  if ((st.st_mode & 0077) != 0 && chmod(folder.c_str(), 0700) != 0) {
    *error = ERROR_ACCESS_DENIED;
    return false;
  }
  return true;
}

}  // namespace winplat
