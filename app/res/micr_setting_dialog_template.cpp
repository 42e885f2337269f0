// MICR settings: three uses of the code line, the log switch and the log
// file. The prefix box sits indented under the file-name box it depends on.
#include "app/res/dialog_templates.h"

#include <windows.h>

DialogTemplate MicrSettingDialogTemplate() {
  constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
  return DialogTemplate{
      IDD_MICR_SETTING,
      nullptr,
      "MICR Settings",
      WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
      0,
      {0, 0, 242, 109},
      "MS Shell Dlg",
      9,
      {{IDOK, "Button", WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP, {185, 7, 50, 14}, "OK"},
       {IDCANCEL, "Button", WS_VISIBLE | WS_TABSTOP, {185, 24, 50, 14}, "Cancel"},
       {IDC_MICR_TO_FILE_NAME, "Button", WS_VISIBLE | kCheck, {8, 8, 160, 10}, "MICR to file name"},
       {IDC_MICR_WITH_PREFIX, "Button", WS_VISIBLE | kCheck, {20, 24, 160, 10}, "With prefix"},
       {IDC_MICR_TO_TAG, "Button", WS_VISIBLE | kCheck, {8, 40, 160, 10}, "MICR to TIFF tag"},
       {IDC_MICR_LOG, "Button", WS_VISIBLE | kCheck, {8, 56, 160, 10}, "MICR log"},
       {IDC_MICR_LOG_FILE_LABEL, "Static", WS_VISIBLE | SS_LEFT, {8, 72, 160, 8}, "Log file:"},
       {IDC_MICR_LOG_FILE,
        "Edit",
        WS_VISIBLE | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP,
        {20, 84, 142, 14},
        ""},
       {IDC_MICR_LOG_BROWSE, "Button", WS_VISIBLE | WS_TABSTOP, {171, 84, 64, 14}, "Browse..."}}};
}
