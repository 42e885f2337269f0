// The drawing objects a device context selects: bitmaps and brushes (fonts
// are in font.h), and the stock objects.
#pragma once

#include "object_table.h"
#include "raster.h"

namespace winplat::gdi {

class Bitmap : public GdiObject {
 public:
  DWORD Type() const override { return OBJ_BITMAP; }

  Raster raster;
  // A DIB section's bits are the caller's to read and write in place.
  bool dib_section = false;
  BITMAPINFOHEADER dib_header{};
};

class Brush : public GdiObject {
 public:
  DWORD Type() const override { return OBJ_BRUSH; }

  std::uint32_t xrgb = kWhite;
  bool hollow = false;
};

// The 1 by 1 monochrome bitmap a new memory DC holds.
std::shared_ptr<Bitmap> DefaultBitmap();
std::shared_ptr<Brush> DefaultBrush();

// A new bitmap object with an allocated raster, or null (last error set).
std::shared_ptr<Bitmap> NewBitmap(PixelFormat format, int width, int height, std::uint64_t row_bytes,
                                  bool bottom_up);

}  // namespace winplat::gdi
