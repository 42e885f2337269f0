// CMainFrame: the program's main window. It loads the language texts when it
// is made, decides whether the program may close, and closes the scanner when
// its window is destroyed.
#pragma once

#include <afx/afx.h>

class CMainFrame : public CWnd {
 public:
  CMainFrame();
  ~CMainFrame() override;

  // Creates the window of resource `id` with the given style, captioned with
  // the product title. FALSE when it cannot be made.
  BOOL LoadFrame(UINT id, DWORD style);

 protected:
  void OnClose();
  void OnDestroy();
  void PostNcDestroy() override;

  DECLARE_MESSAGE_MAP()
};
