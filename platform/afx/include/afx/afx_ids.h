// The framework's own command ids, window ids and private messages.
// Written in decimal where programs commonly restate them, so that a
// program's own definition of the same id is token for token the same.
#pragma once

#include <windows.h>

// Commands the framework knows.
#define ID_FILE_NEW 57600
#define ID_FILE_OPEN 57601
#define ID_FILE_CLOSE 57602
#define ID_FILE_SAVE 57603
#define ID_FILE_SAVE_AS 57604
#define ID_FILE_PRINT_SETUP 57606
#define ID_FILE_PRINT 57607
#define ID_FILE_PRINT_DIRECT 57608
#define ID_FILE_PRINT_PREVIEW 57609
#define ID_APP_ABOUT 57664
#define ID_APP_EXIT 57665
#define ID_VIEW_TOOLBAR 59392
#define ID_VIEW_STATUS_BAR 59393
#define ID_SEPARATOR 0

// Status-bar indicator panes.
#define ID_INDICATOR_EXT 59136
#define ID_INDICATOR_CAPS 59137
#define ID_INDICATOR_NUM 59138
#define ID_INDICATOR_SCRL 59139
#define ID_INDICATOR_OVR 59140
#define ID_INDICATOR_REC 59141
#define ID_INDICATOR_KANA 59142

// Child window ids inside a frame: control bars, then the pane (the view,
// or the MDI client of an MDI frame).
#define AFX_IDW_CONTROLBAR_FIRST 59392
#define AFX_IDW_CONTROLBAR_LAST 59647
#define AFX_IDW_TOOLBAR 59392
#define AFX_IDW_STATUS_BAR 59393
#define AFX_IDW_PANE_FIRST 59648
#define AFX_IDW_PANE_LAST 59903
// The first id the MDI client gives its children.
#define AFX_IDM_FIRST_MDICHILD 0xFF00

// The framework's private window messages.
#define WM_SIZEPARENT 0x0361  // lParam: AFX_SIZEPARENTPARAMS*, a frame lays out its bars
#define WM_SETMESSAGESTRING 0x0362
#define WM_IDLEUPDATECMDUI 0x0363  // wParam: disable items without handler; sent while idle
#define WM_INITIALUPDATE 0x0364    // a view's first update after its frame is made

// Frame styles: the document's title goes into the frame's caption.
#define FWS_ADDTOTITLE 0x00008000L
#define FWS_PREFIXTITLE 0x00004000L
#define FWS_SNAPTOBARS 0x00002000L

// The default style of a view inside its frame.
#define AFX_WS_DEFAULT_VIEW (WS_CHILD | WS_VISIBLE | WS_BORDER)

// What a control bar answers to WM_SIZEPARENT: it takes its part of rect and
// adds its size to sizeTotal.
struct AFX_SIZEPARENTPARAMS {
  void* hDWP;  // non-null: the bar moves into its place; null: a query, nothing moves
  RECT rect;
  SIZE sizeTotal;
  BOOL bStretch;
};
