// The header and palette of a device-independent bitmap that carries page
// pixels to a screen or a printer: bottom-up rows, no compression; 1 bit with
// black for 0 and white for 1 (pages keep 1 = black, so their bits are
// inverted first), 8 bits with the identity grey ramp, 24 bits without
// palette.
#pragma once

#include <win/gdi.h>

struct PageBitmapInfo {
  BITMAPINFOHEADER header;
  RGBQUAD colours[256];

  // The form the DIB functions take.
  const BITMAPINFO* AsBitmapInfo() const { return reinterpret_cast<const BITMAPINFO*>(this); }
};

void MakePageBitmapInfo(PageBitmapInfo* info, int width, int rows, int depth);
