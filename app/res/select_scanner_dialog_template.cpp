// Dialog 152: how the program finds its scanner - automatically, one device
// of the driver's list, or a fixed address. The texts here are defaults; the
// dialog sets its language texts.
#include "app/res/dialog_templates.h"

#include <windows.h>

DialogTemplate SelectScannerDialogTemplate() {
  constexpr DWORD kRadio = BS_AUTORADIOBUTTON | WS_VISIBLE;
  return DialogTemplate{
      IDD_SELECT_SCANNER,
      nullptr,
      "Select Scanner",
      DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
      0,
      {0, 0, 262, 170},
      "MS Shell Dlg",
      9,
      {
          {IDC_SELECT_METHOD_LABEL,
           "Static",
           SS_LEFT | WS_VISIBLE,
           {7, 7, 248, 9},
           "Select the connection method :"},
          {IDC_SELECT_AUTO, "Button", kRadio | WS_GROUP | WS_TABSTOP, {14, 21, 200, 10}, "&Auto"},
          {IDC_SELECT_SPECIFIED, "Button", kRadio, {14, 35, 200, 10}, "&Specified scanner"},
          {IDC_SELECT_IP, "Button", kRadio, {14, 124, 74, 10}, "&IP address"},
          {IDC_SELECT_DEVICES,
           "ListBox",
           LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_GROUP | WS_TABSTOP | WS_VISIBLE,
           {26, 48, 229, 68},
           ""},
          {IDC_SELECT_ADDRESS, "SysIPAddress32", WS_GROUP | WS_TABSTOP | WS_VISIBLE, {92, 122, 100, 14}, ""},
          {IDOK, "Button", BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP | WS_VISIBLE, {150, 149, 50, 14}, "OK"},
          {IDCANCEL, "Button", BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, {205, 149, 50, 14}, "Cancel"},
      }};
}
