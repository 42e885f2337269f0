// Monochrome bitmaps from decoded images, and the polarity flip between JBIG
// rows (1 = black) and Windows' monochrome bits (0 = black).
#include <algorithm>
#include <climits>
#include <cstring>

#include "windows_bitmaps.h"

void jbigInvertImage(JbigContext* ctx) {
  const JbigImageBlock& im = ctx->current;
  if (!im.rows) return;
  const std::uint32_t bytes = (im.width + 7) / 8;
  for (std::uint32_t y = 0; y < im.height; ++y) {
    std::uint8_t* row = im.rows[y];
    for (std::uint32_t i = 0; i < bytes; ++i) row[i] = static_cast<std::uint8_t>(~row[i]);
  }
}

HBITMAP jbigImageToBitmap(const JbigImageBlock& image) {
  if (!image.rows || image.width > INT_MAX || image.height > INT_MAX) return nullptr;
  const std::uint64_t rowBytes = jbigBitmapRowBytes(image.width);
  BITMAP record{};
  record.bmType = 0;
  record.bmWidth = static_cast<LONG>(image.width);
  record.bmHeight = static_cast<LONG>(image.height);
  record.bmWidthBytes = static_cast<LONG>(rowBytes);
  record.bmPlanes = 1;
  record.bmBitsPixel = 1;
  // The rows of an image lie one after another; when they already have the
  // bitmap's row length they are used in place.
  if (image.stride == rowBytes) {
    record.bmBits = image.rows[0];
    return CreateBitmapIndirect(&record);
  }
  HGLOBAL temp = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(rowBytes * image.height));
  if (!temp) return nullptr;
  auto* bits = static_cast<std::uint8_t*>(GlobalLock(temp));
  HBITMAP bitmap = nullptr;
  if (bits) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(image.stride, rowBytes));
    for (std::uint32_t y = 0; y < image.height; ++y) std::memcpy(bits + y * rowBytes, image.rows[y], n);
    record.bmBits = bits;
    bitmap = CreateBitmapIndirect(&record);
    GlobalUnlock(temp);
  }
  GlobalFree(temp);
  return bitmap;
}
