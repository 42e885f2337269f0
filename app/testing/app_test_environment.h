// A private world for one test of the program: its own application data
// (settings folder), registry, temporary folder and program-files folder
// holding the chosen variant of the simulated scanner driver, and the driver's
// test hooks. Everything is removed afterwards.
#pragma once

#include "app/language/language_table.h"
#include "testing/files.h"
#include "testing/temp_folder.h"

#include <kdx/driver_test_hooks.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace app_testing {

namespace fs = std::filesystem;

// The driver builds, below <build>/lib.
inline constexpr char kDriver[] = "Tarsk Electronics/QX770k";
inline constexpr char kDriverWithoutOptional[] = "scanner-variants/no-optional";
inline constexpr char kDriverWithoutRequired[] = "scanner-variants/no-required";

class AppTestEnvironment {
 public:
  AppTestEnvironment() {
    fs::create_directories(root_ / "config");
    fs::create_directories(root_ / "run");
    fs::create_directories(root_ / "programs");
    setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root_ / "run").c_str(), 1);
    setenv("SCANDESK_REGISTRY_USER", (root_ / "user.reg").c_str(), 1);
    setenv("SCANDESK_REGISTRY_MACHINE", (root_ / "machine.reg").c_str(), 1);
    setenv("SCANDESK_PROGRAM_FILES", (root_ / "programs").c_str(), 1);
    unsetenv("SCANDESK_SCANNER_SCENARIO");
  }
  ~AppTestEnvironment() {
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "SCANDESK_REGISTRY_USER",
                             "SCANDESK_REGISTRY_MACHINE", "SCANDESK_PROGRAM_FILES"})
      unsetenv(name);
  }
  AppTestEnvironment(const AppTestEnvironment&) = delete;
  AppTestEnvironment& operator=(const AppTestEnvironment&) = delete;

  const fs::path& root() const { return root_; }
  fs::path SettingsFolder() const {
    return root_ / "config" / "Tarsk Electronics" / "Pagedesk for QX-335k_770k";
  }
  fs::path ProgramFiles() const { return root_ / "programs"; }

  // Installs the driver build of `variant` (a folder below <build>/lib) where
  // the program looks for the driver.
  void InstallDriver(const char* variant) {
    const fs::path folder = root_ / "programs" / kDriver;
    fs::create_directories(folder);
    const fs::path link = folder / "libTarsDrova.so";
    std::error_code ignored;
    fs::remove(link, ignored);
    fs::create_symlink(fs::path(SCANDESK_BINARY_DIR) / "lib" / "scandesk" / variant / "libTarsDrova.so",
                       link);
  }
  std::string InstalledDriverPath() const {
    return (root_ / "programs" / kDriver / "TarsDrova.dll").string();
  }

  // A language file of the given lines ("032,\"text\"" ...), loaded as English.
  void LoadTestLanguage(const std::string& lines) {
    fs::create_directories(root_ / "lang");
    test_support::WriteFileText(root_ / "lang" / "LumioUs.txt", lines);
    LoadLanguageTableFrom((root_ / "lang").c_str(), "English", 16);
  }

 private:
  test_support::TempFolder folder_;
  const fs::path root_{folder_.path()};
};

// The test hooks of the installed driver. Holding the library keeps its state
// across the program's loads and unloads, so the test can read it afterwards.
class DriverHooks {
 public:
  explicit DriverHooks(const std::string& path) : library_(LoadLibraryA(path.c_str())) {
    if (!library_) return;
    reset_ = reinterpret_cast<KdxTestResetFn>(GetProcAddress(library_, "KdxTestReset"));
    parameter_log_ =
        reinterpret_cast<KdxTestReadParameterLogFn>(GetProcAddress(library_, "KdxTestReadParameterLog"));
    load_scenario_text_ =
        reinterpret_cast<KdxTestLoadScenarioTextFn>(GetProcAddress(library_, "KdxTestLoadScenarioText"));
    name_ = reinterpret_cast<KdxGetScannerNameFn>(GetProcAddress(library_, "KdxGetScannerName"));
    terminate_ = reinterpret_cast<KdxTerminateFn>(GetProcAddress(library_, "KdxTerminate"));
    probe_ = reinterpret_cast<KdxProbeFn>(GetProcAddress(library_, "KdxProbe"));
    format_ = reinterpret_cast<KdxFormatStringFn>(GetProcAddress(library_, "KdxFormatString"));
    outstanding_ =
        reinterpret_cast<KdxTestOutstandingImagesFn>(GetProcAddress(library_, "KdxTestOutstandingImages"));
    release_errors_ =
        reinterpret_cast<KdxTestReleaseErrorsFn>(GetProcAddress(library_, "KdxTestReleaseErrors"));
    press_ = reinterpret_cast<KdxTestPressPanelButtonFn>(GetProcAddress(library_, "KdxTestPressPanelButton"));
    empty_pocket_ = reinterpret_cast<KdxTestEmptyPocketFn>(GetProcAddress(library_, "KdxTestEmptyPocket"));
    if (reset_) reset_();
  }
  ~DriverHooks() {
    if (library_) {
      if (reset_) reset_();
      FreeLibrary(library_);
    }
  }
  DriverHooks(const DriverHooks&) = delete;
  DriverHooks& operator=(const DriverHooks&) = delete;

  bool loaded() const { return library_ && reset_ && parameter_log_ && load_scenario_text_; }
  // Every KdxParSet since the last reset, one line each.
  std::string ParameterLog() const {
    char text[16384] = {};
    std::int32_t size = sizeof text;
    parameter_log_(text, &size);
    return text;
  }
  void LoadScenario(const std::string& text) {
    char error[256] = {};
    ASSERT_EQ(load_scenario_text_(text.c_str(), error, sizeof error), 0) << error;
  }
  // The connected scanner's name; empty when not connected.
  std::string ConnectedScanner() const {
    char text[256] = {};
    std::int32_t size = sizeof text;
    if (!name_ || name_(text, &size) != 0) return {};
    return text;
  }
  // The driver's own text for a code.
  std::string Text(KdxResult code) const {
    char text[kdx::kFormatStringSize] = {};
    std::int32_t size = sizeof text;
    if (!format_ || format_(code, text, &size) != 0) return "(no text)";
    return text;
  }
  // Images the driver handed out and got not back yet; hand-backs of images
  // it did not hand out (or handed back already).
  int OutstandingImages() const { return outstanding_ ? outstanding_() : -1; }
  int ReleaseErrors() const { return release_errors_ ? release_errors_() : -1; }
  // The user presses (action 1) or holds (2) a panel button; the driver's
  // thread calls the program's panel callback.
  KdxResult PressPanelButton(std::int32_t button, std::int32_t action) const {
    return press_ ? press_(button, action) : -1;
  }
  // The user empties pocket 1, 2 or 3.
  KdxResult EmptyPocket(std::int32_t pocket) const { return empty_pocket_ ? empty_pocket_(pocket) : -1; }
  // Connects the driver behind the program's back.
  bool Connect() const { return probe_ && probe_() == 0; }
  // True when the driver was connected (and now is not).
  bool Disconnect() const { return terminate_ && terminate_() == 0; }

 private:
  HMODULE library_ = nullptr;
  KdxTestResetFn reset_ = nullptr;
  KdxTestReadParameterLogFn parameter_log_ = nullptr;
  KdxTestLoadScenarioTextFn load_scenario_text_ = nullptr;
  KdxGetScannerNameFn name_ = nullptr;
  KdxTerminateFn terminate_ = nullptr;
  KdxProbeFn probe_ = nullptr;
  KdxFormatStringFn format_ = nullptr;
  KdxTestOutstandingImagesFn outstanding_ = nullptr;
  KdxTestReleaseErrorsFn release_errors_ = nullptr;
  KdxTestPressPanelButtonFn press_ = nullptr;
  KdxTestEmptyPocketFn empty_pocket_ = nullptr;
};

}  // namespace app_testing
