/*
 * Runs the application between set-up steps that are undone in reverse order once the framework's
 * loop returns.
 */
#include "app/program/program_main.h"

#include "app/application/help_library.h"
#include "app/application/test_app.h"
#include "app/program/headless_answers.h"
#include "app/program/stop_on_signal.h"

#include <memory>

int RunScandesk(int argc, char** argv, bool headless) {
  if (headless) winplat::SetModalObserver(std::make_shared<HeadlessAnswers>());
  AfxSetCommandLine(argc, argv);
  auto app = std::make_unique<CTestApp>();
  HelpLibraryHandle = LoadHelpLibrary();

  int exit_code;
  {
    // Its scope ends before the tear-down, so the poll timer and signal handlers are gone by then.
    StopOnSignal stop_on_signal;
    exit_code = AfxWinMain(app.get(), SW_SHOWNORMAL);
  }

  FreeHelpLibrary(HelpLibraryHandle);
  HelpLibraryHandle = nullptr;
  app.reset();
  if (headless) winplat::SetModalObserver(nullptr);
  return exit_code;
}
