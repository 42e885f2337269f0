// TIFF options: a tab per page kind over the compression list of that kind.
#include "app/res/dialog_templates.h"

#include <windows.h>

// Label, list and tab control are siblings, and order matters: a control listed earlier lies
// higher in the Z order and comes first in the tab order. Listed first, the combo box stays above
// the tab control whose area (7 to 79 down) encloses it.
DialogTemplate TiffSettingDialogTemplate() {
  return DialogTemplate{
      IDD_TIFF_SETTING,
      nullptr,
      "TIFF Settings",
      WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
      0,
      {0, 0, 200, 106},
      "MS Shell Dlg",
      8,
      {{IDC_TIFF_COMPRESSION_LABEL, "Static", WS_VISIBLE | SS_LEFT, {20, 32, 120, 8}, "Compression:"},
       {IDC_TIFF_COMPRESSION,
        "ComboBox",
        WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP,
        {20, 44, 130, 60},
        ""},
       {IDC_TIFF_TABS, "SysTabControl32", WS_VISIBLE | WS_TABSTOP, {7, 7, 186, 72}, ""},
       {IDOK, "Button", WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP, {86, 85, 50, 14}, "OK"},
       {IDCANCEL, "Button", WS_VISIBLE | WS_TABSTOP, {143, 85, 50, 14}, "Cancel"}}};
}
