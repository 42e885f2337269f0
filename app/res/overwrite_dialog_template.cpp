// Dialog 137: the question before an existing page file is replaced. The
// texts here are defaults; the dialog sets its language texts.
#include "app/res/dialog_templates.h"

#include <windows.h>

DialogTemplate OverwriteDialogTemplate() {
  return DialogTemplate{
      IDD_OVERWRITE,
      nullptr,
      "Confirm File Replace",
      DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
      0,
      {0, 0, 262, 82},
      "MS Shell Dlg",
      9,
      {
          // The system's warning icon (IDI_WARNING).
          {IDC_STATIC, "Static", SS_ICON | WS_VISIBLE, {7, 7, 20, 20}, "#32515"},
          {IDC_OVERWRITE_QUESTION,
           "Static",
           SS_LEFT | WS_VISIBLE,
           {36, 7, 219, 18},
           "This file already exists. Do you want to replace it?"},
          {IDC_OVERWRITE_PATH,
           "Edit",
           ES_AUTOHSCROLL | ES_READONLY | WS_BORDER | WS_TABSTOP | WS_VISIBLE,
           {36, 30, 219, 14},
           ""},
          {IDOK, "Button", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP | WS_VISIBLE, {36, 58, 60, 14}, "&Yes"},
          {IDC_OVERWRITE_YES_TO_ALL,
           "Button",
           BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE,
           {115, 58, 60, 14},
           "Yes to &All"},
          {IDCANCEL, "Button", BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, {195, 58, 60, 14}, "&No"},
      }};
}
