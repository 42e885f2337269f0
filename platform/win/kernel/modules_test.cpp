/*
 * Runs the loader against a test module in the program's library folder, then the built-in shell
 * library and its folder lookup. Handles from LoadLibraryA or GetModuleHandleA go into
 * GetProcAddress, and FreeLibrary gives them back one reference at a time. The tests change state
 * of the whole process (the current directory, environment variables, the shell-absent flag) and
 * put it back for the tests that follow.
 */
#include <windows.h>

#include "testing/files.h"
#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

using test_support::TempFolder;
using AnswerFn = int (*)();

TEST(Modules, WindowsNamesMapToSharedObjects) {
  EXPECT_EQ(winplat::SharedObjectName("veljpeg.dll"), "libveljpeg.so");
  EXPECT_EQ(winplat::SharedObjectName("VELHELP.DLL"), "libVELHELP.so");
  // A name without a dot gets both prefix and suffix; libx.so below has a dot but no .dll ending,
  // so it passes unchanged.
  EXPECT_EQ(winplat::SharedObjectName("TarsDrova"), "libTarsDrova.so");
  EXPECT_EQ(winplat::SharedObjectName("libx.so"), "libx.so");
  EXPECT_EQ(winplat::ProgramLibraryFolder(),
            std::filesystem::canonical(SCANDESK_BINARY_DIR "/lib/scandesk").string());
}

TEST(Modules, LoadByDllNameCountsReferences) {
  HMODULE first = LoadLibraryA("kernel_test_module.dll");
  ASSERT_NE(first, nullptr) << GetLastError();
  HMODULE second = LoadLibraryA("kernel_test_module.dll");
  EXPECT_EQ(second, first);
  auto answer = reinterpret_cast<AnswerFn>(GetProcAddress(first, "kernel_test_module_answer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  EXPECT_EQ(GetProcAddress(first, "no_such_function"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  EXPECT_EQ(GetModuleHandleA("kernel_test_module.dll"), first);
  char path[MAX_PATH];
  ASSERT_GT(GetModuleFileNameA(first, path, MAX_PATH), 0u) << "the core reads the loader's handle";
  EXPECT_EQ(std::filesystem::path(path).filename(), "libkernel_test_module.so");

  // Two loads left a count of 2: this call lowers it to 1, the second one to 0, which drops the
  // handle from the table.
  EXPECT_TRUE(FreeLibrary(second));
  EXPECT_EQ(GetModuleHandleA("kernel_test_module.dll"), first) << "one reference left";
  EXPECT_TRUE(FreeLibrary(first));
  EXPECT_EQ(GetModuleHandleA("kernel_test_module.dll"), nullptr);
  EXPECT_FALSE(FreeLibrary(first));
  // The table lookup fails before dlsym is reached, so the closed handle is compared as a key and
  // not passed to the loader.
  EXPECT_EQ(GetProcAddress(first, "kernel_test_module_answer"), nullptr) << "a freed handle is stale";
}

TEST(Modules, NeverFromTheCurrentDirectory) {
  TempFolder dir;
  std::filesystem::copy_file(SCANDESK_BINARY_DIR "/lib/scandesk/libkernel_test_module.so",
                             dir / "libplanted.so");
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  EXPECT_EQ(LoadLibraryA("planted.dll"), nullptr) << "bare names only from our library folder";
  // The slash makes this a path, and one that does not start at the root: ResolveLibraryPath
  // returns empty and dlopen is not tried.
  EXPECT_EQ(LoadLibraryA("./planted.dll"), nullptr) << "relative paths are refused";
  std::filesystem::current_path(previous);

  HMODULE by_path = LoadLibraryA((dir / "planted.dll").c_str());
  ASSERT_NE(by_path, nullptr) << "an absolute path loads from that folder";
  FreeLibrary(by_path);
  // Backslashes become slashes before the path is split, so planted.dll alone is rewritten, to
  // libplanted.so.
  const std::string backslashed = dir.path().string() + "\\planted.dll";
  by_path = LoadLibraryA(backslashed.c_str());
  EXPECT_NE(by_path, nullptr) << "a backslash separates folders too";
  FreeLibrary(by_path);
}

TEST(Modules, ShellLibraryCanBeAbsent) {
  HMODULE shell = GetModuleHandleA("Shell32.dll");
  ASSERT_NE(shell, nullptr);
  using FolderFn = BOOL (*)(HWND, LPSTR, int, BOOL);
  auto get_folder = reinterpret_cast<FolderFn>(GetProcAddress(shell, "SHGetSpecialFolderPathA"));
  ASSERT_NE(get_folder, nullptr);
  TempFolder prefix;
  setenv("SCANDESK_PROGRAM_FILES", prefix.path().c_str(), 1);
  char path[MAX_PATH];
  ASSERT_TRUE(get_folder(nullptr, path, CSIDL_PROGRAM_FILES, FALSE));
  EXPECT_EQ(std::string(path), prefix.path().string());
  unsetenv("SCANDESK_PROGRAM_FILES");
  ASSERT_TRUE(get_folder(nullptr, path, CSIDL_PROGRAM_FILES_COMMON, FALSE));
  EXPECT_EQ(std::string(path), winplat::ProgramLibraryFolder());

  winplat::SetShellLibraryAbsent(true);
  EXPECT_EQ(GetModuleHandleA("shell32.dll"), nullptr);
  // The flag is global to the process; left set, it would hide the shell library from later tests.
  winplat::SetShellLibraryAbsent(false);
  EXPECT_NE(GetModuleHandleA("SHELL32.DLL"), nullptr);
}

TEST(SpecialFolders, ApplicationDataFollowsTheEnvironmentAndIsCreatedOnRequest) {
  TempFolder dir;
  const std::string config = dir / "conf";
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  char path[MAX_PATH];
  // The folder does not exist yet, and without the create flag that is a failure.
  EXPECT_FALSE(SHGetSpecialFolderPathA(nullptr, path, CSIDL_APPDATA, FALSE));
  ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, path, CSIDL_APPDATA, TRUE));
  EXPECT_EQ(std::string(path), config);
  EXPECT_TRUE(std::filesystem::is_directory(config));
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_FALSE(SHGetSpecialFolderPathA(nullptr, path, 0x7777, FALSE));
}

}  // namespace
