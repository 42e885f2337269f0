// The MICR review: the page's code line above the buttons that step through
// the pages, apply a correction and end the review. The label keeps its
// English text; the other texts are defaults the dialog replaces.
#include "app/res/dialog_templates.h"

#include <windows.h>

DialogTemplate MicrConfDialogTemplate() {
  constexpr DWORD kButton = WS_VISIBLE | WS_TABSTOP;
  return DialogTemplate{
      IDD_MICR_CONF,
      nullptr,
      "MICR Review",
      WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
      0,
      {0, 0, 347, 95},
      "MS Shell Dlg",
      9,
      {{IDC_STATIC, "Static", WS_VISIBLE | SS_LEFT, {11, 11, 81, 8}, "MICR DATA:"},
       {IDC_MICR_CODE, "Edit", WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, {11, 23, 327, 16}, ""},
       {IDC_MICR_ICON, "Static", WS_VISIBLE | SS_ICON, {13, 49, 20, 20}, ""},
       {IDC_MICR_PREV, "Button", kButton | BS_PUSHBUTTON | BS_ICON, {108, 57, 50, 32}, "Prev"},
       {IDC_MICR_NEXT, "Button", kButton | BS_PUSHBUTTON | BS_ICON, {168, 57, 50, 32}, "Next"},
       {IDOK, "Button", kButton | BS_DEFPUSHBUTTON, {228, 57, 50, 32}, "OK"},
       {IDCANCEL, "Button", kButton | BS_PUSHBUTTON, {288, 57, 50, 32}, "Cancel"}}};
}
