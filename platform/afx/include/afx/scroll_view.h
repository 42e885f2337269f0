// CScrollView: a view over a larger logical area, with scroll bars that
// follow the total size, page and line steps it is given, and a viewport
// origin that OnPrepareDC sets from the scroll position.
#pragma once

#include <afx/view.h>

#define MM_TEXT 1

class CScrollView : public CView {
  DECLARE_DYNAMIC(CScrollView)

 public:
  CScrollView() = default;

  static const SIZE sizeDefault;  // {0, 0}: a tenth of the total (page) or of the page (line)

  // The total size, and how far a page and a line scroll (MM_TEXT only:
  // device pixels).
  void SetScrollSizes(int map_mode, SIZE total, const SIZE& page = sizeDefault,
                      const SIZE& line = sizeDefault);
  SIZE GetTotalSize() const { return total_; }
  void GetDeviceScrollSizes(int& map_mode, SIZE& total, SIZE& page, SIZE& line) const;
  POINT GetScrollPosition() const;
  void ScrollToPosition(POINT position);

  void OnPrepareDC(CDC* dc, CPrintInfo* info = nullptr) override;

  // The handlers of WM_HSCROLL and WM_VSCROLL: the SB_ codes move by a line,
  // a page, to a thumb position, or to either end.
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
  // Scrolls one bar by a code; TRUE when the position changed.
  BOOL OnScroll(int bar, UINT code, UINT pos);

 protected:
  void OnSize(UINT type, int cx, int cy);
  // The wheel scrolls three lines per notch, at most a page.
  LRESULT OnMouseWheelMessage(WPARAM wParam, LPARAM lParam);
  // Sets range and page of both bars from the sizes and the client area.
  void UpdateBars();

  int map_mode_ = 0;
  SIZE total_{0, 0};
  SIZE page_{0, 0};
  SIZE line_{0, 0};

 private:
  DECLARE_MESSAGE_MAP()
};
