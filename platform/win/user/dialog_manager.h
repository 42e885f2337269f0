// The dialog manager's part of the dialog class: the default push button and
// the control that has the keyboard when the dialog is active again.
#pragma once

#include <win/user.h>

namespace winplat::user {

// DM_GETDEFID: MAKELONG(id, DC_HASDEFID), or 0 when the dialog has none.
LRESULT GetDefaultButtonId(HWND dialog);
// DM_SETDEFID: makes id the default button and gives the buttons their look.
void SetDefaultButtonId(HWND dialog, int id);
// WM_ACTIVATE of a dialog: the control with the keyboard is remembered when
// another window (a box over the dialog) takes the activation, and has the
// keyboard again when the dialog gets it back; without one, the first control
// that takes the keyboard does.
void RememberDialogFocus(HWND dialog);
void RestoreDialogFocus(HWND dialog);
// The keyboard moved from `control` to another top-level window.
void RememberDialogControl(HWND dialog, HWND control);

}  // namespace winplat::user
