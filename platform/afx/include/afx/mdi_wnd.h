// CMDIFrameWnd and CMDIChildWnd: the main window of a multiple-document
// program, whose pane is the MDI client, and the document windows inside it.
// Commands go to the active child first (its view, the view's document, the
// child), then to the main frame, then to the application.
#pragma once

#include <afx/frame_wnd.h>

class CMDIChildWnd;

class CMDIFrameWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMDIFrameWnd)

 public:
  CMDIFrameWnd() = default;

  HWND m_hWndMDIClient = nullptr;

  // Makes the MDI client ("MDIClient", id AFX_IDW_PANE_FIRST).
  virtual BOOL CreateClient(LPCREATESTRUCTA cs, CMenu* window_menu);

  CMDIChildWnd* MDIGetActive(BOOL* maximized = nullptr) const;
  void MDIActivate(CWnd* child);
  void MDINext();
  void MDIPrev();
  void MDIDestroy(CWnd* child);
  void MDIMaximize(CWnd* child);
  void MDIRestore(CWnd* child);

  // The active child's view and document.
  CView* GetActiveView() const override;
  CDocument* GetActiveDocument() override;
  CFrameWnd* GetActiveFrame() override;
  void OnUpdateFrameTitle(BOOL add_to_title) override;
  void RecalcLayout(BOOL notify = TRUE) override;

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  BOOL OnCreateClient(LPCREATESTRUCTA cs, CCreateContext* context) override;

 private:
  DECLARE_MESSAGE_MAP()
};

class CMDIChildWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMDIChildWnd)

 public:
  CMDIChildWnd() = default;

  // Made inside the main frame's MDI client (parent null: the application's
  // main window).
  BOOL LoadFrame(UINT resource_id, DWORD style = WS_CHILD | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                 CWnd* parent = nullptr, CCreateContext* context = nullptr) override;
  BOOL Create(LPCSTR class_name, LPCSTR title, DWORD style = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
              const RECT& rect = rectDefault, CWnd* parent = nullptr, LPCSTR menu_name = nullptr,
              DWORD ex_style = 0, CCreateContext* context = nullptr) override;
  BOOL PreCreateWindow(CREATESTRUCTA& cs) override;

  CMDIFrameWnd* GetMDIFrame() const;
  void MDIActivate() { GetMDIFrame()->MDIActivate(this); }
  void MDIDestroy() { GetMDIFrame()->MDIDestroy(this); }
  void ActivateFrame(int show_command = -1) override;
  void OnUpdateFrameTitle(BOOL add_to_title) override;

  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  void OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated);

 private:
  DECLARE_MESSAGE_MAP()
};
