// Dialog 146: the size, depth and resolution of the page in the active page
// window, with the page's name below. The texts here are defaults; the
// dialog sets its language texts and values.
#include "app/res/dialog_templates.h"

#include <windows.h>

DialogTemplate ImageInfoDialogTemplate() {
  constexpr DWORD kLabel = SS_LEFT | WS_VISIBLE;
  constexpr DWORD kValue = SS_LEFT | SS_NOPREFIX | WS_VISIBLE;
  return DialogTemplate{
      IDD_IMAGE_INFO,
      nullptr,
      "Image Information",
      DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
      0,
      {0, 0, 232, 118},
      "MS Shell Dlg",
      9,
      {
          {IDC_IMAGE_INFO_WIDTH_LABEL, "Static", kLabel, {10, 10, 112, 9}, "Width:"},
          {IDC_IMAGE_INFO_WIDTH, "Static", kValue, {126, 10, 96, 9}, "---"},
          {IDC_IMAGE_INFO_HEIGHT_LABEL, "Static", kLabel, {10, 23, 112, 9}, "Height:"},
          {IDC_IMAGE_INFO_HEIGHT, "Static", kValue, {126, 23, 96, 9}, "---"},
          {IDC_IMAGE_INFO_SAMPLES_LABEL, "Static", kLabel, {10, 36, 112, 9}, "Samples per pixel:"},
          {IDC_IMAGE_INFO_SAMPLES, "Static", kValue, {126, 36, 96, 9}, "---"},
          {IDC_IMAGE_INFO_BITS_LABEL, "Static", kLabel, {10, 49, 112, 9}, "Bits per sample:"},
          {IDC_IMAGE_INFO_BITS, "Static", kValue, {126, 49, 96, 9}, "---"},
          {IDC_IMAGE_INFO_RESOLUTION_LABEL, "Static", kLabel, {10, 62, 112, 9}, "Resolution:"},
          {IDC_IMAGE_INFO_RESOLUTION, "Static", kValue, {126, 62, 96, 9}, "---"},
          {IDC_IMAGE_INFO_TITLE,
           "Edit",
           ES_AUTOHSCROLL | ES_READONLY | WS_BORDER | WS_TABSTOP | WS_VISIBLE,
           {10, 78, 212, 14},
           ""},
          {IDOK, "Button", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP | WS_VISIBLE, {91, 98, 50, 14}, "OK"},
      }};
}
