// BitBlt, StretchDIBits and SetDIBitsToDevice.
#include "dc.h"
#include "transfer.h"

#include <climits>

using namespace winplat::gdi;

namespace {

bool SupportedRop(DWORD rop) {
  return rop == SRCCOPY || rop == NOTSRCCOPY;
}

// Where a DC's drawing goes, made to hold `content`. False when it cannot
// draw now (a printer outside a page, or without memory for the page);
// true with a null raster when drawing goes nowhere (the screen's context).
bool DrawTarget(DeviceContext& dc, Raster** target, PageContent content) {
  *target = dc.Target(content);
  return *target || dc.kind != DeviceContext::Kind::Printer;
}

// Points the transfer at a rectangle of the DC's raster, in logical units.
void Aim(Transfer& t, Raster* target, const DeviceContext& dc, int x, int y, int width, int height) {
  t.dest = target;
  t.dx = static_cast<long long>(x) + dc.origin.x;
  t.dy = static_cast<long long>(y) + dc.origin.y;
  t.dw = width;
  t.dh = height;
}

int ClampToInt(DWORD v) {
  return v > static_cast<DWORD>(INT_MAX) ? INT_MAX : static_cast<int>(v);
}

}  // namespace

extern "C" {

BOOL WINAPI BitBlt(HDC dest_dc, int x, int y, int width, int height, HDC source_dc, int x_src, int y_src,
                   DWORD rop) {
  auto dest = LookupDC(dest_dc);
  if (!dest) return FALSE;
  auto source = LookupDC(source_dc);
  if (!source) return FALSE;
  if (!SupportedRop(rop)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Raster* from = source->Target(PageContent::Bilevel);
  Transfer t;
  t.source = from;
  t.sx = x_src + source->origin.x;
  t.sy = y_src + source->origin.y;
  t.sw = width;
  t.sh = height;
  Aim(t, nullptr, *dest, x, y, width, height);
  t.text_colour = dest->text_colour;
  t.background = dest->background;
  t.source_background = source->background;
  t.invert = rop == NOTSRCCOPY;
  Raster* target = nullptr;
  if (!DrawTarget(*dest, &target, from ? ContentOf(t) : PageContent::Bilevel)) return FALSE;
  if (!target || !from || width <= 0 || height <= 0) return TRUE;
  t.dest = target;
  Run(t);
  return TRUE;
}

int WINAPI StretchDIBits(HDC hdc, int x_dest, int y_dest, int dest_width, int dest_height, int x_src,
                         int y_src, int src_width, int src_height, const void* bits, const BITMAPINFO* info,
                         UINT usage, DWORD rop) {
  auto dc = LookupDC(hdc);
  if (!dc) return 0;
  DibDescription dib;
  if (!DescribeDib(info, usage, &dib)) return 0;
  // Mirroring through negative sizes is not drawn by this layer.
  if (!bits || !SupportedRop(rop) || dest_width <= 0 || dest_height <= 0 || src_width <= 0 ||
      src_height <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const Raster source = ViewDib(dib, bits, dib.height);
  {
    Transfer t;
    t.source = &source;
    t.sx = x_src;
    // A bottom-up DIB's origin is its lower-left corner: y_src counts rows up
    // from the bottom, and the rectangle's top row lies src_height - 1 above.
    t.sy = dib.bottom_up ? static_cast<long long>(dib.height) - y_src - src_height : y_src;
    t.sw = src_width;
    t.sh = src_height;
    Aim(t, nullptr, *dc, x_dest, y_dest, dest_width, dest_height);
    t.stretch_mode = dc->stretch_mode;
    t.invert = rop == NOTSRCCOPY;
    Raster* target = nullptr;
    if (!DrawTarget(*dc, &target, ContentOf(t))) return 0;
    if (target) {
      t.dest = target;
      Run(t);
    }
  }
  return src_height;
}

int WINAPI SetDIBitsToDevice(HDC hdc, int x_dest, int y_dest, DWORD width, DWORD height, int x_src, int y_src,
                             UINT start_scan, UINT scan_lines, const void* bits, const BITMAPINFO* info,
                             UINT usage) {
  auto dc = LookupDC(hdc);
  if (!dc) return 0;
  DibDescription dib;
  if (!DescribeDib(info, usage, &dib)) return 0;
  if (!bits) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // `bits` holds scan lines start_scan .. start_scan + lines - 1 of the DIB
  // (counted from the bottom for a bottom-up DIB).
  if (start_scan >= static_cast<UINT>(dib.height)) return 0;
  const int lines = static_cast<int>(std::min<UINT>(scan_lines, static_cast<UINT>(dib.height) - start_scan));
  if (lines == 0) return 0;
  {
    const Raster source = ViewDib(dib, bits, lines);
    const int w = ClampToInt(width);
    const int h = ClampToInt(height);
    const long long start = start_scan;
    Transfer t;
    t.source = &source;
    t.sx = x_src;
    // The source rectangle in the rows of the view: for a bottom-up DIB the
    // view's first row is scan line start + lines - 1 and y_src counts up
    // from the bottom of the whole DIB.
    t.sy = dib.bottom_up ? start + lines - static_cast<long long>(y_src) - h
                         : static_cast<long long>(y_src) - start;
    t.sw = w;
    t.sh = h;
    Aim(t, nullptr, *dc, x_dest, y_dest, w, h);
    Raster* target = nullptr;
    if (!DrawTarget(*dc, &target, ContentOf(t))) return 0;
    if (target) {
      t.dest = target;
      Run(t);
    }
  }
  return lines;
}

}  // extern "C"
