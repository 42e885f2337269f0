// libjbigcodec.so as a program loads it: the bitmaps and DIBs it hands out
// are the platform's own objects, drawn by the same GDI calls as any other.
#include <gtest/gtest.h>

#include <win/gdi_surface.h>
#include <windows.h>

#include <cstring>
#include <random>
#include <vector>

#include "jbig.h"

namespace {

constexpr int kWidth = 203;
constexpr int kHeight = 117;

// A picture with text-like runs and noise, rows of (width + 7) / 8 bytes,
// 1 = black.
std::vector<std::uint8_t> Picture() {
  // Rounds up to whole bytes: 203 pixels take (203 + 7) / 8 = 26 bytes, 208 bits, so the last 5
  // bits of each row are padding and stay 0.
  const int stride = (kWidth + 7) / 8;
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(stride) * kHeight, 0);
  // The fixed seed gives the same noise on each call, so every test works on one picture.
  std::mt19937 rng(5);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      // Bands of nine rows alternate. Rows 0 to 8 are noise, about one pixel in seven black; rows
      // 9 to 17 hold runs five pixels wide that shift every third row. At y = 9, y / 3 is 3, so x
      // = 5 to 9 gives 1 + 3 = 4 and is black, and the run repeats every 20 pixels.
      const bool black = (y / 9) % 2 ? (x / 5 + y / 3) % 4 == 0 : rng() % 7 == 0;
      if (black)
        rows[static_cast<std::size_t>(y) * stride + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
  return rows;
}

// The leftmost pixel is the high bit of its byte: x = 10 tests mask 0x20 in byte 1 of the row.
bool Black(const std::vector<std::uint8_t>& rows, int x, int y) {
  return rows[static_cast<std::size_t>(y) * ((kWidth + 7) / 8) + x / 8] & (0x80 >> (x % 8));
}

// Runs the single-layer path into memory: options, prolog, rows, one layer, epilog. An empty
// vector stands for failure at any step, which is what the tests assert on.
std::vector<std::uint8_t> Encode(const std::vector<std::uint8_t>& picture) {
  JbigOptions o{};
  jbigEncodeCreatDefaultOptions(&o, kWidth, kHeight, 0, JBIG_MEMORY);
  const JbigHandle h = jbigEncodeProlog(nullptr, &o);
  if (h == kJbigInvalidHandle) return {};
  JbigImage image{kWidth, kHeight, (kWidth + 7) / 8, 1, 0, 0, const_cast<std::uint8_t*>(picture.data())};
  const bool ok = jbigEncodeSetOrgDataFromRect(h, &image) == 0 && jbigEncode(h) == 0;
  // The epilog stands first in the condition so that it runs, and releases the handle, even when
  // taking the rows or encoding failed.
  if (jbigEncodeEpilog(h) != 0 || !ok) return {};
  std::vector<std::uint8_t> coded(o.codedData, o.codedData + o.codedBytes);
  // The epilog handed this block over, so it is copied and then freed here, from the process heap.
  HeapFree(GetProcessHeap(), 0, o.codedData);
  return coded;
}

// A decoder over the coded bytes in a global block.
struct Decoder {
  explicit Decoder(const std::vector<std::uint8_t>& coded) {
    block = GlobalAlloc(GMEM_MOVEABLE, coded.size());
    std::memcpy(GlobalLock(block), coded.data(), coded.size());
    // The decoder is given the handle, not this pointer, so the lock taken for the copy is dropped
    // before the prolog.
    GlobalUnlock(block);
    options.flags = JBIG_MEMORY;
    options.codedHandle = block;
    options.codedBytes = static_cast<std::uint32_t>(coded.size());
    handle = jbigDecodeProlog(nullptr, &options);
  }
  ~Decoder() {
    // The decoder goes before the block, since the block it reads from stays the caller's.
    jbigDecodeEpilog(handle);
    GlobalFree(block);
  }
  HGLOBAL block;
  JbigOptions options{};
  JbigHandle handle;
};

// A white colour canvas in a memory DC.
struct Canvas {
  Canvas() {
    HDC screen = GetDC(nullptr);
    dc = CreateCompatibleDC(screen);
    // Made from the screen DC on purpose: a new memory DC holds a monochrome bitmap, and a bitmap
    // compatible with that would have no colour.
    bitmap = CreateCompatibleBitmap(screen, kWidth, kHeight);
    ReleaseDC(nullptr, screen);
    previous = SelectObject(dc, bitmap);
    RECT all{0, 0, kWidth, kHeight};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  ~Canvas() {
    // A bitmap still selected into a DC cannot be deleted, so the earlier one is put back first.
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  void ExpectPicture(const std::vector<std::uint8_t>& picture) const {
    winplat::RgbImage drawn;
    ASSERT_TRUE(winplat::SnapshotDC(dc, &drawn));
    ASSERT_EQ(drawn.width, kWidth);
    ASSERT_EQ(drawn.height, kHeight);
    // Mismatches are counted and reported once, rather than as up to 203 * 117 = 23751 separate
    // failures.
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (drawn.At(x, y) != (Black(picture, x, y) ? RGB(0, 0, 0) : RGB(255, 255, 255))) ++wrong;
    EXPECT_EQ(wrong, 0);
  }
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ previous;
};

}  // namespace

TEST(JbigcodecShared, DecodedBitmapBlitsAsThePicture) {
  const auto picture = Picture();
  const auto coded = Encode(picture);
  ASSERT_FALSE(coded.empty());
  Decoder decoder(coded);
  HBITMAP bitmap = jbigDecodeToWinBitmap(decoder.handle, -1);
  ASSERT_NE(bitmap, JBIG_INVALID_BITMAP);
  EXPECT_EQ(GetObjectType(bitmap), static_cast<DWORD>(OBJ_BITMAP));

  Canvas canvas;
  HDC source = CreateCompatibleDC(canvas.dc);
  HGDIOBJ old = SelectObject(source, bitmap);
  ASSERT_NE(old, nullptr);
  ASSERT_TRUE(BitBlt(canvas.dc, 0, 0, kWidth, kHeight, source, 0, 0, SRCCOPY));
  // The bitmap must leave the source DC before it is deleted, or the DeleteObject check below
  // would fail.
  SelectObject(source, old);
  DeleteDC(source);
  EXPECT_TRUE(DeleteObject(bitmap));
  canvas.ExpectPicture(picture);
}

TEST(JbigcodecShared, DecodedDibDrawsAsThePicture) {
  const auto picture = Picture();
  const auto coded = Encode(picture);
  ASSERT_FALSE(coded.empty());
  Decoder decoder(coded);
  HGLOBAL dib = jbigDecodeToWinDIB(decoder.handle, -1);
  ASSERT_NE(dib, JBIG_INVALID_DIB);
  const auto* info = static_cast<const BITMAPINFO*>(GlobalLock(dib));
  ASSERT_NE(info, nullptr);
  // In a packed DIB the pixels follow the header and the colour table, here two entries of 4
  // bytes: with a 40-byte header they start at byte 48.
  const auto* bits =
      reinterpret_cast<const std::uint8_t*>(info) + info->bmiHeader.biSize + 2 * sizeof(RGBQUAD);
  Canvas canvas;
  // The call returns the number of scan lines it set, so a full draw gives 117.
  EXPECT_EQ(SetDIBitsToDevice(canvas.dc, 0, 0, kWidth, kHeight, 0, 0, 0, kHeight, bits, info, DIB_RGB_COLORS),
            kHeight);
  GlobalUnlock(dib);
  EXPECT_EQ(GlobalFree(dib), nullptr);
  canvas.ExpectPicture(picture);
}

// A bitmap drawn with the platform's GDI goes in through the library.
TEST(JbigcodecShared, DrawnBitmapEncodes) {
  const auto picture = Picture();
  Canvas canvas;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (Black(picture, x, y)) {
        // The right and bottom edges of a RECT are exclusive, so this fills exactly one pixel.
        RECT dot{x, y, x + 1, y + 1};
        FillRect(canvas.dc, &dot, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      }
  JbigOptions o{};
  jbigEncodeCreatDefaultOptions(&o, kWidth, kHeight, 0, JBIG_MEMORY);
  const JbigHandle h = jbigEncodeProlog(nullptr, &o);
  ASSERT_NE(h, kJbigInvalidHandle);
  // The canvas's bitmap cannot be in two DCs at once.
  SelectObject(canvas.dc, canvas.previous);
  EXPECT_EQ(jbigEncodeSetOrgDataFromWinBitmap(h, canvas.bitmap), 0);
  // Selected again so that the canvas is back in the state its destructor undoes.
  canvas.previous = SelectObject(canvas.dc, canvas.bitmap);
  ASSERT_EQ(jbigEncode(h), 0);
  ASSERT_EQ(jbigEncodeEpilog(h), 0);
  std::vector<std::uint8_t> coded(o.codedData, o.codedData + o.codedBytes);
  HeapFree(GetProcessHeap(), 0, o.codedData);

  Decoder decoder(coded);
  JbigImage image{};
  HBITMAP check = jbigDecodeToWinBitmap(decoder.handle, 0);
  ASSERT_NE(check, JBIG_INVALID_BITMAP);
  // Only the success of the decode matters here; the pixels are compared through the image record
  // instead.
  DeleteObject(check);
  ASSERT_NE(jbigDecodeGetImageAddress(decoder.handle, &image), -1);
  // Whole 26-byte rows are compared, so the 5 padding bits must come back as 0 too.
  for (int y = 0; y < kHeight; ++y)
    ASSERT_EQ(
        std::memcmp(image.topRow + static_cast<std::ptrdiff_t>(y) * image.stride,
                    picture.data() + static_cast<std::size_t>(y) * ((kWidth + 7) / 8), (kWidth + 7) / 8),
        0)
        << "row " << y;
}
