// Message-map entries for the window messages the program's windows handle,
// each unpacking wParam and lParam into the handler's own arguments.
#pragma once

#include <afx/message_map.h>

#include <windows.h>

// The trailing comma is part of each entry, so a message map lists entries without separators.
// What OnCreate returns becomes the result of WM_CREATE: 0 lets creation go on, -1 makes Windows
// destroy the window and the creating call return null.
#define ON_WM_CREATE()                                                                                   \
  {                                                                                                      \
    WM_CREATE, 0, 0, 0,                                                                                  \
        SCANDESK_THUNK(return static_cast<LRESULT>(                                                      \
                                  SCANDESK_THIS->OnCreate(reinterpret_cast<LPCREATESTRUCTA>(lParam_)));) \
  }                                                                                                      \
  ,
#define ON_WM_DESTROY()                                                          \
  { WM_DESTROY, 0, 0, 0, SCANDESK_THUNK(SCANDESK_THIS->OnDestroy(); return 0;) } \
  ,
// CWnd::OnWndMsg takes a message with an entry as handled and skips DefWindowProc. A handler that
// should still close the window must therefore call the base OnClose.
#define ON_WM_CLOSE()                                                        \
  { WM_CLOSE, 0, 0, 0, SCANDESK_THUNK(SCANDESK_THIS->OnClose(); return 0;) } \
  ,
// As the default processing is skipped, the handler must validate the update region itself, for
// example with BeginPaint and EndPaint, or Windows keeps sending WM_PAINT.
#define ON_WM_PAINT()                                                        \
  { WM_PAINT, 0, 0, 0, SCANDESK_THUNK(SCANDESK_THIS->OnPaint(); return 0;) } \
  ,
// The low word of lParam is the client width, the high word the height: 0x004A00C0 arrives as cx
// 192, cy 74.
#define ON_WM_SIZE()                                                               \
  {                                                                                \
    WM_SIZE, 0, 0, 0,                                                              \
        SCANDESK_THUNK(SCANDESK_THIS->OnSize(static_cast<UINT>(wParam_),           \
                                             static_cast<short>(LOWORD(lParam_)),  \
                                             static_cast<short>(HIWORD(lParam_))); \
                       return 0;)                                                  \
  }                                                                                \
  ,
#define ON_WM_TIMER()                                                                                      \
  { WM_TIMER, 0, 0, 0, SCANDESK_THUNK(SCANDESK_THIS->OnTimer(static_cast<UINT_PTR>(wParam_)); return 0;) } \
  ,
