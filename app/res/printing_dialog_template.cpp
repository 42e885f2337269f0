// The named dialog "PRINTINGDLG": the progress box while pages print, with
// its Cancel button. The texts here are defaults; the dialog sets its
// language texts.
#include "app/res/dialog_templates.h"

#include <windows.h>

DialogTemplate PrintingDialogTemplate() {
  return DialogTemplate{
      0,
      "PRINTINGDLG",
      "Printer Routine",
      DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE,
      0,
      {0, 0, 160, 62},
      "MS Shell Dlg",
      8,
      {
          {IDC_PRINTING_MESSAGE, "Static", SS_CENTER | WS_VISIBLE, {10, 10, 140, 12}, "Printing Document"},
          {IDCANCEL, "Button", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, {55, 38, 50, 14}, "Cancel"},
      }};
}
