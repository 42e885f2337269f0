// Windows images on untrusted data: a packed DIB handed to the encoder
// (headers, colour tables and rows against the block's size), and JBIG data
// decoded into a bitmap, a DIB and DIB scan lines.
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "jbig.h"

namespace {

// As in the decoder's target: small images, so that each run is quick and the
// fuzzer gets deep; every seed stays whole.
constexpr std::uint64_t kMaxPixels = 1 << 14;

HGLOBAL BlockOf(const std::uint8_t* data, std::size_t size) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size ? size : 1);
  if (block && size) {
    std::memcpy(GlobalLock(block), data, size);
    GlobalUnlock(block);
  }
  return block;
}

// The DIB's own header names the size of the encoder it is given to.
void EncodeFromDib(const std::uint8_t* data, std::size_t size, std::int16_t flags) {
  if (size < sizeof(BITMAPINFOHEADER)) return;
  BITMAPINFOHEADER h;
  std::memcpy(&h, data, sizeof h);
  const auto side = [](LONG v) -> std::uint64_t {
    return v >= 1 && v <= 4096 ? static_cast<std::uint64_t>(v) : 1;
  };
  const std::uint64_t w = side(h.biWidth), hgt = side(h.biHeight);
  if (w * hgt > kMaxPixels) return;
  JbigOptions o{};
  jbigEncodeCreatDefaultOptions(&o, static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(hgt), 0,
                                static_cast<std::int16_t>(flags | JBIG_MEMORY));
  const JbigHandle handle = jbigEncodeProlog(nullptr, &o);
  if (handle == kJbigInvalidHandle) return;
  HGLOBAL dib = BlockOf(data, size);
  if (jbigEncodeSetOrgDataFromWinDIB(handle, dib) == 0) jbigEncode(handle);
  GlobalFree(dib);
  jbigEncodeEpilog(handle);
  if (o.codedData) HeapFree(GetProcessHeap(), 0, o.codedData);
}

void DecodeToWindows(const std::uint8_t* data, std::size_t size, std::uint8_t mode) {
  HGLOBAL block = BlockOf(data, size);
  JbigOptions o{};
  o.flags = static_cast<std::int16_t>(JBIG_MEMORY | ((mode & 2) ? JBIG_KEEP_POLARITY : 0));
  o.codedHandle = block;
  o.codedBytes = static_cast<std::uint32_t>(size);
  const JbigHandle h = jbigDecodeProlog(nullptr, &o);
  if (h != kJbigInvalidHandle) {
    // The lowest layer, or every layer up to the top.
    const int layer = (mode & 0x80) ? jbigDecodeGetMaxLayer(h) : 0;
    std::uint32_t w = 0, hgt = 0;
    if (jbigDecodeGetImageSize(h, &w, &hgt, layer) == 0 && std::uint64_t{w} * hgt <= kMaxPixels) {
      switch ((mode >> 2) % 3) {
        case 0: {
          HBITMAP bitmap = jbigDecodeToWinBitmap(h, layer);
          if (bitmap != JBIG_INVALID_BITMAP) DeleteObject(bitmap);
          break;
        }
        case 1: {
          HGLOBAL dib = jbigDecodeToWinDIB(h, layer);
          if (dib != JBIG_INVALID_DIB) GlobalFree(dib);
          break;
        }
        default: {
          std::vector<std::uint8_t> infoBlock(sizeof(BITMAPINFOHEADER) + 2 * sizeof(RGBQUAD));
          auto* info = reinterpret_cast<BITMAPINFO*>(infoBlock.data());
          jbigDecodeToWinDIBits(h, nullptr, info, layer);
          // A destination a little smaller or larger than the image.
          info->bmiHeader.biWidth += (mode >> 4) % 3 - 1;
          info->bmiHeader.biHeight += (mode >> 5) % 3 - 1;
          if (info->bmiHeader.biWidth > 0 && info->bmiHeader.biHeight > 0) {
            const std::size_t rowBytes = (static_cast<std::size_t>(info->bmiHeader.biWidth) + 31) / 32 * 4;
            std::vector<std::uint8_t> bits(rowBytes * static_cast<std::size_t>(info->bmiHeader.biHeight));
            jbigDecodeToWinDIBits(h, bits.data(), info, layer);
          }
        }
      }
    }
    jbigDecodeEpilog(h);
  }
  GlobalFree(block);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t mode = data[0];
  if (mode & 1)
    DecodeToWindows(data + 1, size - 1, mode);
  else
    EncodeFromDib(data + 1, size - 1, (mode & 2) ? JBIG_KEEP_POLARITY : 0);
  return 0;
}
