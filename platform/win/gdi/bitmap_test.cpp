// Bitmaps and DIBs: row padding, row order, colour tables, GetObject,
// GetDIBits and the handle rules.
#include "gdi_test_util.h"

#include <gtest/gtest.h>

namespace {

using gdi_test::Bit;
using gdi_test::Dib;
using gdi_test::MakeDib;

winplat::RgbImage BitmapImage(HBITMAP bitmap) {
  winplat::RgbImage image;
  EXPECT_TRUE(winplat::SnapshotBitmap(bitmap, &image));
  return image;
}

TEST(CreateBitmap, MonochromeRowsArePaddedTo16Bits) {
  struct Case {
    int width;
    // Expected bytes a row: 17 pixels need 3 bytes and round up to 4; 1700 need 213 and round up
    // to 214.
    LONG row_bytes;
  } cases[] = {{1, 2}, {16, 2}, {17, 4}, {33, 6}, {1700, 214}};
  for (const auto& c : cases) {
    HBITMAP bitmap = CreateBitmap(c.width, 3, 1, 1, nullptr);
    ASSERT_NE(bitmap, nullptr);
    BITMAP record{};
    EXPECT_EQ(GetObject(bitmap, sizeof record, &record), static_cast<int>(sizeof record));
    EXPECT_EQ(record.bmWidth, c.width);
    EXPECT_EQ(record.bmHeight, 3);
    EXPECT_EQ(record.bmWidthBytes, c.row_bytes) << c.width;
    EXPECT_EQ(record.bmPlanes, 1);
    EXPECT_EQ(record.bmBitsPixel, 1);
    EXPECT_EQ(record.bmBits, nullptr);
    DeleteObject(bitmap);
  }
}

TEST(CreateBitmap, ReadsTopDownWordPaddedRowsWithOneAsWhite) {
  // 20 pixels wide: 3 bytes of pixels, 4 bytes a row.
  const std::uint8_t rows[] = {0x80, 0x00, 0x00, 0xEE,   // row 0: pixel 0 white
                               0x00, 0x00, 0x10, 0xEE,   // row 1: pixel 19 white
                               0xFF, 0xFF, 0xF0, 0xEE};  // row 2: all white
  HBITMAP bitmap = CreateBitmap(20, 3, 1, 1, rows);
  const winplat::RgbImage image = BitmapImage(bitmap);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 20; ++x) {
      // Row y starts 4 * y bytes in; treating the rows as 3 bytes long would pull the 0xEE filler
      // into row 1.
      const bool white = Bit(rows + 4 * y, x);
      EXPECT_EQ(image.At(x, y), white ? RGB(255, 255, 255) : RGB(0, 0, 0)) << x << "," << y;
    }
  }
  DeleteObject(bitmap);
}

TEST(CreateBitmap, IndirectTakesTheGivenRowLength) {
  // A 13-pixel row of a wider stride, as a codec hands over its own rows.
  std::uint8_t rows[2 * 6] = {0xFF, 0xF8, 0, 0, 0, 0, 0x00, 0x00, 0, 0, 0, 0};
  // The fields are type, width, height, bytes a row, planes, depth and bits. Two bytes would hold
  // 13 pixels, but the rows are 6 apart.
  BITMAP record{0, 13, 2, 6, 1, 1, rows};
  HBITMAP bitmap = CreateBitmapIndirect(&record);
  ASSERT_NE(bitmap, nullptr);
  const winplat::RgbImage image = BitmapImage(bitmap);
  EXPECT_EQ(image.At(12, 0), RGB(255, 255, 255));
  EXPECT_EQ(image.At(0, 1), RGB(0, 0, 0));
  DeleteObject(bitmap);

  // Three bytes are enough for 13 pixels, so only the odd length can cause the refusal.
  BITMAP odd{0, 13, 2, 3, 1, 1, rows};  // rows must be whole 16-bit words
  EXPECT_EQ(CreateBitmapIndirect(&odd), nullptr);
  // Here the length is even but too small: 40 pixels need 5 bytes, padded to 6.
  BITMAP short_rows{0, 40, 2, 4, 1, 1, rows};
  EXPECT_EQ(CreateBitmapIndirect(&short_rows), nullptr);
}

// Every pixel of a test picture: a distinct colour per position.
COLORREF Picture(int x, int y) {
  // For the 5 by 3 picture the largest values are 170, 120 and 42, so no channel wraps past 255.
  return RGB(10 + 40 * x, 20 + 50 * y, 7 * (x + y));
}

// For each depth the same picture is stored bottom-up and top-down, and both must come out with
// the same rows on top.
TEST(CreateDIBitmap, ReadsDibsOfEachDepthInTheirRowOrder) {
  const int width = 5;
  const int height = 3;
  for (int bit_count : {1, 8, 24}) {
    for (bool bottom_up : {true, false}) {
      SCOPED_TRACE(testing::Message() << bit_count << " bits, " << (bottom_up ? "bottom-up" : "top-down"));
      std::vector<RGBQUAD> colours;
      // RGBQUAD lists blue first, so {0, 0, 255, 0} is red.
      if (bit_count == 1) colours = {RGBQUAD{0, 0, 255, 0}, RGBQUAD{0, 255, 0, 0}};  // red, green
      if (bit_count == 8) colours = gdi_test::GreyRamp();
      Dib dib = MakeDib(width, bottom_up ? height : -height, bit_count, colours);
      auto expected = [&](int x, int y) -> COLORREF {
        if (bit_count == 1) return (x + y) % 2 ? RGB(0, 255, 0) : RGB(255, 0, 0);
        if (bit_count == 8) return RGB(x * 16 + y, x * 16 + y, x * 16 + y);
        return Picture(x, y);
      };
      for (int y = 0; y < height; ++y) {
        std::uint8_t* row = dib.Row(y);
        for (int x = 0; x < width; ++x) {
          if (bit_count == 1) gdi_test::SetBit(row, x, (x + y) % 2);
          // The index doubles as the grey level in the ramp, and x * 16 + y differs for every
          // pixel because y stays below 16.
          if (bit_count == 8) row[x] = static_cast<std::uint8_t>(x * 16 + y);
          if (bit_count == 24) {  // blue, green, red
            const COLORREF c = Picture(x, y);
            row[3 * x] = GetBValue(c);
            row[3 * x + 1] = GetGValue(c);
            row[3 * x + 2] = GetRValue(c);
          }
        }
      }
      // The screen DC makes colour bitmaps, so every source depth must end up as 32 bits.
      HDC screen = GetDC(nullptr);
      HBITMAP bitmap =
          CreateDIBitmap(screen, &dib.info()->bmiHeader, CBM_INIT, dib.bits(), dib.info(), DIB_RGB_COLORS);
      ReleaseDC(nullptr, screen);
      ASSERT_NE(bitmap, nullptr);
      BITMAP record{};
      GetObject(bitmap, sizeof record, &record);
      // The height is positive even when the DIB's header held -3.
      EXPECT_EQ(record.bmHeight, height);
      EXPECT_EQ(record.bmBitsPixel, 32);
      const winplat::RgbImage image = BitmapImage(bitmap);
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) EXPECT_EQ(image.At(x, y), expected(x, y)) << x << "," << y;
      DeleteObject(bitmap);
    }
  }
}

TEST(CreateDIBitmap, RefusesWhatItCannotRead) {
  Dib dib = MakeDib(4, 4, 24);
  HDC screen = GetDC(nullptr);
  dib.info()->bmiHeader.biCompression = 1;  // run-length coded
  EXPECT_EQ(CreateDIBitmap(screen, &dib.info()->bmiHeader, CBM_INIT, dib.bits(), dib.info(), DIB_RGB_COLORS),
            nullptr);
  // Compression goes back to a valid value so that the depth of 7 is the only thing left to
  // refuse.
  dib.info()->bmiHeader.biCompression = BI_RGB;
  dib.info()->bmiHeader.biBitCount = 7;
  EXPECT_EQ(CreateDIBitmap(screen, &dib.info()->bmiHeader, CBM_INIT, dib.bits(), dib.info(), DIB_RGB_COLORS),
            nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  ReleaseDC(nullptr, screen);
}

TEST(CreateDIBSection, BitsAreTheBitmapsOwnAndGetObjectDescribesThem) {
  Dib dib = MakeDib(10, 4, 1, gdi_test::BlackWhite());
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, dib.info(), DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bitmap, nullptr);
  ASSERT_NE(bits, nullptr);
  // The first row in memory is the bottom row of a bottom-up DIB.
  static_cast<std::uint8_t*>(bits)[0] = 0xFF;
  // Nothing is called between the write and the snapshot: the bitmap reads the same memory the
  // caller wrote.
  winplat::RgbImage image = BitmapImage(bitmap);
  EXPECT_EQ(image.At(0, 3), RGB(255, 255, 255));
  EXPECT_EQ(image.At(9, 3), RGB(0, 0, 0));  // beyond the first byte
  EXPECT_EQ(image.At(0, 0), RGB(0, 0, 0));

  BITMAP record{};
  // A section asked with room for a BITMAP gets only the BITMAP; the larger buffer below gets a
  // DIBSECTION with the header too.
  EXPECT_EQ(GetObject(bitmap, sizeof record, &record), static_cast<int>(sizeof record));
  EXPECT_EQ(record.bmBits, bits);
  EXPECT_EQ(record.bmWidthBytes, 4);  // 32-bit padding
  EXPECT_EQ(record.bmHeight, 4);
  DIBSECTION section{};
  EXPECT_EQ(GetObject(bitmap, sizeof section, &section), static_cast<int>(sizeof section));
  EXPECT_EQ(section.dsBmih.biBitCount, 1);
  EXPECT_EQ(section.dsBmih.biHeight, 4);
  EXPECT_EQ(section.dsBmih.biSizeImage, 16u);
  EXPECT_EQ(GetObject(bitmap, 0, nullptr), static_cast<int>(sizeof(DIBSECTION)));
  // Four bytes hold neither record, so the result is 0 instead of a partial copy.
  EXPECT_EQ(GetObject(bitmap, 4, &record), 0);
  DeleteObject(bitmap);
}

TEST(GetDIBits, QueryFillsTheHeaderOfTheBitmap) {
  HBITMAP bitmap = CreateBitmap(37, 5, 1, 1, nullptr);
  HDC screen = GetDC(nullptr);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  // The zeroed header has a depth of 0, which with a null buffer asks for the bitmap's own format.
  EXPECT_NE(GetDIBits(screen, bitmap, 0, 5, nullptr, &info, DIB_RGB_COLORS), 0);
  EXPECT_EQ(info.bmiHeader.biWidth, 37);
  EXPECT_EQ(info.bmiHeader.biHeight, 5);
  EXPECT_EQ(info.bmiHeader.biBitCount, 1);
  EXPECT_EQ(info.bmiHeader.biSizeImage, 8u * 5u);
  ReleaseDC(nullptr, screen);
  DeleteObject(bitmap);
}

// A monochrome bitmap whose row y has pixel y white, read back line by line
// and in part, bottom-up and top-down.
TEST(GetDIBits, ScanLinesCountFromTheBottomOfABottomUpDib) {
  const int height = 4;
  std::uint8_t rows[height * 2] = {};
  // Nine pixels take 2 bytes a row, so row y starts at 2 * y. Rows 0 to 3 hold 0x80, 0x40, 0x20
  // and 0x10, which tells them apart by their first byte.
  for (int y = 0; y < height; ++y) rows[2 * y] = static_cast<std::uint8_t>(0x80 >> y);
  HBITMAP bitmap = CreateBitmap(9, height, 1, 1, rows);
  HDC screen = GetDC(nullptr);
  for (bool bottom_up : {true, false}) {
    // BITMAPINFO declares a single colour, so the struct adds room for the two that a 1-bit read
    // writes.
    struct {
      BITMAPINFOHEADER header;
      RGBQUAD colours[2];
    } info{};
    info.header = {sizeof(BITMAPINFOHEADER), 9, bottom_up ? height : -height, 1, 1, BI_RGB, 0, 0, 0, 0, 0};
    std::uint8_t out[3 * 4];
    // The fill shows which bytes the call writes; the buffer has one 4-byte row more than the two
    // asked for.
    std::memset(out, 0xAA, sizeof out);
    // Scan lines 1 and 2.
    EXPECT_EQ(GetDIBits(screen, bitmap, 1, 2, out, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS), 2);
    EXPECT_EQ(info.colours[0].rgbRed, 0);
    EXPECT_EQ(info.colours[1].rgbRed, 255);
    for (int i = 0; i < 2; ++i) {
      const int scan = 1 + i;
      const int picture_row = bottom_up ? height - 1 - scan : scan;
      EXPECT_EQ(out[4 * i], 0x80 >> picture_row) << bottom_up << " line " << scan;
      // Pixel 8 is the top bit of the second byte; the other 7 bits belong to no pixel.
      EXPECT_EQ(out[4 * i + 1] & 0x7F, 0) << "padding bits are cleared";
    }
    EXPECT_EQ(out[4 * 2], 0xAA) << "nothing past the lines asked for";
    // Lines past the bottom are cut off.
    EXPECT_EQ(GetDIBits(screen, bitmap, 3, 5, out, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS), 1);
  }
  ReleaseDC(nullptr, screen);
  DeleteObject(bitmap);
}

TEST(GetDIBits, ColourToOneBitTakesTheNearerOfBlackAndWhite) {
  gdi_test::Canvas canvas(4, 1);
  const COLORREF colours[] = {RGB(255, 0, 0), RGB(200, 200, 200), RGB(0, 0, 0), RGB(255, 255, 255)};
  for (int x = 0; x < 4; ++x) {
    HBRUSH brush = CreateSolidBrush(colours[x]);
    RECT r{x, 0, x + 1, 1};
    FillRect(canvas.dc(), &r, brush);
    DeleteObject(brush);
  }
  HBITMAP bitmap = static_cast<HBITMAP>(GetCurrentObject(canvas.dc(), OBJ_BITMAP));
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[2];
  } info{};
  info.header = {sizeof(BITMAPINFOHEADER), 4, 1, 1, 1, BI_RGB, 0, 0, 0, 0, 0};
  std::uint8_t out[4] = {};
  ASSERT_EQ(GetDIBits(canvas.dc(), bitmap, 0, 1, out, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS),
            1);
  // 0x50 is 0101 0000: pixels 1 and 3 turn white, while red counts as nearer to black.
  EXPECT_EQ(out[0], 0x50);  // light grey and white are 1

  // 24 bits: blue, green, red.
  info.header.biBitCount = 24;
  // Four pixels of 3 bytes fill 12 bytes, already a multiple of 4, so there is no padding.
  std::uint8_t rgb[12] = {};
  ASSERT_EQ(GetDIBits(canvas.dc(), bitmap, 0, 1, rgb, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS),
            1);
  EXPECT_EQ(rgb[0], 0);
  EXPECT_EQ(rgb[2], 255);
  EXPECT_EQ(rgb[3], 200);
}

TEST(CreateCompatibleBitmap, FollowsWhatTheDcHolds) {
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  // A fresh memory DC gives monochrome bitmaps, although it was made from the colour screen. A
  // width of 0 gives the 1 by 1 stock bitmap, hence one bit and a size of 1.
  struct Case {
    HDC dc;
    int width;
    WORD bits;
    LONG size;
  } cases[] = {{screen, 8, 32, 8}, {memory, 8, 1, 8}, {screen, 0, 1, 1}};
  for (const auto& c : cases) {
    HBITMAP bitmap = CreateCompatibleBitmap(c.dc, c.width, 8);
    BITMAP record{};
    ASSERT_EQ(GetObject(bitmap, sizeof record, &record), static_cast<int>(sizeof record));
    EXPECT_EQ(record.bmBitsPixel, c.bits);
    EXPECT_EQ(record.bmWidth, c.size);
    DeleteObject(bitmap);
  }
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
}

TEST(Bitmaps, SizesAreCheckedBeforeAllocating) {
  // At 4 bytes a pixel this would take 160 billion bytes.
  EXPECT_EQ(CreateBitmap(200000, 200000, 1, 32, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  EXPECT_EQ(CreateBitmap(0x7FFFFFFF, 0x7FFFFFFF, 1, 1, nullptr), nullptr);
  EXPECT_EQ(CreateBitmap(-1, 4, 1, 1, nullptr), nullptr);
  EXPECT_EQ(CreateBitmap(4, 4, 1, 8, nullptr), nullptr);  // no 8-bit device bitmaps
  // The DIB is built at 1 by 1 and only its header is then enlarged, so the test itself allocates
  // almost nothing.
  Dib huge = MakeDib(1, 1, 24);
  huge.info()->bmiHeader.biWidth = 0x7FFFFFFF;
  huge.info()->bmiHeader.biHeight = -0x7FFFFFFF;
  // Starts as non-null so that the check below proves a failed call clears it.
  void* bits = reinterpret_cast<void*>(1);
  EXPECT_EQ(CreateDIBSection(nullptr, huge.info(), DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  EXPECT_EQ(bits, nullptr);
}

TEST(GdiHandles, StaleAndMadeUpHandlesFailCleanly) {
  // Compared at the end, to show that the objects made here were released and that failed calls
  // left none behind.
  const std::size_t before = winplat::LiveGdiObjectCount();
  HBITMAP bitmap = CreateBitmap(8, 8, 1, 1, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HDC other = CreateCompatibleDC(nullptr);
  // The DC's previous bitmap must be kept: selecting it back is what frees `bitmap` for deletion.
  HGDIOBJ original = SelectObject(dc, bitmap);
  ASSERT_NE(original, nullptr);
  EXPECT_EQ(GetObjectType(original), static_cast<DWORD>(OBJ_BITMAP));
  EXPECT_FALSE(DeleteObject(bitmap)) << "a selected bitmap stays";
  EXPECT_EQ(SelectObject(other, bitmap), nullptr) << "a bitmap is in one DC at a time";
  EXPECT_EQ(SelectObject(dc, original), bitmap);
  EXPECT_TRUE(DeleteObject(bitmap));

  // From here the handle is stale; the next calls must refuse it instead of reaching the deleted
  // object.
  EXPECT_FALSE(DeleteObject(bitmap));
  EXPECT_EQ(SelectObject(dc, bitmap), nullptr);
  EXPECT_EQ(GetObject(bitmap, 0, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  HDC made_up = reinterpret_cast<HDC>(0x40001234);
  EXPECT_EQ(SetTextColor(made_up, 0), CLR_INVALID);
  EXPECT_FALSE(BitBlt(made_up, 0, 0, 1, 1, dc, 0, 0, SRCCOPY));
  EXPECT_FALSE(DeleteObject(dc)) << "DCs go with DeleteDC";
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_FALSE(DeleteDC(dc));
  EXPECT_TRUE(DeleteDC(other));
  EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH))) << "stock objects ignore deletion";
  EXPECT_NE(GetObjectType(GetStockObject(WHITE_BRUSH)), 0u);
  EXPECT_EQ(winplat::LiveGdiObjectCount(), before);
}

TEST(DcState, StartsWithWindowsDefaultsAndReturnsPreviousValues) {
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
  EXPECT_EQ(GetBkColor(dc), RGB(255, 255, 255));
  EXPECT_EQ(GetBkMode(dc), OPAQUE);
  EXPECT_EQ(GetStretchBltMode(dc), BLACKONWHITE);
  // Each setter returns the value it replaces, here the default checked above.
  EXPECT_EQ(SetTextColor(dc, RGB(255, 0, 0)), RGB(0, 0, 0));
  EXPECT_EQ(SetBkColor(dc, RGB(1, 2, 3)), RGB(255, 255, 255));
  EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
  // 7 is no background mode, so the call returns 0.
  EXPECT_EQ(SetBkMode(dc, 7), 0);
  EXPECT_EQ(SetStretchBltMode(dc, COLORONCOLOR), BLACKONWHITE);
  EXPECT_EQ(SetStretchBltMode(dc, 0), 0);
  // Starts at -1 so that reading back 0 proves the call wrote it.
  POINT previous{-1, -1};
  EXPECT_TRUE(SetViewportOrgEx(dc, 10, 20, &previous));
  EXPECT_EQ(previous.x, 0);
  EXPECT_TRUE(SetViewportOrgEx(dc, 0, 0, &previous));
  EXPECT_EQ(previous.y, 20);
  EXPECT_EQ(GetSysColor(COLOR_APPWORKSPACE), RGB(128, 128, 128));
  DeleteDC(dc);
}

}  // namespace
