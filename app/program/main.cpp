// The scandesk program: its windows on the display named by DISPLAY when one
// can be opened, headless otherwise or when SCANDESK_HEADLESS=1.
#include "app/program/program_main.h"
#include "app/program/stop_on_signal.h"

#ifdef SCANDESK_WITH_X11
#include "app/res/command_ids.h"
#include "app/res/program_resources.h"

#include <win/resources.h>
#include <x11/presenter.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

int main(int argc, char** argv) {
  const char* headless_asked = std::getenv("SCANDESK_HEADLESS");
  std::string why = "SCANDESK_HEADLESS=1";
#ifdef SCANDESK_WITH_X11
  std::unique_ptr<winplat::x11::Presenter> presenter;
  if (!headless_asked || std::strcmp(headless_asked, "1") != 0) {
    winplat::x11::PresenterOptions options;
    RegisterProgramResources();
    if (const winres::Icon* icon = winres::FindIcon(IDR_MAINFRAME)) {
      options.icon_width = icon->width;
      options.icon_height = icon->height;
      options.icon_argb = icon->pixels;
    }
    // Without its display the program ends as when the user closes it.
    options.on_display_lost = [] {
      std::fprintf(stderr, "scandesk: the display went away; closing\n");
      AskProgramToStop();
    };
    presenter = winplat::x11::StartPresenter(options, &why);
  }
  if (presenter) {
    std::fprintf(stderr, "scandesk: showing its windows on display %s\n", presenter->DisplayName().c_str());
    const int code = RunScandesk(argc, argv, false);
    presenter.reset();
    return code;
  }
#else
  if (!headless_asked || std::strcmp(headless_asked, "1") != 0) why = "built without a display presenter";
#endif
  std::fprintf(stderr,
               "scandesk: running headless (%s): boxes and dialogs go to standard error; Ctrl+C ends it\n",
               why.c_str());
  return RunScandesk(argc, argv, true);
}
