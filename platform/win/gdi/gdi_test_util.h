// Small helpers the drawing tests share: a colour canvas to draw on and
// DIBs built in memory.
#pragma once

#include <win/gdi_surface.h>
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace gdi_test {

// A memory DC holding a white colour bitmap of the given size.
class Canvas {
 public:
  Canvas(int width, int height) {
    HDC screen = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen);
    // Made from the screen's context, because a new memory DC holds a monochrome bitmap and would
    // give a monochrome one.
    bitmap_ = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    previous_ = SelectObject(dc_, bitmap_);
    RECT all{0, 0, width, height};
    FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  ~Canvas() {
    // The old bitmap goes back first, since a bitmap still selected into a DC is not deleted.
    SelectObject(dc_, previous_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  // A copy would release the same handles twice.
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  HDC dc() const { return dc_; }
  winplat::RgbImage Image() const {
    winplat::RgbImage image;
    winplat::SnapshotDC(dc_, &image);
    return image;
  }

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ previous_;
};

// A DIB held in one buffer: header, colour table, then the bits.
struct Dib {
  std::vector<std::uint8_t> block;
  // Points into `block`, as bits() does, so resizing the block invalidates both pointers.
  BITMAPINFO* info() { return reinterpret_cast<BITMAPINFO*>(block.data()); }
  std::uint8_t* bits() { return block.data() + bits_offset; }
  std::size_t bits_offset = 0;
  std::size_t row_bytes = 0;
  int height = 0;  // absolute
  bool bottom_up = true;

  // The bytes of picture row y (0 = top).
  std::uint8_t* Row(int y) {
    // In a bottom-up DIB of height 10, picture row 0 is stored row 9.
    return bits() + row_bytes * static_cast<std::size_t>(bottom_up ? height - 1 - y : y);
  }
};

// A negative height makes a top-down DIB. biClrUsed stays 0, which means a full table for the
// depth, so pass 2 colours for 1 bit and 256 for 8 bits.
inline Dib MakeDib(int width, int height, int bit_count, std::vector<RGBQUAD> colours = {}) {
  Dib dib;
  const std::size_t table = colours.size() * sizeof(RGBQUAD);
  // Rows are padded to four bytes: 10 pixels at 24 bits are 240 bits, (240 + 31) / 32 * 4 = 32
  // bytes.
  dib.row_bytes = (static_cast<std::size_t>(width) * bit_count + 31) / 32 * 4;
  dib.height = height < 0 ? -height : height;
  dib.bottom_up = height > 0;
  dib.bits_offset = sizeof(BITMAPINFOHEADER) + table;
  dib.block.assign(dib.bits_offset + dib.row_bytes * dib.height, 0);
  BITMAPINFOHEADER& h = dib.info()->bmiHeader;
  h.biSize = sizeof(BITMAPINFOHEADER);
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = static_cast<WORD>(bit_count);
  h.biCompression = BI_RGB;
  if (table) std::memcpy(dib.block.data() + sizeof(BITMAPINFOHEADER), colours.data(), table);
  return dib;
}

inline std::vector<RGBQUAD> BlackWhite() {
  return {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
}

inline std::vector<RGBQUAD> GreyRamp() {
  std::vector<RGBQUAD> ramp(256);
  for (int i = 0; i < 256; ++i) ramp[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
  return ramp;
}

// The leftmost pixel is the top bit: x = 10 is mask 0x20 in byte 1.
inline void SetBit(std::uint8_t* row, int x, bool on) {
  if (on)
    row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
  else
    row[x / 8] &= static_cast<std::uint8_t>(~(0x80 >> (x % 8)));
}

inline bool Bit(const std::uint8_t* row, int x) {
  return row[x / 8] & (0x80 >> (x % 8));
}

}  // namespace gdi_test
