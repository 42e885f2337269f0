// The multiple-document interface: the "MDIClient" window class fills a frame
// window's client area and holds the document windows (MDI children). One
// child is active; the client tells a child when it loses or gains
// activation with WM_MDIACTIVATE (wParam the child losing, lParam the child
// gaining), first to the one losing, then to the one gaining.
#pragma once

#include <vector>

#include <win/base_types.h>
#include <win/messages.h>

#define WM_MDICREATE 0x0220
#define WM_MDIDESTROY 0x0221
#define WM_MDIACTIVATE 0x0222
#define WM_MDIRESTORE 0x0223
#define WM_MDINEXT 0x0224
#define WM_MDIMAXIMIZE 0x0225
#define WM_MDIGETACTIVE 0x0229
#define WM_MDISETMENU 0x0230

#define WS_EX_MDICHILD 0x00000040L
// A client style: children keep exactly the style they are created with.
#define MDIS_ALLCHILDSTYLES 0x0001

// lpCreateParams of the client's CREATESTRUCT.
struct CLIENTCREATESTRUCT {
  HANDLE hWindowMenu;
  UINT idFirstChild;  // the children get ids from here on, in order
};

// WM_MDICREATE's lParam; the child's CREATESTRUCT lpCreateParams points to it.
struct MDICREATESTRUCTA {
  LPCSTR szClass;
  LPCSTR szTitle;
  HANDLE hOwner;
  int x;
  int y;
  int cx;
  int cy;
  DWORD style;
  LPARAM lParam;
};

inline constexpr char kMdiClientClassName[] = "MDIClient";

extern "C" {
// The default processing of an MDI frame: WM_SIZE makes the client fill the
// frame's client area.
LRESULT WINAPI DefFrameProcA(HWND hwnd, HWND mdi_client, UINT message, WPARAM wparam, LPARAM lparam);
// The default processing of an MDI child: WM_CLOSE destroys it through its
// client, WM_DESTROY takes it out of the client's list (the next child becomes
// active), activation gives it the focus.
LRESULT WINAPI DefMDIChildProcA(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
}

namespace winplat {
// The children of an MDI client from the active one on, in the order
// WM_MDINEXT visits them.
std::vector<HWND> MdiChildrenInOrder(HWND mdi_client);
}  // namespace winplat
