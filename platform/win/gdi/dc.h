// Device contexts: what they draw on and the drawing state they carry.
#pragma once

#include "objects.h"

#include <win/gdi_surface.h>

namespace winplat::gdi {

class Font;
class PrintJob;

class DeviceContext : public GdiObject {
 public:
  enum class Kind { Memory, Surface, Screen, Printer };

  explicit DeviceContext(Kind kind);
  ~DeviceContext() override;
  DWORD Type() const override { return kind == Kind::Memory ? OBJ_MEMDC : OBJ_DC; }

  // The raster drawing goes to now, or null when it goes nowhere (the
  // screen's context, a printer between pages). A printer's page is made
  // to hold `content` first; reading it asks for the least.
  Raster* Target(PageContent content = PageContent::Colour);
  // Whether bitmaps compatible with this context are colour bitmaps.
  bool MakesColourBitmaps();

  Kind kind;
  POINT origin{0, 0};
  std::uint32_t text_colour = kBlack;
  std::uint32_t background = kWhite;
  int background_mode = OPAQUE;
  int stretch_mode = BLACKONWHITE;

  std::shared_ptr<Bitmap> bitmap;  // memory DCs
  std::shared_ptr<Brush> brush;
  std::shared_ptr<Font> font;
  std::shared_ptr<winplat::Surface> surface;  // window DCs
  std::shared_ptr<PrintJob> printer;          // printer DCs
  HWND window = nullptr;                      // the window GetDC or BeginPaint gave it for
  bool painting = false;                      // BeginPaint's: EndPaint releases it
};

// Puts an object in a DC's slot, keeping the objects' selection counts.
template <class T>
void Reselect(std::shared_ptr<T>& slot, std::shared_ptr<T> object) {
  if (object) ++object->selections;
  if (slot) --slot->selections;
  slot = std::move(object);
}

// The live DC behind a handle; null with ERROR_INVALID_HANDLE otherwise.
std::shared_ptr<DeviceContext> LookupDC(HDC hdc);

// Registers a new DC and returns its handle.
HDC RegisterDC(std::shared_ptr<DeviceContext> dc);

// The display the screen's context reports.
constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;
constexpr int kScreenDpi = 96;

}  // namespace winplat::gdi
