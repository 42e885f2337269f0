// CTestView: the scroll view of one page window. It translates the
// application's keyboard shortcuts for its window, so they act on the page
// window that has the focus.
#pragma once

#include <afx/afx.h>

class CTestDoc;

class CTestView : public CScrollView {
  DECLARE_DYNCREATE(CTestView)

 public:
  CTestView();
  ~CTestView() override;

  CTestDoc* GetDocument() const;

  void OnDraw(CDC* dc) override;
  void OnInitialUpdate() override;
  BOOL PreTranslateMessage(MSG* msg) override;

 private:
  DECLARE_MESSAGE_MAP()
};
