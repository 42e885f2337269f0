// Window messages and the per-thread message queue.
//
// Every thread that uses these functions has a queue. Posted messages are
// delivered in the order posted. A message sent to a window of another thread
// blocks the sender and runs on the window's thread only while that thread
// pumps (GetMessageA, PeekMessageA, or a SendMessageA of its own that waits);
// a waiting sender still runs the messages sent to it, so two threads that
// send to each other do not deadlock. Retrieval order: sent messages, posted
// messages, WM_QUIT, WM_PAINT, WM_TIMER.
#pragma once

#include <win/base_types.h>

#include <vector>

using WNDPROC = LRESULT(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};
using LPMSG = MSG*;
using PMSG = MSG*;

// Standard messages.
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETREDRAW 0x000B
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUERYENDSESSION 0x0011
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_ENDSESSION 0x0016
#define WM_SHOWWINDOW 0x0018
#define WM_CANCELMODE 0x001F
#define WM_SETCURSOR 0x0020
#define WM_MOUSEACTIVATE 0x0021
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_GETICON 0x007F
#define WM_SETICON 0x0080
#define WM_NOTIFY 0x004E
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_NCMOUSEMOVE 0x00A0
#define WM_NCLBUTTONDOWN 0x00A1
#define WM_NCLBUTTONUP 0x00A2
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_INITMENUPOPUP 0x0117
#define WM_ENTERIDLE 0x0121
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MOUSEWHEEL 0x020A
#define WM_POWERBROADCAST 0x0218
#define WM_MOUSELEAVE 0x02A3
#define WM_USER 0x0400
#define WM_APP 0x8000

// WM_SIZE kinds, WM_ACTIVATE states, WM_POWERBROADCAST events and answers.
#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2
#define WA_INACTIVE 0
#define WA_ACTIVE 1
// WM_SETICON and WM_GETICON kinds: the caption's icon and the large one.
#define ICON_SMALL 0
#define ICON_BIG 1
#define PBT_APMQUERYSUSPEND 0x0000
#define BROADCAST_QUERY_DENY 0x424D5144

// Where the pointer is on a window (the non-client messages' wParam).
#define HTNOWHERE 0
#define HTCLIENT 1
#define HTCAPTION 2
#define HTMENU 5
#define HTHSCROLL 6
#define HTVSCROLL 7
#define HTMINBUTTON 8
#define HTMAXBUTTON 9
#define HTBORDER 18
#define HTCLOSE 20

// WM_SYSCOMMAND commands.
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_CLOSE 0xF060
#define SC_KEYMENU 0xF100
#define SC_RESTORE 0xF120

// Mouse message key flags (wParam).
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010

// PeekMessageA options.
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001

// SendMessageTimeoutA flags.
#define SMTO_NORMAL 0x0000
#define SMTO_BLOCK 0x0001

// Errors of this area.
#define ERROR_INVALID_THREAD_ID 1444L
#define ERROR_CANNOT_FIND_WND_CLASS 1407L
#define ERROR_CLASS_ALREADY_EXISTS 1410L
#define ERROR_INVALID_HOOK_HANDLE 1404L
#define ERROR_HOOK_NEEDS_HMOD 1428L
#define ERROR_INVALID_HOOK_FILTER 1426L
#define ERROR_NOT_SUPPORTED_ON_OTHER_THREAD ERROR_ACCESS_DENIED

extern "C" {
BOOL WINAPI PostMessageA(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
BOOL WINAPI PostThreadMessageA(DWORD thread_id, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT WINAPI SendMessageA(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
// SendMessageA that tells whether a window procedure ran the message: nonzero
// (the answer in *result) when it did; 0 when the window was gone, before the
// send or by the time its thread came to it, or its thread had ended
// (ERROR_INVALID_WINDOW_HANDLE), or when timeout_ms passed first (ERROR_TIMEOUT;
// the message stays queued). INFINITE waits without a limit; flags are ignored.
LRESULT WINAPI SendMessageTimeoutA(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, UINT flags,
                                   UINT timeout_ms, PDWORD_PTR result);
// Queues the message for a window of another thread and returns at once; on
// the window's own thread it is a plain send.
BOOL WINAPI SendNotifyMessageA(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
BOOL WINAPI ReplyMessage(LRESULT result);
BOOL WINAPI InSendMessage();
// Returns 0 for WM_QUIT, -1 for a bad window filter, else nonzero.
BOOL WINAPI GetMessageA(LPMSG msg, HWND hwnd, UINT filter_min, UINT filter_max);
BOOL WINAPI PeekMessageA(LPMSG msg, HWND hwnd, UINT filter_min, UINT filter_max, UINT remove);
BOOL WINAPI WaitMessage();
BOOL WINAPI TranslateMessage(const MSG* msg);
LRESULT WINAPI DispatchMessageA(const MSG* msg);
void WINAPI PostQuitMessage(int exit_code);
DWORD WINAPI GetMessageTime();
}

namespace winplat {
// The pointer at (x, y) of a top-level window (window coordinates), as a
// display reports it: posts the mouse message (WM_LBUTTONDOWN, WM_LBUTTONUP,
// WM_MOUSEMOVE) to the window under it in client coordinates, or the
// non-client one with the part hit (caption button, caption, menu bar,
// border); the window holding the capture gets it instead. A disabled window
// gets nothing; a press in a document window activates it first. Gives the
// window the message went to, or null.
HWND PostPointer(HWND top, UINT message, int x, int y);
// The messages PostPointer would post (a WM_MOUSELEAVE for a window the
// pointer left first), for a caller that puts them in the queue itself.
std::vector<MSG> PointerMessages(HWND top, UINT message, int x, int y);
// The pointer left a top-level window (a display reports it): a window of it
// that asked (TrackMouseEvent) gets its WM_MOUSELEAVE.
void PostPointerLeft(HWND top);
}  // namespace winplat
