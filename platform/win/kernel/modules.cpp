// Shared libraries: Windows names mapped onto dlopen in our library folder.
// A module handle is the dynamic loader's handle, which also counts the
// references; we keep the set of handles we gave out so that a stale or
// foreign handle fails instead of reaching the loader.
#include <win/errors.h>
#include <win/modules.h>
#include <win/shell.h>

#include <dlfcn.h>

#include <strings.h>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace winplat {
namespace {

struct ModuleTable {
  std::mutex mutex;
  std::unordered_map<void*, unsigned> references;  // handles of LoadLibraryA
};

ModuleTable& Modules() {
  static auto* table = new ModuleTable;
  return *table;
}

// The shell library is part of the platform layer, never loaded or freed.
HMODULE const kShellModule = reinterpret_cast<HMODULE>(static_cast<std::uintptr_t>(0x0400010));

std::atomic<bool> shell_absent{false};

bool ShellAbsent() {
  return shell_absent || std::getenv("SCANDESK_NO_SHELL32");
}

bool IsShellName(const char* name) {
  return strcasecmp(name, "shell32.dll") == 0 || strcasecmp(name, "shell32") == 0;
}

void* ProgramHandle() {
  static void* program = dlopen(nullptr, RTLD_NOW);
  return program;
}

// The file a Windows library name stands for, or empty when it is refused.
std::string ResolveLibraryPath(const char* name) {
  std::string text = name;
  for (char& c : text)
    if (c == '\\') c = '/';
  const auto slash = text.rfind('/');
  if (slash == std::string::npos) return ProgramLibraryFolder() + "/" + SharedObjectName(text);
  if (text[0] != '/') return {};  // relative to the current directory: never
  return text.substr(0, slash + 1) + SharedObjectName(text.substr(slash + 1));
}

}  // namespace

std::string SharedObjectName(const std::string& windows_name) {
  const auto dot = windows_name.rfind('.');
  if (dot == std::string::npos) return "lib" + windows_name + ".so";
  if (strcasecmp(windows_name.c_str() + dot, ".dll") == 0) return "lib" + windows_name.substr(0, dot) + ".so";
  return windows_name;
}

std::string ProgramLibraryFolder() {
  return InstallPrefix() + "/lib/scandesk";
}

void SetShellLibraryAbsent(bool absent) {
  shell_absent = absent;
}

}  // namespace winplat

extern "C" {

HMODULE WINAPI LoadLibraryA(LPCSTR name) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const std::string path = winplat::ResolveLibraryPath(name);
  if (path.empty() || path.size() >= MAX_PATH) {
    SetLastError(path.empty() ? ERROR_MOD_NOT_FOUND : ERROR_FILENAME_EXCED_RANGE);
    return nullptr;
  }
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  auto& table = winplat::Modules();
  std::lock_guard lock(table.mutex);
  ++table.references[library];
  return reinterpret_cast<HMODULE>(library);
}

BOOL WINAPI FreeLibrary(HMODULE module) {
  if (module == winplat::kShellModule) return TRUE;
  void* library = reinterpret_cast<void*>(module);
  auto& table = winplat::Modules();
  {
    std::lock_guard lock(table.mutex);
    auto it = table.references.find(library);
    if (it == table.references.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    if (--it->second == 0) table.references.erase(it);
  }
  dlclose(library);
  return TRUE;
}

FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR name) {
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (module == winplat::kShellModule) {
    if (std::strcmp(name, "SHGetSpecialFolderPathA") == 0)
      return reinterpret_cast<FARPROC>(&SHGetSpecialFolderPathA);
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  void* library = reinterpret_cast<void*>(module);
  bool known = library && library == winplat::ProgramHandle();
  if (!known) {
    auto& table = winplat::Modules();
    std::lock_guard lock(table.mutex);
    known = table.references.count(library) != 0;
  }
  if (!known) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  void* symbol = dlsym(library, name);
  if (!symbol) SetLastError(ERROR_PROC_NOT_FOUND);
  return reinterpret_cast<FARPROC>(symbol);
}

HMODULE WINAPI GetModuleHandleA(LPCSTR name) {
  if (!name) return reinterpret_cast<HMODULE>(winplat::ProgramHandle());
  if (winplat::IsShellName(name)) {
    if (!winplat::ShellAbsent()) return winplat::kShellModule;
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  const std::string path = winplat::ResolveLibraryPath(name);
  auto& table = winplat::Modules();
  std::lock_guard lock(table.mutex);
  void* library = path.empty() ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (library) dlclose(library);  // RTLD_NOLOAD took a reference; give it back
  if (library && table.references.count(library)) return reinterpret_cast<HMODULE>(library);
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

}  // extern "C"
