// Keyboard and mouse state. The state follows the key and button messages a
// thread takes from its queue; tests and the display presenter can also set
// it directly.
#pragma once

#include <win/base_types.h>

#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_MBUTTON 0x04
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_CAPITAL 0x14
#define VK_KANA 0x15
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_ADD 0x6B
#define VK_SUBTRACT 0x6D
#define VK_F1 0x70
#define VK_F4 0x73
#define VK_F10 0x79
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91
#define VK_OEM_PLUS 0xBB
#define VK_OEM_MINUS 0xBD

extern "C" {
SHORT WINAPI GetAsyncKeyState(int vkey);
SHORT WINAPI GetKeyState(int vkey);
// The window of the calling thread that takes the mouse messages while a
// button is held over it.
HWND WINAPI SetCapture(HWND hwnd);
HWND WINAPI GetCapture();
BOOL WINAPI ReleaseCapture();

// The most milliseconds between two presses of a button that make a double
// click (500 unless the session sets another: SCANDESK_DOUBLE_CLICK_TIME, or
// SetDoubleClickTime; 0 there stands for the 500).
UINT WINAPI GetDoubleClickTime();
BOOL WINAPI SetDoubleClickTime(UINT ms);

// Asks for a WM_MOUSELEAVE when the pointer leaves a window of the calling
// thread's client area (onto another window, its frame, or off the
// top-level window); it comes once, and at once when the pointer is already
// elsewhere. TME_CANCEL with TME_LEAVE withdraws the request.
#define TME_LEAVE 0x00000002
#define TME_CANCEL 0x80000000
typedef struct tagTRACKMOUSEEVENT {
  DWORD cbSize;
  DWORD dwFlags;
  HWND hwndTrack;
  DWORD dwHoverTime;
} TRACKMOUSEEVENT, *LPTRACKMOUSEEVENT;
BOOL WINAPI TrackMouseEvent(LPTRACKMOUSEEVENT track);
}

namespace winplat {
// Presses or releases a key or mouse button; a press flips the toggle bit.
void SetKeyDown(int vkey, bool down);
// All keys and buttons up, toggles off, and where the pointer is forgotten
// for the calling thread (between tests).
void ResetKeyboardState();
}  // namespace winplat
