// The driver's own settings dialog: image kind, resolution, duplex, MICR
// reading and double-feed detection. It is made with the framework's dialogs
// of the process (one shared framework library, which the program uses too)
// and needs no application object of the framework's.
#pragma once

#include <vector>

#include "kdx/driver_interface.h"
#include "settings_file.h"

namespace kdx {

// Controls of the dialog, for tests that answer it.
enum SettingsDialogControl : int {
  kSettingsKindBilevel = 1001,  // the image kinds, a radio group in ImageKind order
  kSettingsKindGray4 = 1002,
  kSettingsKindGray8 = 1003,
  kSettingsKindColor = 1004,
  kSettingsResolution = 1010,  // drop-down list of "N dpi"
  kSettingsDuplex = 1020,      // check boxes
  kSettingsMicr = 1021,
  kSettingsDoubleFeed = 1022,
};

// Run-time class of the dialog, by which tests recognise it.
inline constexpr char kSettingsDialogClass[] = "CDriverSettingsDlg";

// The resolutions the dialog offers: the scanner's own, plus `current` when it
// is another one the driver was set to (0 stands for 200).
std::vector<int> offeredResolutions(int current);

// A live window that can own the dialog.
bool isUsableOwner(void* owner);

// Shows `settings` in the dialog, modal on the calling thread and owned by the
// top-level window of `owner`. OK puts the choices into `settings` and gives
// kOk; Cancel leaves them and gives kErrCancelled; kErrNotAvailable when the
// dialog cannot be made. The caller holds no lock of the driver's: the
// dialog's loop handles the thread's messages, which may call the driver.
KdxResult runSettingsDialog(void* owner, DriverSettings& settings);

}  // namespace kdx
