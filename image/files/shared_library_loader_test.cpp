/*
 * Runs LoadSharedLibrary against small trees of folders and registry texts and checks which copy
 * of the probe library it loads. SearchOrder is driven by a table: for each row it makes a scratch
 * folder, sets up the shell folder, the registry and the copies, loads from inside the scratch
 * folder and compares the module's path with the expected one. The environment, current directory
 * and shell switch belong to the whole process, so they are put back right after the load, before
 * its result is checked.
 */
#include "image/files/file_access.h"
#include "testing/scratch_registry.h"
#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
class LoaderTest : public ::testing::Test {
 protected:
  test_support::ScratchRegistry registry_;
};

// Both keys must stay the same as the loader's own constants, or the texts written here would
// never be read.
const char kSharedFiles[] = "SOFTWARE\\Tarsk Electronics Inc.\\Shared Files";
const char kCurrentVersion[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
// The probe library, where the program's own library folder holds it: a
// plain name loads from there.
fs::path ProbeLibrary() {
  // Loaded only to learn its full path, which later serves as the source of the copies; the handle
  // is freed at once.
  HMODULE module = LoadLibraryA("image_files_test_library.dll");
  if (!module) return {};
  char path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameA(module, path, MAX_PATH);
  FreeLibrary(module);
  return length ? fs::path(path) : fs::path();
}

// Puts dir in place of each "$D", so "$D/shared" with "/tmp/a" gives "/tmp/a/shared". The search
// starts from the front each time, so dir must not contain "$D" itself or the loop would not end.
std::string Replace(std::string text, const std::string& dir) {
  for (auto at = text.find("$D"); at != std::string::npos; at = text.find("$D")) text.replace(at, 2, dir);
  return text;
}

// One text to write before the load; a null name writes the key's default value, and text may hold
// "$D".
struct RegistryText {
  const char* key;
  const char* name;
  std::string text;
};

struct Case {
  const char* what;
  std::vector<RegistryText> registry;
  // True leaves the loader without the shell's folder function, so the program files and common
  // files folders come from the registry alone.
  bool shell_absent;
  std::vector<std::string> copies;  // where the library lies, below the scratch folder
  const char* name;                 // what the caller asks for
  std::string expect;               // the file loaded, or empty for none
};

TEST_F(LoaderTest, SearchOrder) {
  // With its slash this is 301 characters, more than the loader's MAX_PATH buffer of 260, so the
  // registry read fails and the search goes on.
  const std::string long_folder = "/" + std::string(300, 'f');
  // Where a row lays out two copies, the expected one lies in the place searched first, so a
  // changed order fails the row.
  const Case cases[] = {
      {"registry value names the file",
       {{kSharedFiles, "velprobe.dll", "$D/own/libvelprobe.so"}},
       false,
       {"own/libvelprobe.so", "pf/Tarsk Electronics/Shared Files/libvelprobe.so"},
       "velprobe.dll",
       "own/libvelprobe.so"},
      {"registry default names the folder",
       {{kSharedFiles, nullptr, "$D/shared"}},
       false,
       {"shared/libvelprobe.so", "pf/Tarsk Electronics/Shared Files/libvelprobe.so"},
       "velprobe.dll",
       "shared/libvelprobe.so"},
      {"program files, no registry key",
       {},
       false,
       {"pf/Tarsk Electronics/Shared Files/libvelprobe.so", "pf/Tarsk Electronics/libvelprobe.so"},
       "velprobe.dll",
       "pf/Tarsk Electronics/Shared Files/libvelprobe.so"},
      {"no shell: ProgramFilesDir",
       {{kCurrentVersion, "ProgramFilesDir", "$D/progs"}},
       true,
       {"progs/Tarsk Electronics/Shared Files/libvelprobe.so"},
       "velprobe.dll",
       "progs/Tarsk Electronics/Shared Files/libvelprobe.so"},
      {"shell folder without it: ProgramFilesDir",
       {{kCurrentVersion, "ProgramFilesDir", "$D/progs"}, {kCurrentVersion, "CommonFilesDir", "$D/common"}},
       false,
       {"progs/Tarsk Electronics/Shared Files/libvelprobe.so", "common/Tarsk Electronics/libvelprobe.so"},
       "velprobe.dll",
       "progs/Tarsk Electronics/Shared Files/libvelprobe.so"},
      {"common files",
       {},
       false,
       {"pf/Tarsk Electronics/libvelprobe.so"},
       "velprobe.dll",
       "pf/Tarsk Electronics/libvelprobe.so"},
      {"no shell: CommonFilesDir",
       {{kCurrentVersion, "CommonFilesDir", "$D/common"}},
       true,
       {"common/Tarsk Electronics/libvelprobe.so"},
       "velprobe.dll",
       "common/Tarsk Electronics/libvelprobe.so"},
      {"shell folders without it: CommonFilesDir",
       {{kCurrentVersion, "ProgramFilesDir", "$D/progs"}, {kCurrentVersion, "CommonFilesDir", "$D/common"}},
       false,
       {"common/Tarsk Electronics/libvelprobe.so"},
       "velprobe.dll",
       "common/Tarsk Electronics/libvelprobe.so"},
      {"relative registry texts are refused",
       {{kSharedFiles, "velprobe.dll", "libvelprobe.so"}, {kSharedFiles, nullptr, "."}},
       true,
       {"libvelprobe.so"},
       "velprobe.dll",
       ""},
      {"a folder too long is refused, later steps still run",
       {{kSharedFiles, nullptr, long_folder}},
       false,
       {"pf/Tarsk Electronics/libvelprobe.so"},
       "velprobe.dll",
       "pf/Tarsk Electronics/libvelprobe.so"},
      {"a name with a folder loads from there only",
       {},
       false,
       {"pf/Tarsk Electronics/Shared Files/libvelprobe.so"},
       "$D/elsewhere/velprobe.dll",
       ""},
      {"a name with a backslashed folder",
       {},
       false,
       {"elsewhere/libvelprobe.so"},
       "$D\\elsewhere\\velprobe.dll",
       "elsewhere/libvelprobe.so"},
  };
  const fs::path probe = ProbeLibrary();
  ASSERT_FALSE(probe.empty()) << "the probe library is not in the program's library folder";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::TempFolder scratch;
    const std::string dir = scratch.path().string();
    // The shell's program-files folder: it exists, and holds the library
    // only where a case puts it there. It stands for the common-files
    // folder too.
    fs::create_directories(scratch.path() / "pf/Tarsk Electronics/Shared Files");
    setenv("SCANDESK_PROGRAM_FILES", (dir + "/pf").c_str(), 1);
    winplat::SetShellLibraryAbsent(c.shell_absent);
    // The fixture lasts for the whole table, so the texts of the row before are removed here.
    fs::remove(registry_.folder().path() / "machine.reg");
    for (const auto& r : c.registry)
      ASSERT_TRUE(registry_.SetMachineText(r.key, r.name, Replace(r.text, dir)));
    for (const auto& copy : c.copies) {
      fs::create_directories((scratch.path() / copy).parent_path());
      fs::copy_file(probe, scratch.path() / copy);
    }
    const auto cwd = fs::current_path();
    fs::current_path(scratch.path());  // a copy in the current directory must never be taken
    HMODULE module = LoadSharedLibrary(Replace(c.name, dir).c_str());
    fs::current_path(cwd);
    winplat::SetShellLibraryAbsent(false);
    unsetenv("SCANDESK_PROGRAM_FILES");
    // A module loaded against expectation is still freed, so that it does not stay loaded into the
    // next row.
    if (c.expect.empty()) {
      EXPECT_EQ(module, nullptr);
      if (module) FreeLibrary(module);
      continue;
    }
    ASSERT_NE(module, nullptr);
    char path[MAX_PATH];
    ASSERT_GT(GetModuleFileNameA(module, path, MAX_PATH), 0u);
    // The path tells which of the copies was loaded; the export below shows that it is the probe
    // library.
    EXPECT_EQ(fs::path(path), scratch.path() / c.expect);
    EXPECT_NE(GetProcAddress(module, "image_files_probe"), nullptr);
    FreeLibrary(module);
  }
}

TEST_F(LoaderTest, PlainNameFallsBackToOurLibraryFolder) {
  test_support::TempFolder empty;
  // With no registry texts and an empty program files folder the earlier steps find nothing, which
  // leaves the loader's last step, the plain name.
  setenv("SCANDESK_PROGRAM_FILES", empty.path().c_str(), 1);
  HMODULE module = LoadSharedLibrary("image_files_test_library.dll");
  unsetenv("SCANDESK_PROGRAM_FILES");
  ASSERT_NE(module, nullptr);
  FreeLibrary(module);
  // When that last step fails too, the caller gets null.
  EXPECT_EQ(LoadSharedLibrary("no_such_library.dll"), nullptr);
}

}  // namespace
