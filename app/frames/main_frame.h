// CMainFrame: the program's one multiple-document main window. It loads the
// language texts when it is made, builds its menu bar from them, keeps its
// position between runs, lays out and remembers the page windows, decides
// whether the program may close, log off or suspend, and closes the scanner
// when its window is destroyed. The scanning workers, the driver's panel
// callback and the MICR review dialog reach the program through its private
// messages, which it hands to the application object.
#pragma once

#include "app/frames/frame_switches.h"

#include <afx/afx.h>

class CChildFrame;

class CMainFrame : public CMDIFrameWnd {
  DECLARE_DYNAMIC(CMainFrame)

 public:
  CMainFrame();
  ~CMainFrame() override;

  // True while that frame object exists (a frame whose window fails to be
  // made deletes itself).
  static bool IsAlive(const CMainFrame* frame);

  // Which optional toolbar buttons and menu items there are; fixed when the
  // frame is made.
  int m_bPanelCommand = 1;
  int m_bOverrideScan = 0;
  int m_bSelectScanner = 0;
  MainFrameSwitches Switches() const { return {m_bPanelCommand, m_bOverrideScan, m_bSelectScanner}; }
  // The toolbar resource the switches choose: 157, 128 or 129.
  UINT ToolbarResource() const;

  // Builds the menu bar from the language texts and makes it the window's.
  BOOL CreateMainMenu();

  // Places every page window in its share of the client area and remembers
  // each by its index; the page window active before is active again after.
  void ReAllocChild();
  // Activates the remembered page window of an index (0..3; others do nothing).
  void ActivateChild(int index);
  // The index of the active page window.
  int GetActiveChildIndex();
  CToolBar m_wndToolBar;
  CStatusBar m_wndStatusBar;

  // The remembered page window of an index, or null.
  CChildFrame* GetChild(int index) const;
  // A page window going is no longer remembered.
  void ForgetChild(const CChildFrame* child);

  void RecalcLayout(BOOL notify = TRUE) override;
  // Handles the private messages WM_APP+1 to WM_APP+5 taken from the queue
  // (consumed); every other message is left to its window.
  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  int OnCreate(LPCREATESTRUCTA cs);
  void OnClose();
  void OnDestroy();
  void OnSize(UINT type, int cx, int cy);
  BOOL OnQueryEndSession();
  LRESULT OnPowerBroadcast(WPARAM event, LPARAM data);
  BOOL OnToolTipText(UINT id, NMHDR* request, LRESULT* result);
  // The private messages' handlers; each returns 0.
  LRESULT OnScanPage(WPARAM status, LPARAM message);
  LRESULT OnBatchEnd(WPARAM code, LPARAM message);
  LRESULT OnMicrCorrected(WPARAM wparam, LPARAM text);
  LRESULT OnPanelEvent(WPARAM action, LPARAM button);
  LRESULT OnBatchPage(WPARAM wait, LPARAM message);

 private:
  // Shows each page window again so it places itself; records them when asked.
  void CyclePageWindows(bool remember);

  CChildFrame* m_pChildren[4] = {};
  DECLARE_MESSAGE_MAP()
};
