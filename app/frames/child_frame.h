// CChildFrame: the frame of one page window inside the main window. Each
// takes the number of page windows alive when it is made as its index, and
// places itself in its share of the main window by that index and the
// page-window count whenever it is shown. The user can neither close, minimise,
// maximise nor resize it.
#pragma once

#include <afx/afx.h>

class CChildFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(CChildFrame)

 public:
  CChildFrame();
  ~CChildFrame() override;

  int GetIndex() const { return m_nIndex; }

  BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
  void RecalcLayout(BOOL notify = TRUE) override;

 protected:
  void OnShowWindow(BOOL show, UINT status);

 private:
  int m_nIndex;
  DECLARE_MESSAGE_MAP()
};
