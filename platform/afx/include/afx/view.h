// CView: the window that shows a document inside a frame. It draws through
// OnDraw when painted, is told of changes with OnUpdate, passes commands it
// does not handle to its document, and prints through the framework's print
// loop (OnFilePrint: OnPreparePrinting, OnBeginPrinting, then per page
// OnPrepareDC and OnPrint, then OnEndPrinting).
#pragma once

#include <afx/frame_wnd.h>
#include <afx/print_info.h>
#include <afx/wnd.h>

class CDC;
class CDocument;

class CView : public CWnd {
  DECLARE_DYNAMIC(CView)

 public:
  CView() = default;
  ~CView() override;

  CDocument* GetDocument() const { return m_pDocument; }

  BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  // Menu and accelerator commands that reach the view's window travel the
  // whole route (view, document, frames, application), as they would from
  // the frame.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  virtual void OnDraw(CDC* dc) = 0;
  virtual void OnInitialUpdate();
  // sender null or another view; the default invalidates the whole view.
  virtual void OnUpdate(CView* sender, LPARAM hint, CObject* hint_object);
  virtual void OnActivateView(BOOL activate, CView* activated, CView* deactivated);

  // Printing.
  virtual BOOL OnPreparePrinting(CPrintInfo* info);
  // Shows the print dialog on the application's printer selection (a direct
  // job takes the selected printer without asking) and leaves the printer DC
  // in info->m_pPD; FALSE when the user cancelled or there is no printer.
  BOOL DoPreparePrinting(CPrintInfo* info);
  virtual void OnBeginPrinting(CDC* dc, CPrintInfo* info);
  virtual void OnPrepareDC(CDC* dc, CPrintInfo* info = nullptr);
  virtual void OnPrint(CDC* dc, CPrintInfo* info);
  virtual void OnEndPrinting(CDC* dc, CPrintInfo* info);
  // The framework's print loop, for ID_FILE_PRINT and ID_FILE_PRINT_DIRECT
  // when a view maps them to it.
  void OnFilePrint();

  CDocument* m_pDocument = nullptr;

 protected:
  void PostNcDestroy() override { delete this; }
  int OnCreate(LPCREATESTRUCTA cs);
  void OnDestroy();
  void OnPaint();
  LRESULT OnInitialUpdateMessage(WPARAM, LPARAM);

 private:
  // Runs the pages of a prepared job; FALSE when a page failed.
  BOOL RunPrintLoop(CDC* dc, CPrintInfo* info);
  DECLARE_MESSAGE_MAP()
};
