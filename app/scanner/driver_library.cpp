/*
 * Tries a fixed series of places for the driver and returns the first library that loads. The two
 * program-files searches differ only in where the folder name comes from and share the same path
 * building.
 */
#include "app/scanner/driver_library.h"

#include "image/files/file_access.h"

#include <string>

namespace {

constexpr char kDriverFile[] = "TarsDrova.dll";
constexpr char kDriverFolder[] = "Tarsk Electronics/QX770k/";

using SpecialFolderFn = BOOL(WINAPI*)(HWND, LPSTR, int, BOOL);

HMODULE LoadBelow(std::string folder) {
  // An empty folder would otherwise turn into a path from the root of the drive.
  if (folder.empty()) return nullptr;
  if (folder.back() != '/' && folder.back() != '\\') folder += '/';
  return LoadLibraryA((folder + kDriverFolder + kDriverFile).c_str());
}

// The program-files folder from the shell, when the shell library is loaded.
HMODULE LoadFromShellProgramFiles() {
  HMODULE shell = GetModuleHandleA("Shell32.dll");
  if (!shell) return nullptr;
  // Looked up at run time, so a shell library without this function only means the next place is
  // tried.
  auto special_folder = reinterpret_cast<SpecialFolderFn>(GetProcAddress(shell, "SHGetSpecialFolderPathA"));
  char folder[MAX_PATH] = {};
  if (!special_folder || !special_folder(nullptr, folder, CSIDL_PROGRAM_FILES, FALSE)) return nullptr;
  return LoadBelow(folder);
}

HMODULE LoadFromRegistryProgramFiles() {
  char folder[MAX_PATH] = {};
  // Tells the registry call how much room the buffer has.
  DWORD size = sizeof folder;
  if (GetHklmString("SOFTWARE\\Microsoft\\Windows\\CurrentVersion", folder, "ProgramFilesDir", &size) != 0)
    return nullptr;
  folder[sizeof folder - 1] = '\0';
  return LoadBelow(folder);
}

}  // namespace

HMODULE LoadDriverLibrary() {
  if (HMODULE library = LoadFromShellProgramFiles()) return library;
  if (HMODULE library = LoadFromRegistryProgramFiles()) return library;
  return LoadLibraryA(kDriverFile);
}
