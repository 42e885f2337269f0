// Bands drawn on a printer page (kept in the format of what is drawn, and
// drawn row by row in it) come out as the same bands drawn on a colour
// bitmap, pixel for pixel, at every scale, mode and source the print code
// and its callers use.
#include "gdi_test_util.h"

#include <win/printers.h>

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;
using gdi_test::Canvas;
using gdi_test::Dib;
using gdi_test::MakeDib;

constexpr int kArea = 160;  // the part of the page compared

enum class Source { BlackWhite, WhiteBlack, AllWhite, RepeatedRows, Grey, Colour };

const char* Name(Source s) {
  switch (s) {
    case Source::BlackWhite:
      return "1-bit";
    case Source::WhiteBlack:
      return "1-bit inverted table";
    case Source::AllWhite:
      return "1-bit white table";
    case Source::RepeatedRows:
      return "1-bit repeated rows";
    case Source::Grey:
      return "8-bit grey";
    case Source::Colour:
      return "24-bit";
  }
  return "?";
}

// A source of random pixels, with thin lines so that merging shows.
Dib MakeSource(Source kind, int width, int height, unsigned seed) {
  std::mt19937 random(seed);
  Dib dib;
  switch (kind) {
    case Source::BlackWhite:
    case Source::RepeatedRows:
      dib = MakeDib(width, height, 1, gdi_test::BlackWhite());
      break;
    case Source::WhiteBlack:
      dib = MakeDib(width, height, 1, {RGBQUAD{255, 255, 255, 0}, RGBQUAD{0, 0, 0, 0}});
      break;
    case Source::AllWhite:
      dib = MakeDib(width, height, 1, {RGBQUAD{255, 255, 255, 0}, RGBQUAD{255, 255, 255, 0}});
      break;
    case Source::Grey:
      dib = MakeDib(width, height, 8, gdi_test::GreyRamp());
      break;
    case Source::Colour:
      dib = MakeDib(width, height, 24);
      break;
  }
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = dib.Row(y);
    if (kind == Source::RepeatedRows && y % 3 != 0) {
      // Rows in threes, the last of some differing from the one above in
      // its first or last pixel only.
      std::memcpy(row, dib.Row(y - 1), dib.row_bytes);
      if (y % 3 == 2 && y % 4 != 0) {
        const int x = y % 4 == 1 ? 0 : width - 1;
        gdi_test::SetBit(row, x, !((row[x >> 3] >> (7 - (x & 7))) & 1));
      }
      continue;
    }
    for (std::size_t b = 0; b < dib.row_bytes; ++b) row[b] = static_cast<std::uint8_t>(random());
    if (kind == Source::Grey || kind == Source::Colour) continue;
    for (int x = 0; x < width; ++x) {
      if (y % 7 == 3) gdi_test::SetBit(row, x, true);   // a white line
      if (x % 9 == 4) gdi_test::SetBit(row, x, false);  // a black one
    }
  }
  return dib;
}

struct Case {
  Source source;
  int sw, sh, dw, dh;  // source and destination sizes
  int x, y;            // where the band lands
  int mode;
  DWORD rop;
  bool set_bits;  // SetDIBitsToDevice instead of StretchDIBits
};

// Draws the case's band over a black bar that crosses it, so that what the
// band leaves of the page shows too.
void Draw(HDC dc, const Case& c, Dib& band) {
  Dib bar = MakeDib(1, 1, 1, gdi_test::BlackWhite());
  SetStretchBltMode(dc, BLACKONWHITE);
  ASSERT_EQ(StretchDIBits(dc, 0, 40, kArea, 9, 0, 0, 1, 1, bar.bits(), bar.info(), DIB_RGB_COLORS, SRCCOPY),
            1);
  SetStretchBltMode(dc, c.mode);
  if (c.set_bits) {
    ASSERT_EQ(SetDIBitsToDevice(dc, c.x, c.y, static_cast<DWORD>(c.sw), static_cast<DWORD>(c.sh), 0, 0, 0,
                                static_cast<UINT>(c.sh), band.bits(), band.info(), DIB_RGB_COLORS),
              c.sh);
  } else {
    ASSERT_EQ(StretchDIBits(dc, c.x, c.y, c.dw, c.dh, 0, 0, c.sw, c.sh, band.bits(), band.info(),
                            DIB_RGB_COLORS, c.rop),
              c.sh);
  }
}

class PagePixels : public testing::Test {
 protected:
  void SetUp() override {
    spool_ = fs::path(SCANDESK_BINARY_DIR) / "test-spool" / ("page-pixels-" + std::to_string(::getpid()));
    winplat::SetSpoolFolder(spool_.string());
    winplat::PrinterConfig printer;
    printer.name = "Page Pixels";
    printer.dpi_x = printer.dpi_y = 50;  // Letter: 425 x 550
    winplat::SetPrinters({printer});
    DEVMODEA settings{};
    winplat::FillDevMode(printer, &settings);
    dc_ = CreateDCA(nullptr, printer.name.c_str(), nullptr, &settings);
    ASSERT_NE(dc_, nullptr);
    DOCINFOA doc{sizeof(DOCINFOA), "pixels", nullptr, nullptr, 0};
    ASSERT_GT(StartDocA(dc_, &doc), 0);
  }
  void TearDown() override {
    AbortDoc(dc_);
    DeleteDC(dc_);
    winplat::SetSpoolFolder("");
    fs::remove_all(spool_);
  }

  HDC dc_ = nullptr;
  fs::path spool_;
};

TEST_F(PagePixels, EveryBandComesOutAsOnAColourBitmap) {
  std::vector<Case> cases;
  const Source sources[] = {Source::BlackWhite,   Source::WhiteBlack, Source::AllWhite,
                            Source::RepeatedRows, Source::Grey,       Source::Colour};
  struct Scale {
    int sw, sh, dw, dh;
  } scales[] = {
      {37, 23, 37, 23},   // pixel for pixel
      {31, 20, 62, 40},   // twice
      {31, 20, 60, 39},   // a little under twice: fit to paper
      {40, 30, 60, 45},   // three halves
      {23, 17, 115, 51},  // five times across, three down
      {64, 40, 32, 20},   // half
      {70, 50, 49, 36},   // seven tenths
      {50, 30, 75, 21},   // wider and shorter
  };
  for (Source s : sources) {
    for (const Scale& k : scales) {
      for (int mode : {BLACKONWHITE, WHITEONBLACK, COLORONCOLOR}) {
        cases.push_back({s, k.sw, k.sh, k.dw, k.dh, 13, 21, mode, SRCCOPY, false});
        cases.push_back({s, k.sw, k.sh, k.dw, k.dh, 0, 5, mode, NOTSRCCOPY, false});
      }
    }
    // Bands at the page's edges: clipped at the left and top, and pixel for
    // pixel from odd columns.
    cases.push_back({s, 31, 20, 62, 40, -9, -5, BLACKONWHITE, SRCCOPY, false});
    cases.push_back({s, 37, 23, 37, 23, 3, 7, BLACKONWHITE, SRCCOPY, true});
    cases.push_back({s, 37, 23, 37, 23, -5, 0, BLACKONWHITE, SRCCOPY, true});
  }
  unsigned seed = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(Name(c.source)) + " " + std::to_string(c.sw) + "x" + std::to_string(c.sh) +
                 " to " + std::to_string(c.dw) + "x" + std::to_string(c.dh) + " at " + std::to_string(c.x) +
                 "," + std::to_string(c.y) + " mode " + std::to_string(c.mode) +
                 (c.rop == SRCCOPY ? "" : " inverted") + (c.set_bits ? " SetDIBitsToDevice" : ""));
    Dib band = MakeSource(c.source, c.sw, c.sh, seed++);
    Canvas reference(kArea, kArea);
    Draw(reference.dc(), c, band);
    ASSERT_GT(StartPage(dc_), 0);
    Draw(dc_, c, band);
    winplat::RgbImage page;
    ASSERT_TRUE(winplat::SnapshotDC(dc_, &page));
    ASSERT_GT(EndPage(dc_), 0);
    const winplat::RgbImage want = reference.Image();
    int wrong = 0, first_x = -1, first_y = -1;
    for (int y = 0; y < kArea; ++y) {
      for (int x = 0; x < kArea; ++x) {
        if (page.At(x, y) == want.At(x, y)) continue;
        if (wrong++ == 0) first_x = x, first_y = y;
      }
    }
    EXPECT_EQ(wrong, 0) << "first at " << first_x << "," << first_y;
  }
}

}  // namespace
