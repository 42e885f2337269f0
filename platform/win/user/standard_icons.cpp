// The standard icons: drawn from circles and strokes, and as the pixels of
// a loaded icon made by drawing them.
#include "standard_icons.h"

#include <win/classic_look.h>
#include <win/dialogs.h>
#include <win/gdi.h>
#include <win/gdi_surface.h>

#include <array>
#include <cstdint>

namespace winplat::user {

// The four icons, drawn from circles and strokes so they look the same on
// every machine.
void DrawStandardIcon(HDC hdc, int x0, int y0, UINT kind) {
  using namespace look;
  const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255);
  auto disc = [&](int cx2, int cy2, int r2, COLORREF colour) {
    // Centre and radius in half pixels.
    for (int y = 0; y < kStandardIconSize; ++y) {
      for (int x = 0; x < kStandardIconSize; ++x) {
        const int dx = 2 * x + 1 - cx2, dy = 2 * y + 1 - cy2;
        if (dx * dx + dy * dy <= r2 * r2) SetPixelColour(hdc, x0 + x, y0 + y, colour);
      }
    }
  };
  if (kind == MB_ICONEXCLAMATION) {
    // A yellow triangle with a black edge and an exclamation mark.
    for (int y = 2; y < 30; ++y) {
      const int half = (y - 2) / 2 + 1;
      for (int x = 16 - half; x < 16 + half; ++x) {
        const bool edge = y == 29 || x == 16 - half || x == 15 + half;
        SetPixelColour(hdc, x0 + x, y0 + y, edge ? black : RGB(255, 255, 0));
      }
    }
    Fill(hdc, RECT{x0 + 15, y0 + 10, x0 + 17, y0 + 22}, black);
    Fill(hdc, RECT{x0 + 15, y0 + 24, x0 + 17, y0 + 26}, black);
    return;
  }
  if (kind == MB_ICONHAND) {
    disc(32, 32, 29, black);
    disc(32, 32, 27, RGB(255, 0, 0));
    for (int i = 0; i < 12; ++i) {
      for (int w = 0; w < 2; ++w) {
        SetPixelColour(hdc, x0 + 10 + i + w, y0 + 10 + i, white);
        SetPixelColour(hdc, x0 + 21 - i + w, y0 + 10 + i, white);
      }
    }
    return;
  }
  if (kind == MB_ICONASTERISK || kind == MB_ICONQUESTION) {
    disc(32, 32, 29, black);
    disc(32, 32, 27, white);
    const COLORREF blue = RGB(0, 0, 255);
    if (kind == MB_ICONASTERISK) {
      Fill(hdc, RECT{x0 + 14, y0 + 7, x0 + 18, y0 + 11}, blue);
      Fill(hdc, RECT{x0 + 14, y0 + 13, x0 + 18, y0 + 25}, blue);
      Fill(hdc, RECT{x0 + 12, y0 + 13, x0 + 14, y0 + 15}, blue);
      Fill(hdc, RECT{x0 + 12, y0 + 23, x0 + 20, y0 + 25}, blue);
    } else {
      static const char* const kMark[] = {" xxxxxx ", "xxx  xxx", "xx    xx", "      xx",
                                          "     xxx", "    xxx ", "   xxx  ", "   xx   ",
                                          "   xx   ", "        ", "   xx   ", "   xx   "};
      DrawPattern(hdc, x0 + 12, y0 + 9, kMark, 12, [&](char) { return blue; });
    }
  }
}

namespace {

// The picture of a kind as icon pixels: drawn once on black and once on
// white, a pixel that came out the same both times is the icon's, any other
// is its mask.
winres::Icon MakeIcon(UINT kind) {
  RgbImage on[2];
  const COLORREF backgrounds[2] = {RGB(0, 0, 0), RGB(255, 255, 255)};
  for (int i = 0; i < 2; ++i) {
    auto surface = Surface::Create(kStandardIconSize, kStandardIconSize);
    HDC hdc = surface ? CreateSurfaceDC(surface) : nullptr;
    if (!hdc) return {};
    look::Fill(hdc, RECT{0, 0, kStandardIconSize, kStandardIconSize}, backgrounds[i]);
    DrawStandardIcon(hdc, 0, 0, kind);
    DeleteDC(hdc);
    on[i] = surface->Snapshot();
  }
  winres::Icon icon;
  icon.width = kStandardIconSize;
  icon.height = kStandardIconSize;
  icon.pixels.resize(static_cast<std::size_t>(kStandardIconSize) * kStandardIconSize);
  for (std::size_t i = 0; i < icon.pixels.size(); ++i) {
    const COLORREF colour = on[0].pixels[i];
    if (colour != on[1].pixels[i]) continue;
    icon.pixels[i] = 0xFF000000u | (static_cast<std::uint32_t>(GetRValue(colour)) << 16) |
                     (static_cast<std::uint32_t>(GetGValue(colour)) << 8) | GetBValue(colour);
  }
  return icon;
}

}  // namespace

const winres::Icon* StandardIcon(UINT id) {
  // IDI_HAND (IDI_ERROR), IDI_QUESTION, IDI_EXCLAMATION (IDI_WARNING) and
  // IDI_ASTERISK (IDI_INFORMATION), in the order of their ids.
  constexpr UINT kFirst = 32513;
  static const std::array<winres::Icon, 4> icons = {MakeIcon(MB_ICONHAND), MakeIcon(MB_ICONQUESTION),
                                                    MakeIcon(MB_ICONEXCLAMATION), MakeIcon(MB_ICONASTERISK)};
  if (id < kFirst || id >= kFirst + icons.size()) return nullptr;
  return &icons[id - kFirst];
}

}  // namespace winplat::user
