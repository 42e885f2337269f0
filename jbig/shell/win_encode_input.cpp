// The image to encode from a Windows bitmap or a packed 1-bit DIB.
#include <cstring>
#include <vector>

#include "encoder.h"
#include "jbig.h"
#include "windows_bitmaps.h"

namespace {

// The encoder's full-resolution image, made when the context has none. An
// image that a differential layer has already reduced is not written into.
bool FullResolutionImage(JbigContext* ctx) {
  if (!jbigTakesFullResolutionRows(ctx)) return false;
  return ctx->current.rows || jbigAllocImage(ctx) == 0;
}

// Finishes one row taken from a Windows image: the pixels past the width get
// the value that becomes 0 once the image is inverted (or as it stands, when
// the bits keep their polarity), and the byte after the row is cleared.
void FinishRow(std::uint8_t* row, std::uint32_t width, bool invert) {
  const std::uint32_t bytes = (width + 7) / 8;
  if (width % 8 != 0) {
    const auto pad = static_cast<std::uint8_t>(0xFF >> (width % 8));
    if (invert)
      row[bytes - 1] |= pad;
    else
      row[bytes - 1] &= static_cast<std::uint8_t>(~pad);
  }
  row[bytes] = 0;
}

void ImageComplete(JbigContext* ctx, bool invert) {
  ctx->current.nextLine = ctx->yd;
  if (invert) jbigInvertImage(ctx);
}

// The device contexts of a bitmap input: a one-line screen-compatible bitmap
// in one memory DC, the caller's bitmap in another. Released in any case.
class BitmapReader {
 public:
  BitmapReader(HBITMAP source, std::uint32_t width) {
    screen_ = GetDC(nullptr);
    if (!screen_) return;
    lineDc_ = CreateCompatibleDC(screen_);
    sourceDc_ = CreateCompatibleDC(screen_);
    line_ = CreateCompatibleBitmap(screen_, static_cast<int>(width), 1);
    if (!lineDc_ || !sourceDc_ || !line_) return;
    oldLine_ = SelectObject(lineDc_, line_);
    oldSource_ = SelectObject(sourceDc_, source);
    ok_ = oldLine_ && oldLine_ != HGDI_ERROR && oldSource_ && oldSource_ != HGDI_ERROR;
  }
  ~BitmapReader() {
    if (oldSource_ && oldSource_ != HGDI_ERROR) SelectObject(sourceDc_, oldSource_);
    if (oldLine_ && oldLine_ != HGDI_ERROR) SelectObject(lineDc_, oldLine_);
    if (line_) DeleteObject(line_);
    if (sourceDc_) DeleteDC(sourceDc_);
    if (lineDc_) DeleteDC(lineDc_);
    if (screen_) ReleaseDC(nullptr, screen_);
  }
  BitmapReader(const BitmapReader&) = delete;
  BitmapReader& operator=(const BitmapReader&) = delete;

  bool ok() const { return ok_; }

  // Line y of the source as a 1-bit DIB row (0 = black) into `out`.
  bool ReadLine(std::uint32_t y, std::uint32_t width, BITMAPINFO* info, std::uint8_t* out) {
    if (!BitBlt(lineDc_, 0, 0, static_cast<int>(width), 1, sourceDc_, 0, static_cast<int>(y), SRCCOPY))
      return false;
    // GetDIBits wants the bitmap out of any device context.
    SelectObject(lineDc_, oldLine_);
    const int lines = GetDIBits(lineDc_, line_, 0, 1, out, info, DIB_RGB_COLORS);
    SelectObject(lineDc_, line_);
    return lines == 1;
  }

 private:
  HDC screen_ = nullptr;
  HDC lineDc_ = nullptr;
  HDC sourceDc_ = nullptr;
  HBITMAP line_ = nullptr;
  HGDIOBJ oldLine_ = nullptr;
  HGDIOBJ oldSource_ = nullptr;
  bool ok_ = false;
};

// A locked global block, unlocked on the way out.
class LockedBlock {
 public:
  explicit LockedBlock(HGLOBAL block) : block_(block), data_(static_cast<std::uint8_t*>(GlobalLock(block))) {}
  ~LockedBlock() {
    if (data_) GlobalUnlock(block_);
  }
  LockedBlock(const LockedBlock&) = delete;
  LockedBlock& operator=(const LockedBlock&) = delete;
  std::uint8_t* data() const { return data_; }

 private:
  HGLOBAL block_;
  std::uint8_t* data_;
};

}  // namespace

extern "C" {

int WINAPI jbigEncodeSetOrgDataFromWinBitmap(JbigHandle handle, HBITMAP bitmap) {
  JbigContext* ctx = jbigCheckHandle(handle, JBIG_ENCODER);
  if (!ctx || !bitmap) return -1;
  BITMAP record{};
  if (GetObjectA(bitmap, sizeof record, &record) == 0) return -1;
  if (record.bmWidth < 0 || record.bmHeight < 0 || static_cast<std::uint32_t>(record.bmWidth) != ctx->xd ||
      static_cast<std::uint32_t>(record.bmHeight) != ctx->yd)
    return -1;

  BitmapReader reader(bitmap, ctx->xd);
  if (!reader.ok()) return -1;
  // Room for a full colour table, whatever GetDIBits puts there.
  std::vector<std::uint8_t> infoBlock(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
  auto* info = reinterpret_cast<BITMAPINFO*>(infoBlock.data());
  BITMAPINFOHEADER& h = info->bmiHeader;
  h.biSize = sizeof(BITMAPINFOHEADER);
  h.biWidth = static_cast<LONG>(ctx->xd);
  h.biHeight = 1;
  h.biPlanes = 1;
  h.biBitCount = 1;
  if (!FullResolutionImage(ctx)) return -1;

  const bool invert = !(ctx->flags & JBIG_KEEP_POLARITY);
  const std::uint32_t bytes = (ctx->xd + 7) / 8;
  std::vector<std::uint8_t> line(static_cast<std::size_t>(jbigDibRowBytes(ctx->xd)));
  for (std::uint32_t y = 0; y < ctx->yd; ++y) {
    if (!reader.ReadLine(y, ctx->xd, info, line.data())) return -1;
    std::uint8_t* row = ctx->current.rows[y];
    std::memcpy(row, line.data(), bytes);
    FinishRow(row, ctx->xd, invert);
  }
  ImageComplete(ctx, invert);
  return 0;
}

int WINAPI jbigEncodeSetOrgDataFromWinDIB(JbigHandle handle, HGLOBAL dib) {
  JbigContext* ctx = jbigCheckHandle(handle, JBIG_ENCODER);
  if (!ctx || !dib) return -1;
  const std::uint64_t size = GlobalSize(dib);
  LockedBlock block(dib);
  const std::uint8_t* base = block.data();
  if (!base || size < sizeof(BITMAPINFOHEADER)) return -1;

  BITMAPINFOHEADER h;
  std::memcpy(&h, base, sizeof h);
  // A core header, or one the block cannot hold, is refused; so is anything
  // but a bottom-up 1-bit DIB of the image's size.
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > size) return -1;
  if (h.biBitCount != 1 || h.biWidth < 0 || h.biHeight < 0 ||
      static_cast<std::uint32_t>(h.biWidth) != ctx->xd || static_cast<std::uint32_t>(h.biHeight) != ctx->yd)
    return -1;
  // The header, the colour table it announces and every row must lie inside
  // the block before a byte of them is read.
  const std::int64_t table = jbigDibColorTableSize(base, size);
  if (table < 0) return -1;
  const std::uint64_t rowBytes = jbigDibRowBytes(ctx->xd);
  const std::uint64_t offset = std::uint64_t{h.biSize} + static_cast<std::uint64_t>(table);
  if (offset > size || rowBytes * ctx->yd > size - offset) return -1;
  if (!FullResolutionImage(ctx)) return -1;

  const bool invert = !(ctx->flags & JBIG_KEEP_POLARITY);
  const std::uint32_t bytes = (ctx->xd + 7) / 8;
  const std::uint8_t* bits = base + offset;
  // The DIB's first row is the picture's bottom line.
  for (std::uint32_t k = 0; k < ctx->yd; ++k) {
    std::uint8_t* row = ctx->current.rows[ctx->yd - 1 - k];
    std::memcpy(row, bits + k * rowBytes, bytes);
    FinishRow(row, ctx->xd, invert);
  }
  ImageComplete(ctx, invert);
  return 0;
}

}  // extern "C"
