/*
 * Finds the path of the running program or of a loaded library, and derives the program's folders
 * from it. The folder functions build on each other by cutting one path component at a time:
 * /opt/app/bin/tool gives /opt/app/bin, then /opt/app.
 */
#include <win/errors.h>
#include <win/module_path.h>

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace {

std::string ProgramPath() {
  std::string path(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
  // readlink cuts a long path without an error, so a completely filled buffer counts as a failure.
  if (n <= 0 || static_cast<std::size_t>(n) >= path.size()) return {};
  path.resize(static_cast<std::size_t>(n));
  return path;
}

// A module handle from LoadLibraryA is the dynamic loader's handle; its link
// map names the file.
std::string ModulePath(HMODULE module) {
  struct link_map* map = nullptr;
  if (dlinfo(reinterpret_cast<void*>(module), RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name) return {};
  return map->l_name;
}

}  // namespace

extern "C" DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR file_name, DWORD size) {
  const std::string path = module ? ModulePath(module) : ProgramPath();
  if (path.empty() || !file_name || size == 0) {
    SetLastError(path.empty() ? ERROR_MOD_NOT_FOUND : ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // The null needs room too: an 8 character path in an 8 byte buffer is cut to 7 characters and
  // returns 8.
  if (path.size() >= size) {
    std::memcpy(file_name, path.data(), size - 1);
    file_name[size - 1] = '\0';
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  std::memcpy(file_name, path.c_str(), path.size() + 1);
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(path.size());
}

namespace winplat {

// Worked out once; the pointer stays valid because the string is static.
const char* ProgramFolder() {
  static const std::string folder = [] {
    std::string path = ProgramPath();
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
  }();
  return folder.c_str();
}

std::string InstallPrefix() {
  const std::string folder = ProgramFolder();
  const std::size_t slash = folder.rfind('/');
  return slash == std::string::npos ? std::string() : folder.substr(0, slash);
}

std::string ProgramDataFolder() {
  return InstallPrefix() + "/share/scandesk";
}

}  // namespace winplat
