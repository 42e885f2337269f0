// The scandesk program as its own process: headless, with the simulated
// scanner, it starts, opens the scanner, and ends cleanly when it is asked to
// stop from its terminal (the request closes its main window).
#include "app/application/test_app.h"
#include "app/testing/app_test_environment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include "testing/files.h"

extern char** environ;

namespace {

using app_testing::AppTestEnvironment;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr char kBanner[] = "------------Kedrova start------------";

class ScandeskProcess : public ::testing::Test {
 protected:
  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  // Headless whatever display the test runs under; standard error to a file.
  void Spawn() {
    setenv("SCANDESK_HEADLESS", "1", 1);
    const std::string program = SCANDESK_BINARY_DIR "/bin/scandesk";
    std::vector<char*> argv = {const_cast<char*>(program.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, ErrorsFile().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int rc = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_EQ(rc, 0);
  }
  fs::path ErrorsFile() const { return env_.root() / "stderr.txt"; }
  // Waits for the program to end; its wait status, or -1 after the timeout.
  int Wait(std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      int status = 0;
      const pid_t done = waitpid(pid_, &status, WNOHANG);
      if (done == pid_) {
        pid_ = -1;
        return status;
      }
      if (std::chrono::steady_clock::now() > end) return -1;
      std::this_thread::sleep_for(20ms);
    }
  }
  // True once the file holds the text; false when the program ended first or
  // the timeout passed.
  bool WaitForText(const fs::path& file, const std::string& text, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
      if (test_support::ReadFileText(file).find(text) != std::string::npos) return true;
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
      }
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }

  AppTestEnvironment env_;
  pid_t pid_ = -1;
};

TEST_F(ScandeskProcess, StartsOpensTheScannerAndEndsCleanlyWhenAskedToStop) {
  env_.InstallDriver(app_testing::kDriver);
  {
    // The driver log shows when start-up has opened the scanner.
    CTestApp profile;
    profile.UseProductProfile();
    ASSERT_TRUE(profile.WriteProfileInt("", "WriteLog", 1));
  }
  const fs::path temp_folder = env_.root() / "run" / "scandesk";
  const fs::path driver_settings = env_.SettingsFolder() / "QX770k.ini";

  Spawn();
  ASSERT_TRUE(WaitForText(temp_folder / "Scandesk.log", kBanner, 20s)) << "the program did not start";
  EXPECT_FALSE(fs::exists(driver_settings));  // saved only when the scanner closes

  ASSERT_EQ(kill(pid_, SIGTERM), 0);
  const int status = Wait(20s);
  ASSERT_NE(status, -1) << "the program did not end";
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);

  // Closed as by the user: the window position kept, the scanner closed (its
  // settings saved), nothing left in the temporary folder but the driver log.
  EXPECT_TRUE(fs::exists(driver_settings));
  CTestApp profile;
  profile.UseProductProfile();
  EXPECT_FALSE(CString(profile.GetProfileString("Settings", "WindowPos")).IsEmpty());
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(temp_folder))
    left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"Scandesk.log"});
}

// Nobody sees a box of a headless program: a scanner that cannot be opened
// at start-up is reported on standard error, the box takes its answer (OK)
// and the program goes on until it is asked to stop.
TEST_F(ScandeskProcess, HeadlessItsBoxGoesToStandardErrorAndTakesItsDefaultAnswer) {
  env_.InstallDriver(app_testing::kDriver);
  const fs::path scenario = env_.root() / "no-scanner.txt";
  {
    std::ofstream out(scenario);
    out << "no-devices\n";
  }
  setenv("SCANDESK_SCANNER_SCENARIO", scenario.c_str(), 1);
  Spawn();
  unsetenv("SCANDESK_SCANNER_SCENARIO");
  const std::string expected =
      "scandesk (headless): message box \"Pagedesk for QX-335k/770k\": The scanner could not be opened.\n"
      "Check that it is connected and switched on, and that its driver is installed. [answered OK]\n";
  ASSERT_TRUE(WaitForText(ErrorsFile(), expected, 20s)) << test_support::ReadFileText(ErrorsFile());
  std::this_thread::sleep_for(200ms);
  ASSERT_EQ(waitpid(pid_, nullptr, WNOHANG), 0) << "the program ended after the box";

  ASSERT_EQ(kill(pid_, SIGTERM), 0);
  const int status = Wait(20s);
  ASSERT_NE(status, -1) << "the program did not end";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_NE(test_support::ReadFileText(ErrorsFile()).find("running headless (SCANDESK_HEADLESS=1)"),
            std::string::npos);
}

}  // namespace
