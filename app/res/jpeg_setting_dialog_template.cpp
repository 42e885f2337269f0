// JPEG options: the presets on the left; on the right the quality slider
// with its value on its left, the scale 0, 50, 100 below it and the two
// ends named under that.
#include "app/res/dialog_templates.h"

#include <windows.h>

// The order of the items is also the tab order and sets the groups. The radio group starts at the
// WS_GROUP of "High quality" and ends before the next one, on the "Quality value" frame, so a
// preset added elsewhere would fall outside it. The template checks no preset and gives the slider
// no range or position; "75" and the scale are plain texts. The right margin is 7 units: the value
// frame (104 + 179) and Cancel (233 + 50) both end at 283 of 290.
DialogTemplate JpegSettingDialogTemplate() {
  // Checking one automatic radio button clears the others of its group, which is why the group's
  // bounds matter.
  constexpr DWORD kRadio = BS_AUTORADIOBUTTON;
  return DialogTemplate{
      IDD_JPEG_SETTING,
      nullptr,
      "JPEG Settings",
      WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
      0,
      {0, 0, 290, 104},
      "MS Shell Dlg",
      8,
      {{IDC_JPEG_PRESET_GROUP, "Button", WS_VISIBLE | BS_GROUPBOX, {7, 7, 90, 72}, "Quality"},
       {IDC_JPEG_HIGH_QUALITY,
        "Button",
        WS_VISIBLE | kRadio | WS_GROUP | WS_TABSTOP,
        {14, 20, 80, 10},
        "High quality"},
       {IDC_JPEG_STANDARD, "Button", WS_VISIBLE | kRadio, {14, 34, 80, 10}, "Standard"},
       {IDC_JPEG_HIGH_COMPRESSION, "Button", WS_VISIBLE | kRadio, {14, 48, 80, 10}, "High compression"},
       {IDC_JPEG_USER, "Button", WS_VISIBLE | kRadio, {14, 62, 80, 10}, "User defined"},
       {IDC_JPEG_VALUE_GROUP,
        "Button",
        WS_VISIBLE | BS_GROUPBOX | WS_GROUP,
        {104, 7, 179, 72},
        "Quality value"},
       {IDC_JPEG_VALUE_TEXT, "Static", WS_VISIBLE | SS_RIGHT, {110, 24, 20, 8}, "75"},
       {IDC_JPEG_SLIDER,
        "msctls_trackbar32",
        WS_VISIBLE | TBS_AUTOTICKS | TBS_BOTTOM | WS_TABSTOP,
        {134, 20, 142, 16},
        ""},
       {IDC_JPEG_SCALE_0, "Static", WS_VISIBLE | SS_LEFT, {136, 40, 20, 8}, "0"},
       {IDC_JPEG_SCALE_50, "Static", WS_VISIBLE | SS_CENTER, {195, 40, 24, 8}, "50"},
       {IDC_JPEG_SCALE_100, "Static", WS_VISIBLE | SS_RIGHT, {254, 40, 20, 8}, "100"},
       {IDC_JPEG_SMALLER_END, "Static", WS_VISIBLE | SS_LEFT, {110, 58, 80, 8}, "<<<"},
       {IDC_JPEG_BETTER_END, "Static", WS_VISIBLE | SS_RIGHT, {196, 58, 80, 8}, ">>>"},
       {IDOK, "Button", WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, {176, 84, 50, 14}, "OK"},
       {IDCANCEL, "Button", WS_VISIBLE | WS_TABSTOP, {233, 84, 50, 14}, "Cancel"}}};
}
