// Cursors: the system's arrow and hourglass by their ids, and which one the
// program shows now. There is no pointer on screen yet; the state is kept so
// a display presenter can show it and tests can read it.
#pragma once

#include <win/base_types.h>
#include <win/resource_id.h>

#define IDC_ARROW MAKEINTRESOURCEA(32512)
#define IDC_IBEAM MAKEINTRESOURCEA(32513)
#define IDC_WAIT MAKEINTRESOURCEA(32514)
#define IDC_CROSS MAKEINTRESOURCEA(32515)
#define IDC_APPSTARTING MAKEINTRESOURCEA(32650)

extern "C" {
// The system cursors (a null instance) by id; null for any other cursor.
HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name);
// Makes the cursor the one shown and returns the previous one (null: none).
HCURSOR WINAPI SetCursor(HCURSOR cursor);
HCURSOR WINAPI GetCursor();
}
