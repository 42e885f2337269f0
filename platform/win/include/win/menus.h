// Menus and keyboard accelerators.
//
// A menu is a list of items (strings, popups, separators) with their state.
// A window's menu bar is destroyed with the window, together with its popups.
// Headless, nobody opens a menu by mouse: ChooseMenuItem does what a user's
// click does (WM_INITMENUPOPUP for every popup on the way, then the command
// when the item is enabled).
#pragma once

#include <cstddef>
#include <vector>

#include <win/base_types.h>
#include <win/messages.h>

// Item flags (AppendMenuA, InsertMenuA, ModifyMenuA) and states (GetMenuState).
#define MF_STRING 0x00000000u
#define MF_ENABLED 0x00000000u
#define MF_UNCHECKED 0x00000000u
#define MF_BYCOMMAND 0x00000000u
#define MF_GRAYED 0x00000001u
#define MF_DISABLED 0x00000002u
#define MF_CHECKED 0x00000008u
#define MF_POPUP 0x00000010u
#define MF_MENUBARBREAK 0x00000020u
#define MF_MENUBREAK 0x00000040u
#define MF_HILITE 0x00000080u
#define MF_OWNERDRAW 0x00000100u
#define MF_BYPOSITION 0x00000400u
#define MF_SEPARATOR 0x00000800u
#define MFT_RADIOCHECK 0x00000200u

// WM_INITMENUPOPUP: wParam the popup, LOWORD(lParam) its position in its
// parent menu, HIWORD(lParam) nonzero for the window menu.
#define WM_INITMENU 0x0116
#define WM_SYSCHAR 0x0106

#define ERROR_INVALID_MENU_HANDLE 1401L
#define ERROR_INVALID_ACCEL_HANDLE 1403L
#define ERROR_CHILD_WINDOW_MENU 1436L

// Accelerator entry flags.
#define FVIRTKEY 0x01
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10

struct ACCEL {
  BYTE fVirt;  // FVIRTKEY and the modifier flags
  WORD key;    // a virtual key (with FVIRTKEY) or a character
  WORD cmd;    // the command id sent with WM_COMMAND
};
using LPACCEL = ACCEL*;

extern "C" {
HMENU WINAPI CreateMenu();
HMENU WINAPI CreatePopupMenu();
// Destroys the menu and the popups it holds.
BOOL WINAPI DestroyMenu(HMENU menu);
BOOL WINAPI IsMenu(HMENU menu);
// new_item is the command id, or the popup's HMENU with MF_POPUP; the popup
// then belongs to the menu.
BOOL WINAPI AppendMenuA(HMENU menu, UINT flags, UINT_PTR new_item, LPCSTR text);
BOOL WINAPI InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR new_item, LPCSTR text);
BOOL WINAPI ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR new_item, LPCSTR text);
// Removes the item; a popup item's menu is destroyed with it (RemoveMenu keeps it).
BOOL WINAPI DeleteMenu(HMENU menu, UINT position, UINT flags);
BOOL WINAPI RemoveMenu(HMENU menu, UINT position, UINT flags);
int WINAPI GetMenuItemCount(HMENU menu);
// The command id at a position; (UINT)-1 for a popup, a separator's 0.
UINT WINAPI GetMenuItemID(HMENU menu, int position);
HMENU WINAPI GetSubMenu(HMENU menu, int position);
int WINAPI GetMenuStringA(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags);
// The item's state flags; for a popup item the low byte of the state and the
// item count in the high byte; (UINT)-1 when there is no such item.
UINT WINAPI GetMenuState(HMENU menu, UINT item, UINT flags);
// Both return the previous state (MF_CHECKED / MF_GRAYED | MF_DISABLED), or
// (DWORD)-1 when the item does not exist.
DWORD WINAPI CheckMenuItem(HMENU menu, UINT item, UINT check);
BOOL WINAPI EnableMenuItem(HMENU menu, UINT item, UINT enable);
// Replaces the window's menu bar (the old one is not destroyed).
BOOL WINAPI SetMenu(HWND hwnd, HMENU menu);
HMENU WINAPI GetMenu(HWND hwnd);
BOOL WINAPI DrawMenuBar(HWND hwnd);

HACCEL WINAPI CreateAcceleratorTableA(LPACCEL entries, int count);
BOOL WINAPI DestroyAcceleratorTable(HACCEL table);
int WINAPI CopyAcceleratorTableA(HACCEL table, LPACCEL entries, int count);
// Turns a key (WM_KEYDOWN, WM_SYSKEYDOWN) or character (WM_CHAR, WM_SYSCHAR)
// message matching an entry into WM_COMMAND (HIWORD(wParam) 1) sent to hwnd;
// nonzero when it did.
int WINAPI TranslateAcceleratorA(HWND hwnd, HACCEL table, LPMSG msg);
}

namespace winplat {

// Chooses the item with this command id in the window's menu bar as a user
// would: sends WM_INITMENUPOPUP for each popup on the way to it (outermost
// first), then, when the item is then neither grayed nor disabled, posts
// WM_COMMAND (HIWORD(wParam) 0, lParam 0) to the window. False when the item
// is missing or disabled.
bool ChooseMenuItem(HWND hwnd, UINT command_id);

// The popup menus open now, outermost first (tests picture them).
std::vector<HWND> OpenMenuPopups();

// The window whose menu loop runs now, or null. A display holds the pointer
// for it meanwhile, so that a press outside all the program's windows
// reaches the loop (DisplayInput::Kind::CancelModes) and closes the menus.
HWND MenuLoopWindow();

// How many menus exist now (leak checks in tests).
std::size_t LiveMenuCount();

}  // namespace winplat
