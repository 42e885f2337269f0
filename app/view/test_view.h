// CTestView: the scroll view of one page window. It shows its document's
// page scaled to the window, to the window's width or to a percentage between
// 10 and 100, with scroll bars it sets itself, centred on the workspace colour
// when smaller than the window, bi-level pages in pseudo-grey below 100 % when
// asked, and the page's label in red in the top-left corner. It translates
// the application's keyboard shortcuts for its window, so they act on the
// page window that has the focus.
#pragma once

#include <afx/afx.h>

class CTestDoc;

// Zoom values besides the percentages 10..100.
inline constexpr int kZoomFitWindow = 0;
inline constexpr int kZoomFitWidth = -1;

class CTestView : public CScrollView {
  DECLARE_DYNCREATE(CTestView)

 public:
  CTestView();
  ~CTestView() override;

  CTestDoc* GetDocument() const;

  void OnDraw(CDC* dc) override;
  void OnInitialUpdate() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnPreparePrinting(CPrintInfo* info) override;
  void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
  void OnEndPrinting(CDC* dc, CPrintInfo* info) override;
  // Draws the page on a printer in the application's print format
  // (app/printing); the print information is not used.
  void OnPrint(CDC* dc, CPrintInfo* info) override;

  // The zoom in effect: 100 without an image, the fit modes' percentage, or
  // the stored one.
  int GetZoomPercent();
  // Fits both scroll bars to the image at the zoom in effect (only while an
  // image is held).
  void AdjustScrollBars();
  // Draws the whole client area on the given surface.
  void DrawCore(CDC* dc);
  // Draws now on the window's own surface, without waiting for a paint.
  void DrawNow();
  // Draws the document's label in red at the top-left corner of the window.
  void DrawLabel();
  // Prints on the printer's surface (the document's PrintPage).
  void DoPrint(CDC* dc, CPrintInfo* info);

  void ZoomIn();
  void ZoomOut();
  void FitToWindow();
  void FitToWidth();

  // The print layout (ID_PRINT_ACTUAL_SIZE .. ID_PRINT_PIXEL); the print
  // routine sets it from the application's choice before it prints.
  int m_nPrintFormat;

  int GetZoom() const { return m_nZoom; }
  BOOL IsPseudoGray() const { return m_bPseudoGray; }

  void OnZoomIn();
  void OnZoomOut();
  void OnFitWindow();
  void OnFitWidth();
  void OnPseudoGray();
  void OnScrollUp();
  void OnScrollDown();
  void OnScrollLeft();
  void OnScrollRight();
  void OnUpdateZoomIn(CCmdUI* cmd);
  void OnUpdateZoomOut(CCmdUI* cmd);
  void OnUpdateFitWindow(CCmdUI* cmd);
  void OnUpdateFitWidth(CCmdUI* cmd);
  void OnUpdatePseudoGray(CCmdUI* cmd);
  // Scanner selection (app/scanning): refused while a scan runs.
  void OnSelectScanner();
  void OnUpdateSelectScanner(CCmdUI* cmd);

  void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
  void OnSize(UINT type, int cx, int cy);
  LRESULT OnEraseBkgnd(WPARAM wParam, LPARAM lParam);
  LRESULT OnMouseWheel(WPARAM wParam, LPARAM lParam);

 private:
  void ReleaseBitmap();
  bool HoldsImage() const;
  // The client area's right and bottom (its width and height).
  void ClientExtent(int* right, int* bottom) const;
  void Scroll(int bar, UINT code, UINT pos);

  HBITMAP m_hBitmap = nullptr;  // only inside one drawing
  int m_nSavedX = 0;            // saved horizontal scroll position
  int m_nSavedY = 0;            // saved vertical scroll position
  BOOL m_bPseudoGray = FALSE;
  int m_nZoom = kZoomFitWindow;

  DECLARE_MESSAGE_MAP()
};

// Replaces each of the first `length` bytes by its complement.
void InvertBuffer(BYTE* buffer, int length);

// For tests: while on, the views' drawings cannot make their device bitmaps.
void FailViewBitmapsForTesting(bool fail);
