// The program's dialog templates, one file each; RegisterProgramResources
// registers them all.
#pragma once

#include "app/res/dialog_ids.h"

#include <win/dialog_template.h>

// Control ids are unique only within one template: 1069 and 1070 occur in both the image
// information and the MICR review, so look a control up in its own dialog.
DialogTemplate OverwriteDialogTemplate();
DialogTemplate FileSettingsDialogTemplate();
DialogTemplate TiffSettingDialogTemplate();
DialogTemplate MicrSettingDialogTemplate();
DialogTemplate JpegSettingDialogTemplate();
// This template goes by a name, not an IDD number.
DialogTemplate PrintingDialogTemplate();
DialogTemplate AboutDialogTemplate();
DialogTemplate ImageInfoDialogTemplate();
DialogTemplate SelectScannerDialogTemplate();
DialogTemplate MicrConfDialogTemplate();
DialogTemplate ContinueDialogTemplate();
DialogTemplate PocketsFullDialogTemplate();
DialogTemplate DoubleFeedDialogTemplate();
