/*
 * Fills a caller's header and palette in one call, so that the result can go to the DIB functions
 * as an uncompressed bitmap.
 */
#include "app/view/page_bitmap_info.h"

#include <cstring>

void MakePageBitmapInfo(PageBitmapInfo* info, int width, int rows, int depth) {
  std::memset(info, 0, sizeof *info);
  info->header.biSize = sizeof(BITMAPINFOHEADER);
  info->header.biWidth = width;
  info->header.biHeight = rows;  // bottom-up
  info->header.biPlanes = 1;
  info->header.biBitCount = static_cast<WORD>(depth);
  info->header.biCompression = BI_RGB;
  // Depths other than 1 and 8 keep the zeroed palette and biClrUsed at 0.
  if (depth == 1) {
    info->header.biClrUsed = 2;
    info->colours[0] = RGBQUAD{0, 0, 0, 0};
    info->colours[1] = RGBQUAD{255, 255, 255, 0};
  } else if (depth == 8) {
    info->header.biClrUsed = 256;
    for (int i = 0; i < 256; ++i) {
      const BYTE v = static_cast<BYTE>(i);
      info->colours[i] = RGBQUAD{v, v, v, 0};
    }
  }
}
