// CFrameWnd: a frame window with a menu bar, control bars and one pane (a
// view, or the MDI client of an MDI frame). It routes commands to the active
// view and its document first, then to itself, then to the application, and
// updates its menu items through the update handlers as a popup opens.
//
// Frames are made with new and delete themselves when their window is
// destroyed (PostNcDestroy). A LoadFrame or Create that fails after the
// window existed has already deleted the frame; one that fails before has not.
#pragma once

#include <afx/afx_ids.h>
#include <afx/cmd_target.h>
#include <afx/cstring.h>
#include <afx/frame_messages.h>
#include <afx/menu.h>
#include <afx/wnd.h>
#include <afx/wnd_messages.h>

class CDocument;
class CDocTemplate;
class CView;
class CFrameWnd;

// What a frame's creation is given to make its view.
struct CCreateContext {
  const CRuntimeClass* m_pNewViewClass = nullptr;
  CDocument* m_pCurrentDoc = nullptr;
  CDocTemplate* m_pNewDocTemplate = nullptr;
  CView* m_pLastView = nullptr;
  CFrameWnd* m_pCurrentFrame = nullptr;
};

class CFrameWnd : public CWnd {
  DECLARE_DYNCREATE(CFrameWnd)

 public:
  CFrameWnd() = default;
  ~CFrameWnd() override;

  static const RECT rectDefault;  // CW_USEDEFAULT position and size

  // Creates the frame with the menu, accelerators, icon and title string of a
  // resource id (each when it is registered; the title falls back to the
  // application's name).
  virtual BOOL LoadFrame(UINT resource_id, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                         CWnd* parent = nullptr, CCreateContext* context = nullptr);
  virtual BOOL Create(LPCSTR class_name, LPCSTR title, DWORD style = WS_OVERLAPPEDWINDOW,
                      const RECT& rect = rectDefault, CWnd* parent = nullptr, LPCSTR menu_name = nullptr,
                      DWORD ex_style = 0, CCreateContext* context = nullptr);
  BOOL PreCreateWindow(CREATESTRUCTA& cs) override;

  // Lays out the visible control bars and fills the rest with the pane.
  virtual void RecalcLayout(BOOL notify = TRUE);

  virtual CView* GetActiveView() const { return m_pViewActive; }
  void SetActiveView(CView* view, BOOL notify = TRUE);
  virtual CDocument* GetActiveDocument();
  // The frame whose view gets commands first: this frame, or an MDI frame's
  // active child.
  virtual CFrameWnd* GetActiveFrame() { return this; }
  virtual void ActivateFrame(int show_command = -1);
  // After the frame was made for a document: the view becomes active, every
  // view gets its initial update, the frame is shown and its title set.
  void InitialUpdateFrame(CDocument* document, BOOL make_visible);
  virtual void OnUpdateFrameTitle(BOOL add_to_title);
  void SetTitle(LPCSTR title) { m_strTitle = title; }
  CString GetTitle() const { return m_strTitle; }
  BOOL IsMDIChild() const;

  // Makes a view of the context's view class as the pane.
  CWnd* CreateView(CCreateContext* context, UINT id = AFX_IDW_PANE_FIRST);
  // Shows or hides the control bar with that id (a child window), then lays out again.
  void ShowControlBar(CWnd* bar, BOOL show, BOOL delay);

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL PreTranslateMessage(MSG* msg) override;

  HMENU m_hMenuDefault = nullptr;
  HACCEL m_hAccelTable = nullptr;
  // Menu items without any handler are disabled as their popup opens.
  BOOL m_bAutoMenuEnable = TRUE;
  UINT m_nIDHelp = 0;
  CString m_strTitle;

  // Runs the update handlers of a popup's items on this frame (what happens
  // on WM_INITMENUPOPUP).
  void UpdateMenuItems(CMenu* popup, BOOL disable_if_no_handler);

 protected:
  virtual BOOL OnCreateClient(LPCREATESTRUCTA cs, CCreateContext* context);
  void PostNcDestroy() override;

  int OnCreate(LPCREATESTRUCTA cs);
  // Default processing, for derived frames to extend.
  void OnShowWindow(BOOL, UINT) { Default(); }
  BOOL OnQueryEndSession() { return static_cast<BOOL>(Default()); }
  void OnDestroy();
  void OnClose();
  void OnSize(UINT type, int cx, int cy);
  void OnSetFocus(CWnd* old);
  void OnInitMenuPopup(CMenu* popup, UINT index, BOOL system_menu);
  LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
  // ID_VIEW_TOOLBAR and ID_VIEW_STATUS_BAR: show or hide the bar of that id
  // and check the menu item while it is visible.
  BOOL OnBarCheck(UINT id);
  void OnUpdateControlBarMenu(CCmdUI* ui);

  CView* m_pViewActive = nullptr;

 private:
  using CWnd::Create;  // the window-class form is hidden on purpose
  int OnCreateHelper(LPCREATESTRUCTA cs, CCreateContext* context);
  DECLARE_MESSAGE_MAP()
};

// Sends a message to every descendant of a window (children first level by
// level when deep is TRUE, only direct children otherwise).
void AfxSendMessageToDescendants(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, BOOL deep);
// The frame a window lives in (its nearest CFrameWnd ancestor), or null.
CFrameWnd* AfxGetParentFrame(HWND hwnd);
