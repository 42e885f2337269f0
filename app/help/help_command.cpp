// The Help command: the help file of the user's language, shown by the
// maker's help library or, when that library was not found at start-up, by
// the system's help viewer.
#include "app/application/help_library.h"
#include "app/application/test_app.h"
#include "app/help/help_file.h"
#include "app/help/ui_language.h"

#include "image/files/file_access.h"

#include <string>

namespace {

using VelSetModeFn = int (*)(int mode);
using VelHelpFn = BOOL (*)(HWND owner, LPCSTR help_file, UINT command, ULONG_PTR data);

// Sets the library's display mode; the handle taken for that stays loaded
// until the program ends.
void SetHelpMode() {
  static HMODULE mode_library = nullptr;
  if (!mode_library) mode_library = LoadSharedLibrary("velhelp.dll");
  if (!mode_library) return;
  if (auto set_mode = reinterpret_cast<VelSetModeFn>(GetProcAddress(mode_library, "VelSetMode"))) set_mode(1);
}

}  // namespace

std::string HelpFilePath() {
  return winplat::ProgramDataFolder() + "/ScandeskQX770k" + HelpFileSuffix(GetUILanguageName());
}

void CTestApp::OnHelp() {
  const std::string help_file = HelpFilePath();
  SetHelpMode();
  if (HelpLibraryHandle) {
    if (auto help = reinterpret_cast<VelHelpFn>(GetProcAddress(HelpLibraryHandle, "VelHelpA")))
      help(MainWindowHandle(), help_file.c_str(), HELP_CONTENTS, 0);
    return;
  }
  WinHelpA(MainWindowHandle(), help_file.c_str(), HELP_CONTENTS, 0);
}
