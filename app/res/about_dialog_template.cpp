// Dialog 100: the About box. The product and version line and the notice
// line are filled from the program's version block when it starts.
#include "app/res/dialog_templates.h"

#include <windows.h>

DialogTemplate AboutDialogTemplate() {
  return DialogTemplate{
      IDD_ABOUTBOX,
      nullptr,
      "Version Information",
      DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
      0,
      {0, 0, 262, 82},
      "MS Shell Dlg",
      9,
      {
          {IDC_STATIC, "Static", SS_ICON | WS_VISIBLE, {11, 14, 20, 20}, "#128"},  // the program icon
          {IDC_ABOUT_VERSION,
           "Static",
           SS_LEFT | SS_NOPREFIX | WS_VISIBLE,
           {40, 10, 214, 9},
           "Pagedesk Version 1.0"},
          {IDC_ABOUT_NOTICE, "Static", SS_LEFT | WS_VISIBLE, {40, 24, 214, 9}, "Copyright (C) 2018"},
          {IDC_STATIC, "Static", SS_LEFT | WS_VISIBLE, {40, 38, 214, 9}, "Special Thanks!  IJG JPEG"},
          {IDOK, "Button", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP | WS_VISIBLE, {205, 61, 50, 14}, "OK"},
      }};
}
