// Control bars: the toolbar and the status bar of a frame. Both are ordinary
// child windows of the frame with the ids AFX_IDW_TOOLBAR and
// AFX_IDW_STATUS_BAR, so the frame shows and hides them like any child;
// RepositionBars asks each visible one for its place (WM_SIZEPARENT).
// While the program is idle the application sends WM_IDLEUPDATECMDUI through
// the main window's children, and each bar asks its frame's command routing
// for the state of its items (CCmdUI update handlers).
#pragma once

#include <afx/afx_ids.h>
#include <afx/cstring.h>
#include <afx/geometry.h>
#include <afx/wnd.h>

#include <cstdint>
#include <string>
#include <vector>

// Bar styles.
#define CBRS_ALIGN_LEFT 0x1000L
#define CBRS_ALIGN_TOP 0x2000L
#define CBRS_ALIGN_RIGHT 0x4000L
#define CBRS_ALIGN_BOTTOM 0x8000L
#define CBRS_ALIGN_ANY 0xF000L
#define CBRS_BORDER_LEFT 0x0100L
#define CBRS_BORDER_TOP 0x0200L
#define CBRS_BORDER_RIGHT 0x0400L
#define CBRS_BORDER_BOTTOM 0x0800L
#define CBRS_BORDER_ANY 0x0F00L
#define CBRS_TOOLTIPS 0x0010L
#define CBRS_FLYBY 0x0020L
#define CBRS_GRIPPER 0x00400000L
#define CBRS_SIZE_DYNAMIC 0x0400L
#define CBRS_NOALIGN 0x00000000L
#define CBRS_LEFT (CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT)
#define CBRS_TOP (CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM)
#define CBRS_RIGHT (CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT)
#define CBRS_BOTTOM (CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP)
#ifndef TBSTYLE_FLAT
#define TBSTYLE_FLAT 0x0800
#endif

// Toolbar button styles and states.
#define TBBS_BUTTON 0x0000L
#define TBBS_SEPARATOR 0x0001L
#define TBBS_CHECKBOX 0x0002L
#define TBBS_CHECKED 0x00010000L
#define TBBS_PRESSED 0x00020000L
#define TBBS_DISABLED 0x00040000L
#define TBBS_INDETERMINATE 0x00080000L

// Status bar pane styles.
#define SBPS_NORMAL 0x0000L
#define SBPS_NOBORDERS 0x0100L
#define SBPS_POPOUT 0x0200L
#define SBPS_DISABLED 0x04000000L
#define SBPS_STRETCH 0x08000000L

class CControlBar : public CWnd {
  DECLARE_DYNAMIC(CControlBar)

 public:
  DWORD GetBarStyle() const { return m_dwStyle; }
  void SetBarStyle(DWORD style) { m_dwStyle = style; }
  virtual int GetCount() const = 0;
  // The size the bar takes along its edge of a frame of the given client width.
  virtual CSize CalcFixedLayout(BOOL stretch, BOOL horizontal);
  // Asks the target's routing for the state of every item.
  virtual void OnUpdateCmdUI(CWnd* target, BOOL disable_if_no_handler) = 0;
  // The frame the bar asks and tells: its parent.
  CWnd* GetTarget() const;
  // Tooltips on or off (CBRS_TOOLTIPS).
  BOOL EnableToolTips(BOOL enable = TRUE) override;

  DWORD m_dwStyle = 0;

 protected:
  BOOL CreateBar(CWnd* parent, DWORD style, UINT id);
  virtual int BarHeight() const = 0;
  virtual void Draw(HDC dc, const CRect& client) = 0;
  LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
  // Takes the bar's part of the frame's remaining rectangle along its edge.
  LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
  void OnPaint();
  DECLARE_MESSAGE_MAP()
};

class CToolBar : public CControlBar {
  DECLARE_DYNAMIC(CToolBar)

 public:
  CToolBar() = default;
  ~CToolBar() override;

  BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT id = AFX_IDW_TOOLBAR);
  BOOL CreateEx(CWnd* parent, DWORD ctrl_style = TBSTYLE_FLAT,
                DWORD style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect borders = CRect(0, 0, 0, 0),
                UINT id = AFX_IDW_TOOLBAR);
  // The buttons of a registered toolbar resource; FALSE when there is none.
  BOOL LoadToolBar(UINT resource_id);
  // The button images from a toolbar resource's bitmap: the n-th button that
  // is not a separator shows the n-th image. FALSE when there is no such
  // resource or its bitmap does not fit its image size.
  BOOL LoadBitmap(UINT resource_id);
  BOOL SetButtons(const UINT* ids, int count);
  void SetSizes(SIZE button, SIZE image);

  int GetCount() const override { return static_cast<int>(buttons_.size()); }
  UINT GetItemID(int index) const;
  int CommandToIndex(UINT id) const;
  UINT GetButtonStyle(int index) const;
  void SetButtonStyle(int index, UINT style);
  void GetItemRect(int index, LPRECT rect) const;
  // The button under a point of the client area, or -1 (separators too).
  int HitTest(POINT point) const;
  // The tip shown now (the button under the pointer asked its frame), or empty.
  CString GetCurrentTip() const { return tip_; }

  void OnUpdateCmdUI(CWnd* target, BOOL disable_if_no_handler) override;

 protected:
  int BarHeight() const override { return button_size_.cy + 4; }
  void Draw(HDC dc, const CRect& client) override;
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  void OnMouseLeave();
  DECLARE_MESSAGE_MAP()

 private:
  struct Button {
    UINT id = 0;
    UINT style = TBBS_BUTTON;
    int image = -1;  // in the bitmap; -1 for none
  };
  bool Enabled(int index) const { return !(buttons_[static_cast<std::size_t>(index)].style & TBBS_DISABLED); }
  void ShowTip(int index);
  void ForgetTipTool();
  // Hands a pointer message to the tooltip window, which shows the tip once
  // the pointer rests on its button.
  void RelayToTip(UINT message, CPoint point);
  void DrawButtonImage(HDC dc, const Button& button, const CRect& place, bool disabled) const;
  std::vector<Button> buttons_;
  // The loaded bitmap as 0xAARRGGBB with its face grey clear: images_
  // images of bitmap_image_ each, side by side.
  std::vector<std::uint32_t> bitmap_;
  int images_ = 0;
  CSize bitmap_image_{0, 0};
  CSize button_size_{39, 38};
  CSize image_size_{32, 32};
  int pressed_ = -1;
  int hot_ = -1;              // the button under the pointer
  bool leave_asked_ = false;  // the window layer tells when the pointer leaves
  int tip_index_ = -1;
  CString tip_;
  HWND tip_window_ = nullptr;  // a popup owned by the frame
  UINT_PTR tip_tool_ = 0;      // the button id the tooltip knows, or 0
  using CWnd::Create;          // the window-class form is hidden on purpose
};

class CStatusBar : public CControlBar {
  DECLARE_DYNAMIC(CStatusBar)

 public:
  CStatusBar() = default;
  ~CStatusBar() override;

  BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT id = AFX_IDW_STATUS_BAR);
  // One pane per id: ID_SEPARATOR gives a pane without fixed text (the first
  // one, the message pane, stretches); an indicator's text is its key name.
  BOOL SetIndicators(const UINT* ids, int count);

  int GetCount() const override { return static_cast<int>(panes_.size()); }
  UINT GetItemID(int index) const;
  int CommandToIndex(UINT id) const;
  void GetPaneInfo(int index, UINT& id, UINT& style, int& width) const;
  void SetPaneInfo(int index, UINT id, UINT style, int width);
  UINT GetPaneStyle(int index) const;
  void SetPaneStyle(int index, UINT style);
  BOOL SetPaneText(int index, LPCSTR text, BOOL update = TRUE);
  CString GetPaneText(int index) const;
  void GetPaneText(int index, CString& text) const { text = GetPaneText(index); }
  void GetItemRect(int index, LPRECT rect) const;

  void OnUpdateCmdUI(CWnd* target, BOOL disable_if_no_handler) override;

 protected:
  int BarHeight() const override;
  void Draw(HDC dc, const CRect& client) override;
  // The window text is the message pane's text.
  LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
  LRESULT OnGetText(WPARAM wParam, LPARAM lParam);
  LRESULT OnGetTextLength(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  struct Pane {
    UINT id = 0;
    UINT style = SBPS_NORMAL;
    int width = 0;
    std::string text;
  };
  bool ValidIndex(int index) const { return index >= 0 && index < GetCount(); }
  std::vector<Pane> panes_;
  using CWnd::Create;  // the window-class form is hidden on purpose
};
