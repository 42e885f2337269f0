// Message-map entries for the window messages of frames, MDI windows and
// views, each unpacking wParam and lParam into the handler's arguments.
#pragma once

#include <afx/message_map.h>

#include <windows.h>

// Builds message-map entries that let a class handle window messages with typed arguments. Each
// macro expands to one AFX_MSGMAP_ENTRY and its trailing comma, so it belongs between
// BEGIN_MESSAGE_MAP and END_MESSAGE_MAP, where ThisClass is defined. The entry's thunk casts the
// target to ThisClass, turns handles into framework objects and calls a handler whose name is
// fixed by the macro, so the class must have a member of exactly that name that accepts those
// arguments. The thunks of void handlers answer 0 whatever the handler did; only the
// WM_QUERYENDSESSION one passes the handler's own result back to the sender.
class CMenu;
// Declared by name only, which is enough for the reinterpret_cast in the scroll entries. That cast
// neither checks the object's class nor adjusts the pointer, so the object attached to a scroll
// bar's handle has to be a CScrollBar for the handler to use it as one.
class CScrollBar;
class CWnd;

// void OnHScroll(UINT code, UINT pos, CScrollBar* bar): the position is the
// thumb's for SB_THUMBPOSITION / SB_THUMBTRACK; bar is null for a window's own bars.
#define ON_WM_HSCROLL()                                                                                 \
  {                                                                                                     \
    WM_HSCROLL, 0, 0, 0,                                                                                \
        SCANDESK_THUNK(SCANDESK_THIS->OnHScroll(                                                        \
            LOWORD(wParam_), HIWORD(wParam_),                                                           \
            reinterpret_cast<CScrollBar*>(CWnd::FromHandlePermanent(reinterpret_cast<HWND>(lParam_)))); \
                       return 0;)                                                                       \
  }                                                                                                     \
  ,
// void OnVScroll(UINT code, UINT pos, CScrollBar* bar). The code is the low word of wParam and the
// position the high word: 0x00780005 gives code 5 (SB_THUMBTRACK) and position 120. The position
// has only 16 bits, so it spans 0 to 65535; a handler with a longer range must ask the scroll bar
// itself, for example with GetScrollInfo. The lookup is the permanent one, so no temporary object
// is made and cast to a CScrollBar it is not.
#define ON_WM_VSCROLL()                                                                                 \
  {                                                                                                     \
    WM_VSCROLL, 0, 0, 0,                                                                                \
        SCANDESK_THUNK(SCANDESK_THIS->OnVScroll(                                                        \
            LOWORD(wParam_), HIWORD(wParam_),                                                           \
            reinterpret_cast<CScrollBar*>(CWnd::FromHandlePermanent(reinterpret_cast<HWND>(lParam_)))); \
                       return 0;)                                                                       \
  }                                                                                                     \
  ,
// void OnInitMenuPopup(CMenu* popup, UINT index, BOOL system_menu)
#define ON_WM_INITMENUPOPUP()                                                                              \
  {                                                                                                        \
    WM_INITMENUPOPUP, 0, 0, 0,                                                                             \
        SCANDESK_THUNK(SCANDESK_THIS->OnInitMenuPopup(CMenu::FromHandle(reinterpret_cast<HMENU>(wParam_)), \
                                                      LOWORD(lParam_), HIWORD(lParam_) != 0);              \
                       return 0;)                                                                          \
  }                                                                                                        \
  ,
// void OnShowWindow(BOOL show, UINT status)
#define ON_WM_SHOWWINDOW()                                                                                  \
  {                                                                                                         \
    WM_SHOWWINDOW, 0, 0, 0,                                                                                 \
        SCANDESK_THUNK(SCANDESK_THIS->OnShowWindow(static_cast<BOOL>(wParam_), static_cast<UINT>(lParam_)); \
                       return 0;)                                                                           \
  }                                                                                                         \
  ,
// void OnSetFocus(CWnd* old)
#define ON_WM_SETFOCUS()                                                                             \
  {                                                                                                  \
    WM_SETFOCUS, 0, 0, 0,                                                                            \
        SCANDESK_THUNK(SCANDESK_THIS->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wParam_))); \
                       return 0;)                                                                    \
  }                                                                                                  \
  ,
// BOOL OnQueryEndSession()
#define ON_WM_QUERYENDSESSION()                                                          \
  {                                                                                      \
    WM_QUERYENDSESSION, 0, 0, 0,                                                         \
        SCANDESK_THUNK(return static_cast<LRESULT>(SCANDESK_THIS->OnQueryEndSession());) \
  }                                                                                      \
  ,
// void OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated), for MDI children
#define ON_WM_MDIACTIVATE()                                                                              \
  {                                                                                                      \
    WM_MDIACTIVATE, 0, 0, 0,                                                                             \
        SCANDESK_THUNK(HWND self_ = static_cast<CWnd*>(target_)->m_hWnd; SCANDESK_THIS->OnMDIActivate(   \
            reinterpret_cast<HWND>(lParam_) == self_, CWnd::FromHandle(reinterpret_cast<HWND>(lParam_)), \
            CWnd::FromHandle(reinterpret_cast<HWND>(wParam_)));                                          \
                       return 0;)                                                                        \
  }                                                                                                      \
  ,
