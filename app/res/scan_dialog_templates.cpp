// Dialogs 141, 150 and 151: the scanner's continue, pockets-full and
// double-feed dialogs. The texts here are defaults; each dialog sets its
// language texts (the pockets dialog keeps its caption).
#include "app/res/dialog_templates.h"

#include <windows.h>

// The combo box's height of 60 counts its dropped-down list, not just the closed box, so it may
// reach past the buttons at 48 without covering them; cutting it shortens the list. Enter presses
// the default button, which continues, and Esc sends IDCANCEL, which stops.
DialogTemplate ContinueDialogTemplate() {
  return DialogTemplate{
      IDD_CONTINUE,
      nullptr,
      "Continue Scanning",
      DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
      0,
      {0, 0, 186, 74},
      "MS Shell Dlg",
      8,
      {
          {IDC_CONTINUE_FEEDER_LABEL, "Static", SS_LEFT | WS_VISIBLE, {10, 12, 40, 10}, "Feeder:"},
          {IDC_CONTINUE_FEEDER,
           "ComboBox",
           CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_VISIBLE,
           {54, 10, 122, 60},
           ""},
          {IDOK,
           "Button",
           BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP | WS_VISIBLE,
           {10, 48, 80, 16},
           "Continue Scanning"},
          {IDCANCEL, "Button", BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, {96, 48, 80, 16}, "Stop Scanning"},
      }};
}

// Without WS_SYSMENU there is no close box, and Cancel is the one button, so the user has no way
// here to answer OK. Both text controls start empty: the message has room for several lines, the
// list below it for a single one.
DialogTemplate PocketsFullDialogTemplate() {
  return DialogTemplate{
      IDD_POCKETS_FULL,
      nullptr,
      "Pagedesk",
      DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION,
      0,
      {0, 0, 200, 84},
      "MS Shell Dlg",
      8,
      {
          // The system's warning icon (IDI_WARNING).
          {IDC_STATIC, "Static", SS_ICON | WS_VISIBLE, {10, 10, 20, 20}, "#32515"},
          {IDC_POCKETS_MESSAGE, "Static", SS_LEFT | WS_VISIBLE, {38, 10, 152, 26}, ""},
          {IDC_POCKETS_LIST, "Static", SS_LEFT | WS_VISIBLE, {38, 40, 152, 12}, ""},
          {IDCANCEL, "Button", BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, {75, 62, 50, 14}, "Cancel"},
      }};
}

// The bordered static reserves 240 by 130 dialog units for the preview, ending at 160, just above
// the buttons at 168. These are dialog units, so its size in pixels follows the font named here.
DialogTemplate DoubleFeedDialogTemplate() {
  return DialogTemplate{
      IDD_DOUBLE_FEED,
      nullptr,
      "Double feeding detected.",
      DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
      0,
      {0, 0, 260, 190},
      "MS Shell Dlg",
      8,
      {
          {IDC_DOUBLE_FEED_MESSAGE,
           "Static",
           SS_LEFT | WS_VISIBLE,
           {10, 8, 240, 18},
           "The Scanner detected double feeding. Scan continue?"},
          {IDC_DOUBLE_FEED_PREVIEW, "Static", SS_LEFT | WS_BORDER | WS_VISIBLE, {10, 30, 240, 130}, ""},
          {IDOK,
           "Button",
           BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP | WS_VISIBLE,
           {70, 168, 56, 14},
           "&Continue"},
          {IDCANCEL, "Button", BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, {134, 168, 56, 14}, "&Abort"},
      }};
}
