/*
 * Creates bitmaps and brushes, keeps the process's stock ones and fills rectangles with them. The
 * stock bitmap and brushes are built together on first use and registered, so GetStockObject can
 * return their handles while DefaultBitmap and DefaultBrush share the same objects. FillRect turns
 * its handles back into objects, works out the colour and paints the raster the context currently
 * targets.
 */
#include "dc.h"
#include "font.h"

#include <array>
#include <mutex>

namespace winplat::gdi {
namespace {

struct StockObjects {
  std::shared_ptr<Bitmap> bitmap;
  // Indexed directly by stock number, WHITE_BRUSH (0) to NULL_BRUSH (5).
  std::array<std::shared_ptr<Brush>, NULL_BRUSH + 1> brushes;
};

std::shared_ptr<Brush> MakeBrush(std::uint32_t xrgb, bool hollow) {
  auto brush = std::make_shared<Brush>();
  brush->xrgb = xrgb;
  brush->hollow = hollow;
  return brush;
}

StockObjects& Stock() {
  // A local static is initialised once even when several threads arrive together.
  static StockObjects* stock = [] {
    auto* s = new StockObjects;  // lives as long as the process
    auto bitmap = std::make_shared<Bitmap>();
    Allocate(bitmap->raster, PixelFormat::Mono, 1, 1, DeviceRowBytes(1, 1), false);
    // Set before Register, which reads the flag to choose a permanent handle over a removable one.
    bitmap->stock = true;
    Register(bitmap);
    s->bitmap = bitmap;
    // In stock index order from white to black. The last entry belongs to the hollow brush, whose
    // colour FillRect does not use.
    const std::uint32_t greys[] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0x000000, 0x000000};
    for (int i = WHITE_BRUSH; i <= NULL_BRUSH; ++i) {
      auto brush = MakeBrush(greys[i], i == NULL_BRUSH);
      brush->stock = true;
      Register(brush);
      s->brushes[static_cast<std::size_t>(i)] = brush;
    }
    return s;
  }();
  return *stock;
}

}  // namespace

std::shared_ptr<Bitmap> DefaultBitmap() {
  return Stock().bitmap;
}
std::shared_ptr<Brush> DefaultBrush() {
  return Stock().brushes[WHITE_BRUSH];
}

std::shared_ptr<Bitmap> NewBitmap(PixelFormat format, int width, int height, std::uint64_t row_bytes,
                                  bool bottom_up) {
  auto bitmap = std::make_shared<Bitmap>();
  // The bitmap comes back without a handle; a caller that needs one has to register it.
  if (!Allocate(bitmap->raster, format, width, height, row_bytes, bottom_up)) return nullptr;
  return bitmap;
}

}  // namespace winplat::gdi

using winplat::gdi::Brush;
using winplat::gdi::DeviceContext;

extern "C" {

HGDIOBJ WINAPI GetStockObject(int index) {
  if (index >= WHITE_BRUSH && index <= NULL_BRUSH)
    return winplat::gdi::Stock().brushes[static_cast<std::size_t>(index)]->handle;
  if (index == SYSTEM_FONT || index == DEFAULT_GUI_FONT) return winplat::gdi::StockFont(index)->handle;
  SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

HBRUSH WINAPI CreateSolidBrush(COLORREF colour) {
  // The mask drops the top byte of the COLORREF, which carries no colour channel.
  auto brush = winplat::gdi::MakeBrush(winplat::gdi::XrgbFromColorref(colour & 0xFFFFFFu), false);
  return static_cast<HBRUSH>(winplat::gdi::Register(std::move(brush)));
}

// Fixed system colours of a classic desktop scheme; the page windows'
// workspace behind a page is a mid grey.
DWORD WINAPI GetSysColor(int index) {
  switch (index) {
    case COLOR_SCROLLBAR:
      return RGB(192, 192, 192);
    case COLOR_BACKGROUND:
      return RGB(0, 128, 128);
    case COLOR_ACTIVECAPTION:
      return RGB(0, 0, 128);
    case COLOR_INACTIVECAPTION:
      return RGB(128, 128, 128);
    case COLOR_MENU:
      return RGB(192, 192, 192);
    case COLOR_WINDOW:
      return RGB(255, 255, 255);
    case COLOR_WINDOWFRAME:
      return RGB(0, 0, 0);
    case COLOR_MENUTEXT:
      return RGB(0, 0, 0);
    case COLOR_WINDOWTEXT:
      return RGB(0, 0, 0);
    case COLOR_CAPTIONTEXT:
      return RGB(255, 255, 255);
    case COLOR_ACTIVEBORDER:
      return RGB(192, 192, 192);
    case COLOR_INACTIVEBORDER:
      return RGB(192, 192, 192);
    case COLOR_APPWORKSPACE:
      return RGB(128, 128, 128);
    case COLOR_HIGHLIGHT:
      return RGB(0, 0, 128);
    case COLOR_HIGHLIGHTTEXT:
      return RGB(255, 255, 255);
    case COLOR_BTNFACE:
      return RGB(192, 192, 192);
    case COLOR_BTNSHADOW:
      return RGB(128, 128, 128);
    case COLOR_GRAYTEXT:
      return RGB(128, 128, 128);
    case COLOR_BTNTEXT:
      return RGB(0, 0, 0);
    case COLOR_INACTIVECAPTIONTEXT:
      return RGB(192, 192, 192);
    case COLOR_BTNHIGHLIGHT:
      return RGB(255, 255, 255);
    case COLOR_3DDKSHADOW:
      return RGB(0, 0, 0);
    case COLOR_3DLIGHT:
      return RGB(223, 223, 223);
    case COLOR_INFOTEXT:
      return RGB(0, 0, 0);
    case COLOR_INFOBK:
      return RGB(255, 255, 225);
    default:
      // An unknown index gives 0, which a caller cannot tell from black.
      return 0;
  }
}

int WINAPI FillRect(HDC hdc, const RECT* rect, HBRUSH brush_handle) {
  auto dc = winplat::gdi::LookupDC(hdc);
  if (!dc || !rect) return 0;
  auto brush = winplat::gdi::LookupAs<Brush>(brush_handle);
  // A system colour index plus one stands for that colour's brush, as in
  // window classes' backgrounds.
  const auto index = reinterpret_cast<std::uintptr_t>(brush_handle);
  // A registered brush wins over this reading. COLOR_WINDOW + 1 is 6, so GetSysColor(5) supplies
  // white; the temporary brush gets no handle and goes when the function returns.
  if (!brush && index >= 1 && index <= COLOR_BTNTEXT + 1)
    brush = winplat::gdi::MakeBrush(winplat::gdi::XrgbFromColorref(GetSysColor(static_cast<int>(index - 1))),
                                    false);
  if (!brush) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  // A hollow brush succeeds without painting, and returns before Target is asked to prepare a
  // printer page.
  if (brush->hollow) return 1;
  // The brush's colour decides what content a printer page must be able to hold. With no raster to
  // draw on, the call still reports success. At origin x = 5, a rectangle from 10 to 20 fills
  // columns 15 to 24.
  if (winplat::gdi::Raster* target = dc->Target(winplat::gdi::ContentOfColour(brush->xrgb))) {
    // The rectangle's right and bottom edges are outside it.
    winplat::gdi::Fill(*target, rect->left + dc->origin.x, rect->top + dc->origin.y,
                       rect->right + dc->origin.x, rect->bottom + dc->origin.y, brush->xrgb);
  }
  return 1;
}

}  // extern "C"
