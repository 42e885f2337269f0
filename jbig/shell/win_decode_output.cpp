// Decoding into Windows images: a monochrome bitmap, a packed 1-bit DIB, or
// the scan lines of a caller's DIB.
#include <algorithm>
#include <climits>
#include <cstring>

#include "decoder.h"
#include "jbig.h"
#include "windows_bitmaps.h"

std::int64_t jbigDecodeToLayer(JbigContext* ctx, int layer) {
  if (jbigReopenStream(ctx) != 0) return -1;
  const int top = static_cast<int>(ctx->d);
  if (layer == -1) return ctx->layerCounter < top ? jbigDecodeNextLayer(ctx) : -1;
  // The decoder only moves up.
  if (layer <= ctx->layerCounter) return -1;
  const int target = std::min(layer, top);
  std::int64_t sum = 0;
  while (ctx->layerCounter < target) {
    const std::int64_t bytes = jbigDecodeNextLayer(ctx);
    if (bytes < 0) return -1;
    sum += bytes;
  }
  return sum;
}

namespace {

// Decodes as an export does: the result becomes the handle's decoded byte
// count and the input is closed again, whatever happened.
std::int64_t DecodeForExport(JbigContext* ctx, int layer) {
  const std::int64_t result = jbigDecodeToLayer(ctx, layer);
  ctx->decodedBytes = result < 0 ? -1 : static_cast<std::int32_t>(std::min<std::int64_t>(result, INT_MAX));
  jbigCloseStream(ctx);
  return result;
}

}  // namespace

extern "C" {

HBITMAP WINAPI jbigDecodeToWinBitmap(JbigHandle handle, int layer) {
  JbigContext* ctx = jbigCheckHandle(handle, JBIG_DECODER);
  if (!ctx || DecodeForExport(ctx, layer) < 0) return JBIG_INVALID_BITMAP;
  const bool invert = !(ctx->flags & JBIG_KEEP_POLARITY);
  if (invert) jbigInvertImage(ctx);
  HBITMAP bitmap = jbigImageToBitmap(ctx->current);
  // The decoded image keeps 1 for black for the queries that follow.
  if (invert) jbigInvertImage(ctx);
  return bitmap ? bitmap : JBIG_INVALID_BITMAP;
}

HGLOBAL WINAPI jbigDecodeToWinDIB(JbigHandle handle, int layer) {
  JbigContext* ctx = jbigCheckHandle(handle, JBIG_DECODER);
  if (!ctx || DecodeForExport(ctx, layer) < 0) return JBIG_INVALID_DIB;
  RGBQUAD palette[2];
  jbigFillMonoPalette(palette, ctx->flags & JBIG_KEEP_POLARITY);
  HGLOBAL dib = jbigCreateDib(ctx->current.width, ctx->current.height, 1, palette);
  if (!dib) return JBIG_INVALID_DIB;
  if (jbigImageToDib(dib, ctx->current) != 0) {
    GlobalFree(dib);
    return JBIG_INVALID_DIB;
  }
  return dib;
}

int WINAPI jbigDecodeToWinDIBits(JbigHandle handle, void* bits, BITMAPINFO* info, int layer) {
  JbigContext* ctx = jbigCheckHandle(handle, JBIG_DECODER);
  if (!ctx || !info) return 0;
  if (!bits) {
    // Only the header of the layer (-1: the last one decoded); nothing is decoded.
    std::uint32_t width = 0, height = 0;
    if (jbigDecodeGetImageSize(handle, &width, &height, layer) != 0 || width > INT_MAX || height > INT_MAX)
      return 0;
    BITMAPINFOHEADER& h = info->bmiHeader;
    h = BITMAPINFOHEADER{};
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = static_cast<LONG>(width);
    h.biHeight = static_cast<LONG>(height);
    h.biPlanes = 1;
    h.biBitCount = 1;
    jbigFillMonoPalette(info->bmiColors, ctx->flags & JBIG_KEEP_POLARITY);
    return 0;
  }
  // A destination that cannot be written is refused before any layer is
  // used up, so the caller can retry the same layer.
  if (jbigCheckDibBitsTarget(info) != 0) return 0;
  if (DecodeForExport(ctx, layer) < 0) return 0;
  std::uint32_t written = 0;
  if (jbigImageToDibBits(ctx->current, bits, info, &written) != 0) return 0;
  return static_cast<int>(written);
}

}  // extern "C"
