#include "image/files/file_access.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr char kSharedFilesKey[] = "SOFTWARE\\Tarsk Electronics Inc.\\Shared Files";
constexpr char kCurrentVersionKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";

using SpecialFolderFn = BOOL (*)(HWND, LPSTR, int, BOOL);

// A text from the registry names a folder or a file only when it is an
// absolute path: anything else would resolve against the current directory.
bool ReadAbsolutePath(LPCSTR value_name, LPCSTR key, char (&out)[MAX_PATH]) {
  DWORD size = sizeof out;
  if (GetHklmString(key, out, value_name, &size) != 0) return false;
  out[MAX_PATH - 1] = '\0';
  return out[0] == '/';
}

// Formats "<folder>/<middle>/<name>" into a path buffer; a result that does
// not fit is refused rather than cut.
bool FormPath(char (&out)[MAX_PATH], const char* folder, const char* middle, const char* name) {
  const int n = middle ? std::snprintf(out, sizeof out, "%s/%s/%s", folder, middle, name)
                       : std::snprintf(out, sizeof out, "%s/%s", folder, name);
  return n > 0 && n < static_cast<int>(sizeof out);
}

HMODULE LoadFrom(const char* folder, const char* middle, const char* name) {
  char path[MAX_PATH];
  return FormPath(path, folder, middle, name) ? LoadLibraryA(path) : nullptr;
}

// The folder the shell reports, then the one the registry names.
HMODULE LoadFromSpecialFolder(SpecialFolderFn shell, int csidl, LPCSTR registry_value, const char* middle,
                              LPCSTR name) {
  char folder[MAX_PATH];
  HMODULE module = nullptr;
  if (shell && shell(nullptr, folder, csidl, FALSE)) module = LoadFrom(folder, middle, name);
  if (!module && ReadAbsolutePath(registry_value, kCurrentVersionKey, folder))
    module = LoadFrom(folder, middle, name);
  return module;
}

}  // namespace

HMODULE LoadSharedLibrary(LPCSTR name) {
  if (!name || !*name) return nullptr;
  if (std::strchr(name, '\\') || std::strchr(name, '/')) return LoadLibraryA(name);

  SpecialFolderFn shell = nullptr;
  if (HMODULE shell_module = GetModuleHandleA("Shell32.dll"))
    shell = reinterpret_cast<SpecialFolderFn>(GetProcAddress(shell_module, "SHGetSpecialFolderPathA"));

  char text[MAX_PATH];
  HMODULE module = nullptr;
  if (ReadAbsolutePath(name, kSharedFilesKey, text)) module = LoadLibraryA(text);
  if (!module && ReadAbsolutePath(nullptr, kSharedFilesKey, text)) module = LoadFrom(text, nullptr, name);
  if (!module)
    module = LoadFromSpecialFolder(shell, CSIDL_PROGRAM_FILES, "ProgramFilesDir",
                                   "Tarsk Electronics/Shared Files", name);
  if (!module)
    module =
        LoadFromSpecialFolder(shell, CSIDL_PROGRAM_FILES_COMMON, "CommonFilesDir", "Tarsk Electronics", name);
  if (!module) module = LoadLibraryA(name);  // our own library folder only
  return module;
}
