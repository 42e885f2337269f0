// Drawing icons: their pixels come from the layer that keeps the resources;
// a pixel is drawn or, as an icon's mask says, left as it was.
#include <win/classic_look.h>
#include <windows.h>

#include <atomic>

namespace {

// Null until SetIconSource is called, and until then every icon read fails. It is atomic so that
// it can be set while another thread draws.
std::atomic<winplat::IconSource> icon_source{nullptr};

// Succeeds when the source delivers a positive size and enough pixels to cover it, so callers may
// index the whole image unchecked. The sizes are tested for sign before the casts, and the product
// is taken in size_t so that it cannot overflow int.
bool ReadIcon(HICON icon, winplat::IconImage* image) {
  winplat::IconSource source = icon_source.load();
  if (!icon || !source || !source(icon, image)) return false;
  return image->width > 0 && image->height > 0 &&
         image->pixels.size() >=
             static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height);
}

// Alpha is a yes-or-no mask, not a blend: 0x7F leaves the pixel alone, 0x80 draws it at full
// strength.
bool Opaque(std::uint32_t argb) {
  return (argb >> 24) >= 0x80;
}

// COLORREF keeps red in its low byte, the reverse of ARGB: 0xFF112233 becomes 0x00332211.
COLORREF ColourOf(std::uint32_t argb) {
  return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

// Weighted brightness in hundredths, compared with mid-grey: a grey of 127 gives 12700 and is
// dark, 128 gives 12800 and is not. Pure red (7650) is dark, pure green (15045) is not.
bool Dark(std::uint32_t argb) {
  const unsigned red = (argb >> 16) & 0xFF, green = (argb >> 8) & 0xFF, blue = argb & 0xFF;
  return red * 30 + green * 59 + blue * 11 < 128 * 100;
}

}  // namespace

namespace winplat {

void SetIconSource(IconSource source) {
  icon_source.store(source);
}

namespace look {

// The stride counts pixels, not bytes, and may exceed the width to draw part of a wider image. The
// disabled form keeps just the dark opaque pixels and embosses them in two system colours.
void DrawImage(HDC hdc, int x, int y, const std::uint32_t* pixels, int width, int height, int stride,
               bool disabled) {
  if (!pixels || width <= 0 || height <= 0 || stride < width) return;
  // One pass puts the pixels that `colour_of` gives a colour, shifted by
  // `shift`, each row as runs of one colour.
  auto pass = [&](int shift, auto colour_of) {
    for (int row = 0; row < height; ++row) {
      const std::uint32_t* line = pixels + static_cast<std::ptrdiff_t>(row) * stride;
      COLORREF colour = 0;
      for (int column = 0; column < width;) {
        if (!colour_of(line[column], &colour)) {
          ++column;
          continue;
        }
        // A run grows while the neighbours yield the same colour, so each run costs one Fill.
        // Colours A A B give the spans 0 to 2 and 2 to 3.
        int end = column + 1;
        COLORREF next = 0;
        while (end < width && colour_of(line[end], &next) && next == colour) ++end;
        const int top = y + row + shift;
        Fill(hdc, RECT{x + column + shift, top, x + end + shift, top + 1}, colour);
        column = end;
      }
    }
  };
  if (!disabled) {
    pass(0, [](std::uint32_t argb, COLORREF* colour) {
      *colour = ColourOf(argb);
      return Opaque(argb);
    });
    return;
  }
  // Highlight goes first, shifted by one pixel, so that the unshifted shadow pass covers it where
  // they overlap.
  for (int index : {COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW}) {
    const COLORREF emboss = Sys(index);
    pass(index == COLOR_BTNHIGHLIGHT ? 1 : 0, [emboss](std::uint32_t argb, COLORREF* colour) {
      *colour = emboss;
      return Opaque(argb) && Dark(argb);
    });
  }
}

bool DrawDisabledIcon(HDC hdc, int x, int y, HICON icon) {
  IconImage image;
  if (!ReadIcon(icon, &image)) return false;
  DrawImage(hdc, x, y, image.pixels.data(), image.width, image.height, image.width, true);
  return true;
}

// The image is read here for its size; the drawing call reads it again. An icon larger than the
// rectangle overhangs evenly: 32 pixels in 20 start at -6.
bool DrawIconCentred(HDC hdc, const RECT& rect, HICON icon, bool disabled) {
  IconImage image;
  if (!ReadIcon(icon, &image)) return false;
  const int x = rect.left + (rect.right - rect.left - image.width) / 2;
  const int y = rect.top + (rect.bottom - rect.top - image.height) / 2;
  return disabled ? DrawDisabledIcon(hdc, x, y, icon) : DrawIcon(hdc, x, y, icon) != FALSE;
}

}  // namespace look
}  // namespace winplat

// Scales by nearest pixel; a cx or cy of zero or less means the icon's own size. The step, brush
// and flags arguments are ignored.
extern "C" BOOL WINAPI DrawIconEx(HDC hdc, int x, int y, HICON icon, int cx, int cy, UINT, HBRUSH, UINT) {
  winplat::IconImage image;
  if (!ReadIcon(icon, &image)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  const int width = cx > 0 ? cx : image.width;
  const int height = cy > 0 ? cy : image.height;
  for (int row = 0; row < height; ++row) {
    const int from_row = static_cast<int>(static_cast<long long>(row) * image.height / height);
    for (int column = 0; column < width; ++column) {
      // Halving 32 columns to 16 maps column 5 to 10; doubling 16 to 32 maps it to 2. The result
      // stays below image.width because column is below width.
      const int from_column = static_cast<int>(static_cast<long long>(column) * image.width / width);
      const std::uint32_t argb = image.pixels[static_cast<std::size_t>(from_row) * image.width + from_column];
      if (Opaque(argb)) winplat::look::SetPixelColour(hdc, x + column, y + row, ColourOf(argb));
    }
  }
  return TRUE;
}

extern "C" BOOL WINAPI DrawIcon(HDC hdc, int x, int y, HICON icon) {
  return DrawIconEx(hdc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL);
}
