// The program from start to end, in this process: it starts headless with the
// simulated scanner, opens it, and ends cleanly when its main window closes.
#include "app/program/program_main.h"

#include "app/application/help_library.h"
#include "app/application/test_app.h"
#include "app/frames/page_windows.h"
#include "app/helpers/path_helpers.h"
#include "app/res/command_ids.h"
#include "app/testing/app_test_environment.h"

#include <operator/operator.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using app_testing::AppTestEnvironment;
using app_testing::DriverHooks;
namespace fs = std::filesystem;

// What the timer saw of the running program, and what it did.
struct Observed {
  bool scanner_open = false;
  bool main_window_visible = false;
  int page_windows = 0;
  bool exit_in_menu = false;
  std::string temp_file;
  int ticks = 0;
  bool closed = false;
};
Observed observed;

// Runs inside the program's message loop: once start-up is done, leaves a
// temporary page file behind as a scan would and chooses Exit in the main
// window's menu as the user does. Gives up after ten seconds, ending the loop.
void CALLBACK CloseWhenStarted(HWND, UINT, UINT_PTR timer, DWORD) {
  CTestApp* app = GetTestApp();
  CWnd* main = AfxGetMainWnd();
  if (++observed.ticks > 200) {
    KillTimer(nullptr, timer);
    PostQuitMessage(99);
    return;
  }
  if (observed.closed || !app || !main || !app->m_pScanner) return;
  observed.scanner_open = app->m_Scan.m_bScannerOpen && app->m_pScanner->IsOpen();
  observed.main_window_visible = main->IsWindowVisible() != FALSE;
  observed.page_windows = LivePageWindowCount();
  observed.exit_in_menu =
      GetMenuState(GetMenu(main->m_hWnd), ID_APP_EXIT, MF_BYCOMMAND) != static_cast<UINT>(-1);
  char temp[MAX_PATH];
  if (MakeTempFileName(temp, sizeof temp, MAX_PATH)) {
    observed.temp_file = temp;
    std::snprintf(app->m_Scan.m_pTempNames[0], MAX_PATH, "%s", temp);
  }
  observed.closed = true;
  KillTimer(nullptr, timer);
  main->PostMessage(WM_COMMAND, MAKEWPARAM(ID_APP_EXIT, 0), 0);
}

TEST(Program, StartsOpensTheScannerAndEndsWhenItsWindowCloses) {
  AppTestEnvironment env;
  env.InstallDriver(app_testing::kDriver);
  DriverHooks hooks(env.InstalledDriverPath());
  ASSERT_TRUE(hooks.loaded());
  automation::Operator op;
  op.SetStrict(true);  // no box is expected

  observed = Observed{};
  ASSERT_NE(SetTimer(nullptr, 0, 50, &CloseWhenStarted), 0u);
  // A file named on the command line is not opened.
  char name[] = "scandesk";
  char file[] = "/nonexistent/page.tif";
  char* argv[] = {name, file, nullptr};
  EXPECT_EQ(RunScandesk(2, argv), 0);

  EXPECT_TRUE(observed.closed);
  EXPECT_TRUE(observed.scanner_open);
  EXPECT_TRUE(observed.main_window_visible);
  EXPECT_EQ(observed.page_windows, 1);
  EXPECT_TRUE(observed.exit_in_menu);
  EXPECT_EQ(LivePageWindowCount(), 0);
  EXPECT_TRUE(op.Shown().empty());
  EXPECT_EQ(GetTestApp(), nullptr);
  EXPECT_EQ(HelpLibraryHandle, nullptr);
  // The scanner was closed: settings saved, driver terminated.
  const std::string settings = (env.SettingsFolder() / "QX770k.ini").string();
  EXPECT_TRUE(fs::exists(settings));
  EXPECT_NE(hooks.ParameterLog().find("187 \"" + settings + "\"\n"), std::string::npos)
      << hooks.ParameterLog();
  EXPECT_EQ(hooks.ConnectedScanner(), "");
  // The temporary page file is gone.
  ASSERT_FALSE(observed.temp_file.empty());
  EXPECT_FALSE(fs::exists(observed.temp_file));
}

}  // namespace
