// The dialog manager's part of the dialog class: the default push button.
#pragma once

#include <win/user.h>

namespace winplat::user {

// DM_GETDEFID: MAKELONG(id, DC_HASDEFID), or 0 when the dialog has none.
LRESULT GetDefaultButtonId(HWND dialog);
// DM_SETDEFID: makes id the default button and gives the buttons their look.
void SetDefaultButtonId(HWND dialog, int id);

}  // namespace winplat::user
