// BitBlt, StretchDIBits and SetDIBitsToDevice against references written
// here from Windows' rules.
#include "gdi_test_util.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

using gdi_test::Canvas;
using gdi_test::Dib;
using gdi_test::MakeDib;

// A fresh Canvas is expected to be all white, so kWhite also stands for a pixel that no call has
// drawn.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// A memory DC holding a monochrome bitmap with the given pixels (true = 1).
struct MonoSource {
  MonoSource(int width, int height, const std::function<bool(int, int)>& bit) {
    // Rows of a CreateBitmap source are padded to 16 bits: a width of 6 takes 21 / 16 * 2 = 2
    // bytes, a width of 17 takes 4.
    const int row = (width + 15) / 16 * 2;
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(row) * height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) gdi_test::SetBit(rows.data() + row * y, x, bit(x, y));
    // rows ends with the constructor; CreateBitmap copies the bits, so the bitmap can outlive it.
    bitmap = CreateBitmap(width, height, 1, 1, rows.data());
    dc = CreateCompatibleDC(nullptr);
    previous = SelectObject(dc, bitmap);
  }
  // The old bitmap goes back first, because a bitmap cannot be deleted while a DC has it selected.
  ~MonoSource() {
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  HBITMAP bitmap;
  HDC dc;
  HGDIOBJ previous;
};

// True where x and y leave the same remainder by 4: columns 0 and 4 in row 0, 1 and 5 in row 1. A
// shift by a single row or column changes the pattern, so an offset error shows.
bool Checker(int x, int y) {
  return (x * 3 + y) % 4 == 0;
}

TEST(BitBlt, MonochromeToColourGoesThroughTextAndBackgroundColours) {
  MonoSource source(6, 3, Checker);
  Canvas canvas(6, 3);
  // The destination DC supplies both colours: 0 bits take the text colour, 1 bits the background
  // colour. Neither is the canvas's white, so an undrawn pixel fails too.
  SetTextColor(canvas.dc(), RGB(255, 0, 0));
  SetBkColor(canvas.dc(), RGB(0, 0, 255));
  ASSERT_TRUE(BitBlt(canvas.dc(), 0, 0, 6, 3, source.dc, 0, 0, SRCCOPY));
  winplat::RgbImage image = canvas.Image();
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 6; ++x)
      EXPECT_EQ(image.At(x, y), Checker(x, y) ? RGB(0, 0, 255) : RGB(255, 0, 0)) << x << "," << y;

  // The page view's rule: with the default colours NOTSRCCOPY shows 1 black.
  SetTextColor(canvas.dc(), kBlack);
  // A 1 bit first becomes the white background and is then inverted to black; a 0 bit goes from
  // black to white.
  SetBkColor(canvas.dc(), kWhite);
  ASSERT_TRUE(BitBlt(canvas.dc(), 0, 0, 6, 3, source.dc, 0, 0, NOTSRCCOPY));
  image = canvas.Image();
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(image.At(x, y), Checker(x, y) ? kBlack : kWhite) << x << "," << y;
}

TEST(BitBlt, ColourToMonochromeMarksTheSourceBackgroundColourAsOne) {
  Canvas colour(3, 1);
  const COLORREF pixels[] = {RGB(10, 20, 30), RGB(255, 255, 255), RGB(0, 0, 0)};
  for (int x = 0; x < 3; ++x) {
    HBRUSH brush = CreateSolidBrush(pixels[x]);
    // FillRect leaves out the right and bottom edges, so this rectangle is the single pixel (x,
    // 0).
    RECT r{x, 0, x + 1, 1};
    FillRect(colour.dc(), &r, brush);
    DeleteObject(brush);
  }
  // In this direction the background colour of the source DC decides: pixels equal to it become 1,
  // the others 0.
  SetBkColor(colour.dc(), RGB(10, 20, 30));
  // Every bit starts as 0, so the 1 expected at x = 0 can come only from the blit.
  MonoSource mono(3, 1, [](int, int) { return false; });
  ASSERT_TRUE(BitBlt(mono.dc, 0, 0, 3, 1, colour.dc(), 0, 0, SRCCOPY));
  winplat::RgbImage image;
  winplat::SnapshotBitmap(mono.bitmap, &image);
  // The snapshot shows a 1 bit as white and a 0 bit as black.
  EXPECT_EQ(image.At(0, 0), kWhite);
  EXPECT_EQ(image.At(1, 0), kBlack) << "white is not the background colour here";
  EXPECT_EQ(image.At(2, 0), kBlack);
}

TEST(BitBlt, ClipsToTheSurfaceAndFollowsTheViewportOrigin) {
  // Only the far corner of the source is 1, so one green pixel tells where the 4x4 block lies.
  MonoSource source(4, 4, [](int x, int y) { return x == 3 && y == 3; });
  // On each axis the corner lands at destination + origin + 3, on a surface of 11 pixels: 7 + 0 +
  // 3 = 10 is the last pixel, 8 + 0 + 3 = 11 is just past it, and -5 + 2 + 3 = 0 is the first.
  struct Case {
    int x, y;              // destination, logical
    POINT origin;          // viewport origin
    int white_x, white_y;  // where source pixel (3,3) lands, or -1 when clipped
  } cases[] = {
      {8, 8, {0, 0}, -1, -1}, {7, 7, {0, 0}, 10, 10}, {-2, -2, {0, 0}, 1, 1},
      {0, 0, {3, 4}, 6, 7},   {-5, -5, {2, 2}, 0, 0}, {0, 0, {-20, 0}, -1, -1},
  };
  for (const auto& c : cases) {
    Canvas canvas(11, 11);
    SetBkColor(canvas.dc(), RGB(0, 255, 0));    // 1 bits
    SetTextColor(canvas.dc(), RGB(255, 0, 0));  // 0 bits
    SetViewportOrgEx(canvas.dc(), c.origin.x, c.origin.y, nullptr);
    // A blit that falls wholly outside must still succeed: an origin of -20 puts the block on
    // columns -20 to -17.
    ASSERT_TRUE(BitBlt(canvas.dc(), c.x, c.y, 4, 4, source.dc, 0, 0, SRCCOPY));
    const winplat::RgbImage image = canvas.Image();
    int greens = 0;
    for (int y = 0; y < 11; ++y) {
      for (int x = 0; x < 11; ++x) {
        const COLORREF p = image.At(x, y);
        greens += p == RGB(0, 255, 0);
        // Undoes the viewport offset, giving the source position this device pixel would come
        // from.
        const long dx = x - (c.x + c.origin.x);
        const long dy = y - (c.y + c.origin.y);
        const bool inside = dx >= 0 && dx < 4 && dy >= 0 && dy < 4;
        if (!inside) {
          EXPECT_EQ(p, kWhite) << "outside the blit at " << x << "," << y;
        }
      }
    }
    if (c.white_x >= 0) {
      EXPECT_EQ(image.At(c.white_x, c.white_y), RGB(0, 255, 0));
      EXPECT_EQ(greens, 1);
    } else {
      EXPECT_EQ(greens, 0);
    }
  }
}

TEST(BitBlt, ASourceCornerTakesTheRestOfTheBitmapAndNothingPastIt) {
  MonoSource source(13, 5, Checker);  // rows of 16 bits: the last bits are padding
  Canvas canvas(12, 6);
  SetTextColor(canvas.dc(), RGB(255, 0, 0));
  SetBkColor(canvas.dc(), RGB(0, 0, 255));
  // Asks for 12x6 pixels from (3, 2), but the source has only columns 3 to 12 and rows 2 to 4
  // left. So columns 1 to 10 of rows 0 to 2 are drawn; column 11 would need source column 13, a
  // padding bit, and stays white.
  ASSERT_TRUE(BitBlt(canvas.dc(), 1, 0, 12, 6, source.dc, 3, 2, SRCCOPY));
  const winplat::RgbImage image = canvas.Image();
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 12; ++x) {
      const int sx = x - 1 + 3, sy = y + 2;
      const bool from_source = x >= 1 && sx < 13 && sy < 5;
      const COLORREF want = !from_source ? kWhite : Checker(sx, sy) ? RGB(0, 0, 255) : RGB(255, 0, 0);
      EXPECT_EQ(image.At(x, y), want) << x << "," << y;
    }
  }
}

TEST(BitBlt, RefusesRasterOperationsItDoesNotDraw) {
  Canvas a(2, 2), b(2, 2);
  // The operation is a real Windows one that ORs source and destination, so the call has to be
  // refused rather than drawn as a plain copy.
  EXPECT_FALSE(BitBlt(a.dc(), 0, 0, 2, 2, b.dc(), 0, 0, 0x00EE0086 /* SRCPAINT */));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// ---- StretchDIBits ------------------------------------------------------

// The source pixels that land on destination pixel d when a span of sn
// pixels goes to dn: source pixel s lands on s * dn / sn. An enlargement (or
// a reduction that deletes) takes pixel d * sn / dn alone.
std::vector<int> Landing(int d, int dn, int sn, int mode) {
  // Enlarging 3 to 7 gives sources 0, 0, 0, 1, 1, 2, 2 for d = 0 to 6. The product is taken in 64
  // bits so that it cannot overflow an int.
  if (sn <= dn || mode == COLORONCOLOR) return {static_cast<int>(static_cast<long long>(d) * sn / dn)};
  std::vector<int> sources;
  // Reducing 12 to 5 sends sources 0, 1 and 2 to pixel 0, and 3 and 4 to pixel 1. As sn is larger
  // than dn here, s * dn / sn never skips a value, so each d in range gets at least one source.
  for (int s = 0; s < sn; ++s)
    if (static_cast<long long>(s) * dn / sn == d) sources.push_back(s);
  return sources;
}

// Reference stretch of a picture (top-down) into dw x dh.
std::vector<COLORREF> ReferenceStretch(const std::vector<COLORREF>& picture, int sw, int sh, int dw, int dh,
                                       int mode) {
  std::vector<COLORREF> out(static_cast<std::size_t>(dw) * dh);
  for (int y = 0; y < dh; ++y) {
    for (int x = 0; x < dw; ++x) {
      // The first source pixel has to replace v, not combine with it: an AND with the initial 0
      // would turn every result black.
      bool first = true;
      COLORREF v = 0;
      for (int sy : Landing(y, dh, sh, mode)) {
        for (int sx : Landing(x, dw, sw, mode)) {
          const COLORREF p = picture[static_cast<std::size_t>(sy) * sw + sx];
          // On black and white pixels AND lets a single black source win and OR a single white
          // one. COLORONCOLOR has one source on each axis, so it never gets to combine.
          v = first ? p : mode == WHITEONBLACK ? (v | p) : (v & p);
          first = false;
        }
      }
      out[static_cast<std::size_t>(y) * dw + x] = v;
    }
  }
  return out;
}

// A 1-bit DIB (entry 0 black, entry 1 white) of the picture.
Dib OneBitDib(const std::vector<COLORREF>& picture, int width, int height, bool bottom_up = true) {
  // A negative height marks a DIB as top-down, with its first row at the start of the buffer.
  Dib dib = MakeDib(width, bottom_up ? height : -height, 1, gdi_test::BlackWhite());
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      gdi_test::SetBit(dib.Row(y), x, picture[static_cast<std::size_t>(y) * width + x] == kWhite);
  return dib;
}

TEST(StretchDIBits, MatchesTheReferenceForEnlargementAndReductionInEachMode) {
  // The fixed seed gives the same pictures on each run, so a failure can be repeated.
  std::mt19937 random(7);
  // The sizes mix directions: 16x9 to 8x9 shrinks the width alone, 9x16 to 20x3 widens while it
  // flattens, and 5x5 is copied one to one.
  struct Size {
    int sw, sh, dw, dh;
  } sizes[] = {{3, 2, 7, 5}, {12, 12, 5, 5}, {16, 9, 8, 9}, {9, 16, 20, 3}, {5, 5, 5, 5}, {31, 7, 4, 13}};
  for (int mode : {BLACKONWHITE, WHITEONBLACK, COLORONCOLOR}) {
    for (const Size& s : sizes) {
      SCOPED_TRACE(testing::Message()
                   << "mode " << mode << " " << s.sw << "x" << s.sh << " to " << s.dw << "x" << s.dh);
      std::vector<COLORREF> picture(static_cast<std::size_t>(s.sw) * s.sh);
      for (auto& p : picture) p = random() % 3 == 0 ? kBlack : kWhite;
      Dib dib = OneBitDib(picture, s.sw, s.sh);
      // The picture is drawn at (1, 1), which leaves a border of one pixel to show any drawing
      // outside the target.
      Canvas canvas(s.dw + 2, s.dh + 2);
      SetStretchBltMode(canvas.dc(), mode);
      // The result counts source scan lines, not the rows drawn: 12x12 to 5x5 returns 12.
      EXPECT_EQ(StretchDIBits(canvas.dc(), 1, 1, s.dw, s.dh, 0, 0, s.sw, s.sh, dib.bits(), dib.info(),
                              DIB_RGB_COLORS, SRCCOPY),
                s.sh);
      const auto expected = ReferenceStretch(picture, s.sw, s.sh, s.dw, s.dh, mode);
      const winplat::RgbImage image = canvas.Image();
      int wrong = 0;
      for (int y = 0; y < s.dh; ++y)
        for (int x = 0; x < s.dw; ++x)
          wrong += image.At(x + 1, y + 1) != expected[static_cast<std::size_t>(y) * s.dw + x];
      EXPECT_EQ(wrong, 0);
      EXPECT_EQ(image.At(0, 0), kWhite);
      EXPECT_EQ(image.At(s.dw + 1, s.dh + 1), kWhite);
    }
  }
}

TEST(StretchDIBits, ReductionUnderBlackOnWhiteKeepsAThinBlackLine) {
  // A one-pixel black column in a white page shrunk to a third survives.
  const int sw = 30, sh = 30;
  std::vector<COLORREF> picture(sw * sh, kWhite);
  // Column 17 lands on 17 * 10 / 30 = 5, together with 15 and 16. BLACKONWHITE keeps the black of
  // the three, while COLORONCOLOR takes column 5 * 30 / 10 = 15 alone, which is white.
  for (int y = 0; y < sh; ++y) picture[static_cast<std::size_t>(y) * sw + 17] = kBlack;
  Dib dib = OneBitDib(picture, sw, sh);
  for (int mode : {BLACKONWHITE, COLORONCOLOR}) {
    Canvas canvas(10, 10);
    SetStretchBltMode(canvas.dc(), mode);
    StretchDIBits(canvas.dc(), 0, 0, 10, 10, 0, 0, sw, sh, dib.bits(), dib.info(), DIB_RGB_COLORS, SRCCOPY);
    const winplat::RgbImage image = canvas.Image();
    int black = 0;
    for (int y = 0; y < 10; ++y) black += image.At(5, y) == kBlack;
    EXPECT_EQ(black, mode == BLACKONWHITE ? 10 : 0) << mode;
  }
}

// Picture row y of a 6-row, 8-bit DIB has grey 10 * y.
Dib RowNumberedDib(bool bottom_up) {
  Dib dib = MakeDib(3, bottom_up ? 6 : -6, 8, gdi_test::GreyRamp());
  // Sets the three pixels of the row; the byte that pads it to four is left alone.
  for (int y = 0; y < 6; ++y) std::memset(dib.Row(y), 10 * y, 3);
  return dib;
}

TEST(StretchDIBits, ABottomUpSourceCountsRowsFromItsLowerLeftCorner) {
  struct Case {
    bool bottom_up;
    // For a bottom-up DIB the top row drawn is 6 - y_src - height, so y_src 1 and height 2 start
    // at picture row 3. For a top-down one it is y_src itself.
    int y_src, height;
    int first_row;  // picture row drawn at the top
  } cases[] = {{true, 0, 2, 4}, {true, 1, 2, 3}, {true, 4, 2, 0}, {false, 0, 2, 0}, {false, 1, 2, 1}};
  for (const auto& c : cases) {
    Dib dib = RowNumberedDib(c.bottom_up);
    Canvas canvas(3, 4);
    ASSERT_EQ(StretchDIBits(canvas.dc(), 0, 1, 3, c.height, 0, c.y_src, 3, c.height, dib.bits(), dib.info(),
                            DIB_RGB_COLORS, SRCCOPY),
              c.height);
    const winplat::RgbImage image = canvas.Image();
    EXPECT_EQ(image.At(0, 0), kWhite);
    for (int i = 0; i < c.height; ++i) {
      const int grey = 10 * (c.first_row + i);
      EXPECT_EQ(image.At(2, 1 + i), RGB(grey, grey, grey))
          << c.bottom_up << " y_src " << c.y_src << " row " << i;
    }
    EXPECT_EQ(image.At(0, 3), kWhite);
  }
}

TEST(StretchDIBits, AShortBandAtTheBottomOfATallBufferIsWhatIsDrawn) {
  // A band buffer made for 6 rows holding 2: the rows fill the buffer from
  // the bottom, and a source rectangle at (0, 0) of 2 rows finds them.
  Dib dib = MakeDib(4, 6, 1, gdi_test::BlackWhite());
  std::memset(dib.bits(), 0xFF, dib.row_bytes * 6);        // all white
  gdi_test::SetBit(dib.bits(), 1, false);                  // buffer row 0: the band's last row
  gdi_test::SetBit(dib.bits() + dib.row_bytes, 2, false);  // buffer row 1: the band's first row
  Canvas canvas(8, 4);
  // The 4x2 source is doubled on both axes, so each of its pixels covers a 2x2 block.
  StretchDIBits(canvas.dc(), 0, 0, 8, 4, 0, 0, 4, 2, dib.bits(), dib.info(), DIB_RGB_COLORS, SRCCOPY);
  const winplat::RgbImage image = canvas.Image();
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x) {
      // Pixel 2 of buffer row 1 covers columns 4 and 5 of the upper half; pixel 1 of buffer row 0
      // covers columns 2 and 3 of the lower half.
      const bool black = (y < 2 && x / 2 == 2) || (y >= 2 && x / 2 == 1);
      EXPECT_EQ(image.At(x, y), black ? kBlack : kWhite) << x << "," << y;
    }
  }
}

TEST(StretchDIBits, RefusesBadArguments) {
  Dib dib = RowNumberedDib(true);
  Canvas canvas(3, 3);
  EXPECT_EQ(
      StretchDIBits(canvas.dc(), 0, 0, 3, 3, 0, 0, 3, 3, dib.bits(), dib.info(), DIB_PAL_COLORS, SRCCOPY), 0);
  EXPECT_EQ(
      StretchDIBits(canvas.dc(), 0, 0, -3, 3, 0, 0, 3, 3, dib.bits(), dib.info(), DIB_RGB_COLORS, SRCCOPY),
      0);
  EXPECT_EQ(StretchDIBits(canvas.dc(), 0, 0, 3, 3, 0, 0, 3, 3, nullptr, dib.info(), DIB_RGB_COLORS, SRCCOPY),
            0);
  // A 3x3 draw from this DIB would put picture row 3, grey 30, at the top, so white shows that
  // none of the refused calls drew.
  EXPECT_EQ(canvas.Image().At(0, 0), kWhite);
}

// ---- SetDIBitsToDevice --------------------------------------------------

TEST(SetDIBitsToDevice, StartScanAndLineCountSayWhichRowsTheBitsHold) {
  // The caller holds only scan lines 2 and 3 of a 6-line bottom-up DIB:
  // picture rows 3 and 2.
  Dib whole = RowNumberedDib(true);
  const std::uint8_t* lines = whole.bits() + 2 * whole.row_bytes;
  Canvas canvas(3, 8);
  // Rows keep their place in the whole picture: with the picture's top at y = 1, rows 2 and 3 land
  // on y = 3 and 4, and the other rows stay undrawn.
  EXPECT_EQ(SetDIBitsToDevice(canvas.dc(), 0, 1, 3, 6, 0, 0, 2, 2, lines, whole.info(), DIB_RGB_COLORS), 2);
  const winplat::RgbImage image = canvas.Image();
  for (int y = 0; y < 8; ++y) {
    const int picture_row = y - 1;
    const bool held = picture_row == 2 || picture_row == 3;
    const int grey = 10 * picture_row;
    EXPECT_EQ(image.At(1, y), held ? RGB(grey, grey, grey) : kWhite) << y;
  }
}

TEST(SetDIBitsToDevice, PrintsABandAtItsPlaceOnThePage) {
  // As the printing code uses it: a band of 2 rows in a buffer made for 6,
  // drawn at (x offset, first row of the band), all lines from scan 0.
  Dib dib = RowNumberedDib(true);
  Canvas canvas(6, 10);
  // The result is the 6 lines supplied, though the rectangle shows only 2 of them. Source y 0 with
  // height 2 selects the two lowest picture rows, 4 and 5, which land on y = 5 and 6.
  EXPECT_EQ(SetDIBitsToDevice(canvas.dc(), 2, 5, 3, 2, 0, 0, 0, 6, dib.bits(), dib.info(), DIB_RGB_COLORS),
            6);
  const winplat::RgbImage image = canvas.Image();
  EXPECT_EQ(image.At(2, 5), RGB(40, 40, 40)) << "the band's first row is buffer row 1";
  EXPECT_EQ(image.At(4, 6), RGB(50, 50, 50));
  EXPECT_EQ(image.At(1, 5), kWhite);
  EXPECT_EQ(image.At(2, 7), kWhite);
  EXPECT_EQ(image.At(5, 6), kWhite);
}

TEST(SetDIBitsToDevice, TopDownDibsCountFromTheTop) {
  Dib dib = RowNumberedDib(false);
  Canvas canvas(3, 6);
  const std::uint8_t* from_row_1 = dib.bits() + dib.row_bytes;
  EXPECT_EQ(SetDIBitsToDevice(canvas.dc(), 0, 0, 3, 6, 0, 0, 1, 3, from_row_1, dib.info(), DIB_RGB_COLORS),
            3);
  const winplat::RgbImage image = canvas.Image();
  for (int y = 0; y < 6; ++y)
    EXPECT_EQ(image.At(0, y), y >= 1 && y <= 3 ? RGB(10 * y, 10 * y, 10 * y) : kWhite) << y;
}

TEST(SetDIBitsToDevice, ClipsAtTheSurfaceEdge) {
  Dib dib = RowNumberedDib(true);
  Canvas canvas(4, 4);
  // Clipping does not lower the result: only 2 of the 6 rows fit on the surface, yet all 6 lines
  // count.
  EXPECT_EQ(SetDIBitsToDevice(canvas.dc(), 2, 2, 3, 6, 0, 0, 0, 6, dib.bits(), dib.info(), DIB_RGB_COLORS),
            6);
  const winplat::RgbImage image = canvas.Image();
  // The surface's last pixel lies one row below the picture's top at y = 2, so it shows row 1,
  // grey 10.
  EXPECT_EQ(image.At(3, 3), RGB(10, 10, 10));
  EXPECT_EQ(image.At(1, 1), kWhite);
  // Valid start lines are 0 to 5, so 6 is the first one past the end.
  EXPECT_EQ(SetDIBitsToDevice(canvas.dc(), 0, 0, 3, 6, 0, 0, 6, 1, dib.bits(), dib.info(), DIB_RGB_COLORS), 0)
      << "a start past the DIB sets nothing";
}

TEST(CreateDIBitmapAndBitBlt, TheViewsGreyPathShowsTheDibUnchanged) {
  // As the page view draws grey pages: a bottom-up 8-bit DIB made into a
  // device bitmap and copied with SRCCOPY at an offset.
  Dib dib = RowNumberedDib(true);
  Canvas window(6, 8);
  // The bitmap is made to match the window's DC, not a new memory DC, which starts out monochrome
  // and would lose the greys.
  HBITMAP bitmap =
      CreateDIBitmap(window.dc(), &dib.info()->bmiHeader, CBM_INIT, dib.bits(), dib.info(), DIB_RGB_COLORS);
  HDC memory = CreateCompatibleDC(window.dc());
  HGDIOBJ previous = SelectObject(memory, bitmap);
  ASSERT_TRUE(BitBlt(window.dc(), 2, 1, 3, 6, memory, 0, 0, SRCCOPY));
  // The bitmap has to leave the DC before it can be deleted; the window already has its own copy
  // of the pixels.
  SelectObject(memory, previous);
  DeleteDC(memory);
  DeleteObject(bitmap);
  const winplat::RgbImage image = window.Image();
  for (int y = 0; y < 6; ++y) EXPECT_EQ(image.At(3, y + 1), RGB(10 * y, 10 * y, 10 * y));
  EXPECT_EQ(image.At(1, 1), kWhite);
}

}  // namespace
