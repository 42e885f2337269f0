// The page view's drawing: margins in the workspace colour, the visible part
// of the page scaled into one bitmap the size of the destination and copied
// once, then the label.
#include "app/document/test_doc.h"
#include "app/view/page_bitmap_info.h"
#include "app/view/test_view.h"
#include "app/view/view_geometry.h"

#include "image/raster/display_scale.h"
#include "image/raster/pseudo_gray.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>

namespace {

std::atomic<bool> fail_bitmaps{false};

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kLabelColour = RGB(255, 0, 0);

// Copies a device bitmap to (x, y) of the surface with a raster operation.
void CopyBitmap(HDC dest, HBITMAP bitmap, int x, int y, int width, int height, DWORD rop) {
  HDC memory = ::CreateCompatibleDC(dest);
  if (!memory) return;
  HGDIOBJ previous = ::SelectObject(memory, bitmap);
  ::BitBlt(dest, x, y, width, height, memory, 0, 0, rop);
  ::SelectObject(memory, previous);
  ::DeleteDC(memory);
}

}  // namespace

void FailViewBitmapsForTesting(bool fail) {
  fail_bitmaps = fail;
}

void CTestView::OnDraw(CDC* dc) {
  DrawCore(dc);
}

void CTestView::DrawNow() {
  if (!m_hWnd) return;
  CClientDC dc(this);
  OnDraw(&dc);
}

void CTestView::DrawCore(CDC* dc) {
  CTestDoc* document = GetDocument();
  ImageDesc image{};
  if (document) document->GetImageInfo(&image);
  int right = 0, bottom = 0;
  ClientExtent(&right, &bottom);
  const COLORREF workspace = ::GetSysColor(COLOR_APPWORKSPACE);
  dc->SetViewportOrg(0, 0);

  if (!image.hasImage) {
    SCROLLINFO none{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
    SetScrollInfo(SB_HORZ, &none, TRUE);
    SetScrollInfo(SB_VERT, &none, TRUE);
    dc->FillSolidRect(0, 0, right, bottom, workspace);
    if (document) document->SetTitle("");
    return;
  }

  m_nSavedX = GetScrollPos(SB_HORZ);
  m_nSavedY = GetScrollPos(SB_VERT);
  const DrawPlan plan = PlanDrawing(image.width, image.height, right, bottom, m_nZoom, m_nSavedX, m_nSavedY);
  m_nSavedX = plan.saved_x;
  m_nSavedY = plan.saved_y;

  // Margins around the destination rectangle.
  if (plan.empty) {
    dc->FillSolidRect(0, 0, right, bottom, workspace);
  } else {
    if (plan.x0 != 0) dc->FillSolidRect(0, 0, plan.x0, bottom, workspace);
    if (plan.y0 != 0) dc->FillSolidRect(0, 0, right, plan.y0, workspace);
    if (plan.x1 != right) dc->FillSolidRect(plan.x1, 0, right - plan.x1, bottom, workspace);
    if (plan.y1 != bottom) dc->FillSolidRect(0, plan.y1, right, bottom - plan.y1, workspace);
  }
  dc->SetBkColor(kWhite);
  if (plan.empty) {
    DrawLabel();
    return;
  }

  // The visible source rectangle scaled into one buffer of the destination's size.
  const int dw = plan.x1 - plan.x0 + 1;
  const int dh = plan.y1 - plan.y0 + 1;
  const int kind = image.samplesPerPixel * image.bitsPerSample;
  const bool pseudo_gray = kind == 1 && m_bPseudoGray && plan.display_percent != 100;
  int depth = 0;  // of the buffer
  if (kind == 24) {
    depth = 24;
  } else if (kind == 8 || kind == 4 || pseudo_gray) {
    depth = 8;
  } else if (kind == 1) {
    depth = 1;
  }
  if (depth == 0) {  // a layout the view cannot show
    DrawLabel();
    return;
  }
  const std::size_t row = depth == 1   ? static_cast<std::size_t>((dw + 15) / 16 * 2)
                          : depth == 8 ? static_cast<std::size_t>((dw + 3) / 4 * 4)
                                       : static_cast<std::size_t>((3 * std::size_t(dw) + 3) / 4 * 4);
  std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow)
                                             std::uint8_t[row * static_cast<std::size_t>(dh)]());
  if (!buffer) return;  // no picture, no label

  if (pseudo_gray) {
    scale_pseudo_gray(buffer.get(), 0, 0, dw - 1, dh - 1, image.pixels, plan.sx0, plan.sy0, plan.sx1,
                      plan.sy1, image.bytesPerRow);
  } else {
    scale_for_display(buffer.get(), 0, 0, dw - 1, dh - 1, image.pixels, plan.sx0, plan.sy0, plan.sx1,
                      plan.sy1, depth, image.bytesPerRow);
  }

  DWORD rop = SRCCOPY;
  if (fail_bitmaps) {
    m_hBitmap = nullptr;
  } else if (depth == 1) {
    // A monochrome bitmap shows a 0 bit in the text colour and a 1 bit in the
    // background colour; copied inverted, 1 (black) shows black.
    m_hBitmap = ::CreateBitmap(dw, dh, 1, 1, buffer.get());
    rop = NOTSRCCOPY;
  } else {
    PageBitmapInfo info;
    MakePageBitmapInfo(&info, dw, dh, depth);
    m_hBitmap = ::CreateDIBitmap(dc->GetSafeHdc(), &info.header, CBM_INIT, buffer.get(), info.AsBitmapInfo(),
                                 DIB_RGB_COLORS);
  }
  buffer.reset();
  if (m_hBitmap) {
    CopyBitmap(dc->GetSafeHdc(), m_hBitmap, plan.x0, plan.y0, dw, dh, rop);
    ReleaseBitmap();
  }
  DrawLabel();
}

void CTestView::DrawLabel() {
  const CTestDoc* document = GetDocument();
  if (!m_hWnd || !document) return;
  ImageDesc image{};
  document->GetImageInfo(&image);
  image.label[sizeof image.label - 1] = '\0';
  int right = 0, bottom = 0;
  ClientExtent(&right, &bottom);
  const int height = std::clamp(2 * right / 64, 16, 24);
  HFONT font = ::CreateFontA(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, "Arial");
  CClientDC dc(this);
  HDC hdc = dc.GetSafeHdc();
  HGDIOBJ previous_font = font ? ::SelectObject(hdc, font) : nullptr;
  const COLORREF previous_colour = ::SetTextColor(hdc, kLabelColour);
  // One character at a time, each after the previous one's width.
  int x = 5;
  for (const char* c = image.label; *c; ++c) {
    ::TextOutA(hdc, x, 5, c, 1);
    SIZE extent{};
    ::GetTextExtentPoint32A(hdc, c, 1, &extent);
    x += extent.cx;
  }
  ::SetTextColor(hdc, previous_colour);
  if (previous_font) ::SelectObject(hdc, previous_font);
  if (font) ::DeleteObject(font);
}
