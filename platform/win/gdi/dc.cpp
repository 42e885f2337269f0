/*
 * Holds the state behind each HDC and implements the Win32 calls that create, query, select into
 * and delete device contexts and objects. Calls on an HDC go through LookupDC, whose shared
 * pointer keeps the context alive for the length of the call. Selected objects are swapped through
 * Reselect, and an object's selections count decides whether it may be selected elsewhere or
 * deleted. Drawing code asks Target for the raster to draw on, which depends on the kind of
 * context. Printer contexts hand their page raster, capabilities and abandonment to the print job.
 */
#include "dc.h"

#include "font.h"
#include "print_job.h"
#include "surface_impl.h"

namespace winplat::gdi {

// Brush and font are set for every kind, so SelectObject and GetCurrentObject read their handles
// without a null check. A bitmap is given to memory DCs alone; for the other kinds it stays null.
DeviceContext::DeviceContext(Kind k) : kind(k) {
  Reselect(brush, DefaultBrush());
  Reselect(font, DefaultFont());
  if (kind == Kind::Memory) Reselect(bitmap, DefaultBitmap());
}

// Letting go through Reselect, as selecting does, rather than just dropping the pointers, lets
// objects that were selected here be deleted afterwards.
DeviceContext::~DeviceContext() {
  Reselect(bitmap, std::shared_ptr<Bitmap>());
  Reselect(brush, std::shared_ptr<Brush>());
  Reselect(font, std::shared_ptr<Font>());
}

// Null means there is nothing to draw on, and callers have to expect it. `content` matters to
// printer DCs alone.
Raster* DeviceContext::Target(PageContent content) {
  switch (kind) {
    case Kind::Memory:
      return bitmap ? &bitmap->raster : nullptr;
    case Kind::Surface: {
      // A window without client area draws nowhere.
      Raster* raster = surface ? &surface->impl().raster : nullptr;
      return raster && raster->width > 0 && raster->height > 0 ? raster : nullptr;
    }
    case Kind::Screen:
      return nullptr;
    case Kind::Printer:
      return printer ? printer->PageRaster(content) : nullptr;
  }
  return nullptr;
}

// True for screen, window and printer DCs, and for a memory DC once it holds a bitmap that is not
// monochrome.
bool DeviceContext::MakesColourBitmaps() {
  // A memory DC makes bitmaps like the one it holds: a new one, holding the
  // default monochrome bitmap, makes monochrome ones.
  return !(kind == Kind::Memory && bitmap && bitmap->raster.IsMono());
}

std::shared_ptr<DeviceContext> LookupDC(HDC hdc) {
  auto dc = LookupAs<DeviceContext>(hdc);
  if (!dc) SetLastError(ERROR_INVALID_HANDLE);
  return dc;
}

HDC RegisterDC(std::shared_ptr<DeviceContext> dc) {
  return static_cast<HDC>(Register(std::move(dc)));
}

}  // namespace winplat::gdi

using winplat::gdi::Bitmap;
using winplat::gdi::Brush;
using winplat::gdi::DeviceContext;
using winplat::gdi::Font;
using winplat::gdi::LookupDC;

namespace {

// Sets one of a DC's modes; the previous mode, or 0 for a bad DC or mode.
int SetMode(HDC hdc, int DeviceContext::*mode, int value, bool valid) {
  // The mode is passed as a pointer to member, so one function serves every int mode. The handle
  // is checked before the value, and a rejected value leaves the DC unchanged.
  auto dc = LookupDC(hdc);
  if (!dc) return 0;
  if (!valid) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const int previous = (*dc).*mode;
  (*dc).*mode = value;
  // The modes accepted by the callers below are all nonzero, so 0 is unambiguous as the failure
  // result.
  return previous;
}

// Colours are stored as XRGB and converted at the API's edge, since a COLORREF has red in its low
// byte: pure red is 0x0000FF there and 0xFF0000 in the DC.
COLORREF GetColour(HDC hdc, std::uint32_t DeviceContext::*colour) {
  auto dc = LookupDC(hdc);
  return dc ? winplat::gdi::ColorrefFromXrgb((*dc).*colour) : CLR_INVALID;
}

// Sets one of a DC's colours; the previous colour, or CLR_INVALID.
COLORREF SetColour(HDC hdc, std::uint32_t DeviceContext::*colour, COLORREF value) {
  auto dc = LookupDC(hdc);
  if (!dc) return CLR_INVALID;
  // The mask below drops the top byte, so 0x02FFFFFF is stored as plain white and a previous
  // colour cannot be mistaken for CLR_INVALID.
  const COLORREF previous = winplat::gdi::ColorrefFromXrgb((*dc).*colour);
  (*dc).*colour = winplat::gdi::XrgbFromColorref(value & 0xFFFFFFu);
  return previous;
}

}  // namespace

extern "C" {

HDC WINAPI CreateCompatibleDC(HDC hdc) {
  // Null is allowed and skips the check. The given DC is only validated; none of its state is
  // copied to the new one.
  if (hdc && !LookupDC(hdc)) return nullptr;
  return winplat::gdi::RegisterDC(std::make_shared<DeviceContext>(DeviceContext::Kind::Memory));
}

BOOL WINAPI DeleteDC(HDC hdc) {
  auto dc = LookupDC(hdc);
  if (!dc) return FALSE;
  // An unfinished print job is abandoned while the DC is still registered; the local pointer keeps
  // the DC alive past Unregister.
  if (dc->kind == DeviceContext::Kind::Printer && dc->printer) dc->printer->Abandon();
  winplat::gdi::Unregister(hdc);
  return TRUE;
}

HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ handle) {
  auto dc = LookupDC(hdc);
  if (!dc) return nullptr;
  auto object = winplat::gdi::Lookup(handle);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // Two cases pass although the bitmap is already selected: a stock bitmap, which many DCs share,
  // and one selected again into the DC that holds it.
  if (auto bitmap = std::dynamic_pointer_cast<Bitmap>(object)) {
    // Only a memory DC holds a bitmap, and a bitmap is in one DC at a time.
    if (dc->kind != DeviceContext::Kind::Memory ||
        (!bitmap->stock && bitmap->selections > 0 && bitmap != dc->bitmap)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    // Taken before the swap, since the caller needs this handle to restore the old object. The
    // constructor gave every memory DC a bitmap, so there is one to read.
    HGDIOBJ previous = dc->bitmap->handle;
    winplat::gdi::Reselect(dc->bitmap, std::move(bitmap));
    return previous;
  }
  if (auto brush = std::dynamic_pointer_cast<Brush>(object)) {
    HGDIOBJ previous = dc->brush->handle;
    winplat::gdi::Reselect(dc->brush, std::move(brush));
    return previous;
  }
  if (auto font = std::dynamic_pointer_cast<Font>(object)) {
    HGDIOBJ previous = dc->font->handle;
    winplat::gdi::Reselect(dc->font, std::move(font));
    return previous;
  }
  // Reached by valid handles of other types, such as that of a DC.
  SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type) {
  auto dc = LookupDC(hdc);
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_BITMAP:
      // Null for DCs that hold no bitmap, without setting an error.
      return dc->bitmap ? dc->bitmap->handle : nullptr;
    case OBJ_BRUSH:
      return dc->brush->handle;
    case OBJ_FONT:
      return dc->font->handle;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
  }
}

BOOL WINAPI DeleteObject(HGDIOBJ handle) {
  auto object = winplat::gdi::Lookup(handle);
  // A DC's handle is in the same table but must go through DeleteDC, which also abandons its print
  // job.
  if (!object || dynamic_cast<DeviceContext*>(object.get())) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Stock objects are shared, so deleting one reports success and leaves it in place.
  if (object->stock) return TRUE;
  // Deleting what a DC still holds would leave the DC drawing on a dead
  // object; it is refused, as Windows refuses it for bitmaps.
  if (object->selections > 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return winplat::gdi::Unregister(handle) ? TRUE : FALSE;
}

DWORD WINAPI GetObjectType(HGDIOBJ handle) {
  auto object = winplat::gdi::Lookup(handle);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return object->Type();
}

BOOL WINAPI SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT previous) {
  auto dc = LookupDC(hdc);
  if (!dc) return FALSE;
  // The old origin is stored before it is overwritten; a caller that does not need it passes null.
  if (previous) *previous = dc->origin;
  dc->origin = POINT{x, y};
  return TRUE;
}

BOOL WINAPI GetViewportOrgEx(HDC hdc, LPPOINT origin) {
  auto dc = LookupDC(hdc);
  if (!dc || !origin) return FALSE;
  *origin = dc->origin;
  return TRUE;
}

COLORREF WINAPI SetTextColor(HDC hdc, COLORREF colour) {
  return SetColour(hdc, &DeviceContext::text_colour, colour);
}

COLORREF WINAPI GetTextColor(HDC hdc) {
  return GetColour(hdc, &DeviceContext::text_colour);
}

COLORREF WINAPI SetBkColor(HDC hdc, COLORREF colour) {
  return SetColour(hdc, &DeviceContext::background, colour);
}

COLORREF WINAPI GetBkColor(HDC hdc) {
  return GetColour(hdc, &DeviceContext::background);
}

int WINAPI SetBkMode(HDC hdc, int mode) {
  return SetMode(hdc, &DeviceContext::background_mode, mode, mode == TRANSPARENT || mode == OPAQUE);
}

int WINAPI GetBkMode(HDC hdc) {
  auto dc = LookupDC(hdc);
  return dc ? dc->background_mode : 0;
}

int WINAPI SetStretchBltMode(HDC hdc, int mode) {
  // The four Win32 stretch modes are consecutive, 1 to 4, so a range check covers them.
  return SetMode(hdc, &DeviceContext::stretch_mode, mode, mode >= BLACKONWHITE && mode <= HALFTONE);
}

int WINAPI GetStretchBltMode(HDC hdc) {
  auto dc = LookupDC(hdc);
  return dc ? dc->stretch_mode : 0;
}

int WINAPI GetDeviceCaps(HDC hdc, int index) {
  auto dc = LookupDC(hdc);
  if (!dc) return 0;
  // A printer DC with a job object answers every index itself; the values below describe the
  // screen and also serve memory DCs.
  if (dc->kind == DeviceContext::Kind::Printer && dc->printer) return dc->printer->DeviceCaps(index);
  using winplat::gdi::kScreenDpi;
  using winplat::gdi::kScreenHeight;
  using winplat::gdi::kScreenWidth;
  const bool mono = !dc->MakesColourBitmaps();
  switch (index) {
    case TECHNOLOGY:
      return DT_RASDISPLAY;
    case HORZRES:
      return kScreenWidth;
    case VERTRES:
      return kScreenHeight;
    case HORZSIZE:
      // An inch is 25.4 mm, written as 254 / 10 to stay in integers: 1920 pixels at 96 dpi would
      // give 487680 / 960 = 508 mm.
      return kScreenWidth * 254 / (kScreenDpi * 10);
    case VERTSIZE:
      return kScreenHeight * 254 / (kScreenDpi * 10);
    case BITSPIXEL:
      return mono ? 1 : 32;
    case PLANES:
      return 1;
    case NUMCOLORS:
      // Win32 reports -1 for devices with more than 8 bits per pixel.
      return mono ? 2 : -1;
    case LOGPIXELSX:
    case LOGPIXELSY:
      return kScreenDpi;
    default:
      return 0;  // printer-only capabilities
  }
}

}  // extern "C"
