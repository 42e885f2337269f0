// The control messages the dialogs send, for builds where the control classes'
// own header does not define them yet. Included after <windows.h>.
#pragma once

#include <windows.h>

#ifndef BM_GETCHECK
// One guard covers both messages, so a header that defines the first must define the second as
// well.
#define BM_GETCHECK 0x00F0
#define BM_SETCHECK 0x00F1
#endif
#ifndef BST_UNCHECKED
#define BST_UNCHECKED 0x0000
#define BST_CHECKED 0x0001
#define BST_INDETERMINATE 0x0002
#endif
#ifndef BS_TYPEMASK
// Button types are numbers in the low four bits, not separate flags: mask the style, then compare
// for equality. BS_AUTORADIOBUTTON (9) also contains the bit of BS_DEFPUSHBUTTON (1).
#define BS_TYPEMASK 0x0000000FL
#endif
#ifndef BS_RADIOBUTTON
#define BS_RADIOBUTTON 0x00000004L
#endif
#ifndef BS_AUTORADIOBUTTON
#define BS_AUTORADIOBUTTON 0x00000009L
#endif
#ifndef EM_SETSEL
#define EM_SETSEL 0x00B1
#endif
#ifndef TBM_GETPOS
// Messages from WM_USER up have a meaning private to the window class, so this may be sent only to
// a slider.
#define TBM_GETPOS (WM_USER)
#endif
#ifndef TBM_SETPOS
#define TBM_SETPOS (WM_USER + 5)
#endif
#ifndef CB_ADDSTRING
#define CB_ADDSTRING 0x0143
#endif
#ifndef CB_GETCOUNT
#define CB_GETCOUNT 0x0146
#endif
#ifndef CB_GETCURSEL
#define CB_GETCURSEL 0x0147
#endif
#ifndef CB_GETLBTEXT
#define CB_GETLBTEXT 0x0148
#endif
#ifndef CB_GETLBTEXTLEN
// The length returned leaves out the terminator.
#define CB_GETLBTEXTLEN 0x0149
#endif
#ifndef CB_RESETCONTENT
#define CB_RESETCONTENT 0x014B
#endif
#ifndef CB_SETCURSEL
#define CB_SETCURSEL 0x014E
#endif
#ifndef CB_ERR
#define CB_ERR (-1)
#endif
#ifndef CBN_SELCHANGE
// A notification code, received in the high word of WM_COMMAND's wParam, not a message to send.
#define CBN_SELCHANGE 1
#endif
#ifndef CBS_DROPDOWNLIST
#define CBS_DROPDOWNLIST 0x0003L
#endif
#ifndef ES_AUTOHSCROLL
#define ES_AUTOHSCROLL 0x0080L
#endif
#ifndef BS_DEFPUSHBUTTON
#define BS_DEFPUSHBUTTON 0x00000001L
#endif
#ifndef BS_AUTOCHECKBOX
#define BS_AUTOCHECKBOX 0x00000003L
#endif
#ifndef WM_SETFONT
#define WM_SETFONT 0x0030
#endif
#ifndef WM_GETFONT
#define WM_GETFONT 0x0031
#endif
