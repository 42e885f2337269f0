// Modal loops, EndDialog and message boxes.
//
// A message box is a real modal popup on the calling thread: a "#32770"
// window owned by the given owner (its top-level window), laid out from its
// text: the icon of its kind, the text (id 0xFFFF) wrapped to a readable
// width, and one push button per answer (ids IDOK, IDCANCEL, IDYES, IDNO ...)
// in the platform's order, the default one (MB_DEFBUTTONn) focused. It receives sent messages, is found by
// GetLastActivePopup of its owner and ends with EndDialog.
#pragma once

#include <win/base_types.h>
#include <win/messages.h>

// Dialog results.
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

// MessageBoxA styles.
#define MB_OK 0x00000000u
#define MB_OKCANCEL 0x00000001u
#define MB_ABORTRETRYIGNORE 0x00000002u
#define MB_YESNOCANCEL 0x00000003u
#define MB_YESNO 0x00000004u
#define MB_RETRYCANCEL 0x00000005u
#define MB_ICONHAND 0x00000010u
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONQUESTION 0x00000020u
#define MB_ICONEXCLAMATION 0x00000030u
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONASTERISK 0x00000040u
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_DEFBUTTON1 0x00000000u
#define MB_DEFBUTTON2 0x00000100u
#define MB_DEFBUTTON3 0x00000200u
#define MB_DEFMASK 0x00000F00u
#define MB_APPLMODAL 0x00000000u
#define MB_TASKMODAL 0x00002000u
#define MB_TYPEMASK 0x0000000Fu
#define MB_ICONMASK 0x000000F0u

// Push-button messages and notification used by dialogs and message boxes.
#define BM_CLICK 0x00F5
#define BN_CLICKED 0

// The dialog window class and the id of a message box's text.
#define WC_DIALOG "#32770"
#define IDC_MESSAGE_BOX_TEXT 0xFFFF

// The dialog manager: the default push button and the dialog keys.
#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
#define DC_HASDEFID 0x534B

extern "C" {
// Handles a message for the dialog or one of its controls as a dialog does:
// Enter presses the default button (IDOK when there is none), Escape sends
// IDCANCEL, Tab and Shift+Tab move the focus among WS_TABSTOP controls; every
// other message of the dialog is translated and dispatched. FALSE for a
// message of another window, which is left alone.
BOOL WINAPI IsDialogMessageA(HWND dialog, LPMSG msg);
int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
BOOL WINAPI EndDialog(HWND dialog, INT_PTR result);
LRESULT WINAPI DefDlgProcA(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
}
