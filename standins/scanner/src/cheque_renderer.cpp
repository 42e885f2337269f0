/*
 * Draws one side of a made-up cheque as an RGB raster. renderCheque derives all positions from the
 * resolution, so the layout scales with it, and paints onto a Canvas whose shapes and letters all
 * end up in fill. Later painting covers earlier, so paper, border and security pattern come before
 * the text. Back sides return early with their own layout; fronts go on to number, date, payee,
 * amount and code line.
 */
#include "cheque_renderer.h"

#include <algorithm>
#include <cstdio>

#include "glyphs.h"

namespace kdx {

namespace {

struct Colour {
  std::uint8_t r, g, b;
};

constexpr Colour kInk{20, 20, 30};
constexpr Colour kBorderBlue{30, 60, 140};
constexpr Colour kTintLine{200, 215, 235};

class Canvas {
 public:
  Canvas(int width, int height, Colour paper) {
    raster_.width = width;
    raster_.height = height;
    raster_.channels = 3;
    raster_.samples.resize(static_cast<std::size_t>(width) * height * 3);
    fill(0, 0, width, height, paper);
  }

  // Clips the rectangle to the raster, so callers may pass positions partly or wholly outside: x0
  // = -5 with w = 8 paints columns 0 to 2. An empty or negative size paints nothing.
  void fill(int x0, int y0, int w, int h, Colour c) {
    const int x1 = std::min(raster_.width, x0 + w), y1 = std::min(raster_.height, y0 + h);
    for (int y = std::max(0, y0); y < y1; ++y) {
      for (int x = std::max(0, x0); x < x1; ++x) {
        std::uint8_t* p = raster_.row(y) + 3 * x;
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
      }
    }
  }

  void frame(int x, int y, int w, int h, int t, Colour c) {
    fill(x, y, w, t, c);
    fill(x, y + h - t, w, t, c);
    fill(x, y, t, h, c);
    fill(x + w - t, y, t, h, c);
  }

  // Returns the width drawn.
  int text(int x, int y, int scale, const std::string& s, Colour c) {
    for (std::size_t i = 0; i < s.size(); ++i) {
      const auto rows = glyphFor(s[i]);
      const int gx = x + static_cast<int>(i) * (kGlyphWidth + 1) * scale;
      for (int ry = 0; ry < kGlyphHeight; ++ry) {
        for (int rx = 0; rx < kGlyphWidth; ++rx) {
          // Bit 4 (0x10) of a glyph row is its leftmost column. Each set bit becomes a square of
          // scale by scale pixels.
          if (rows[ry] & (0x10 >> rx)) fill(gx + rx * scale, y + ry * scale, scale, scale, c);
        }
      }
    }
    // Includes the gap after the last letter, so text placed at x plus this width follows on with
    // normal spacing.
    return static_cast<int>(s.size()) * (kGlyphWidth + 1) * scale;
  }

  // Moves the raster out, so the canvas must not be drawn on afterwards.
  Raster take() { return std::move(raster_); }

 private:
  Raster raster_;
};

std::string format(const char* pattern, int a, int b = 0) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, pattern, a, b);
  return buffer;
}

}  // namespace

Raster renderCheque(int dpi, SheetImage image, int sheetNumber, const std::string& codeLine) {
  if (dpi <= 0) dpi = 200;
  const int width = std::max(16, kChequeWidthCentiInch * dpi / 100);
  const int height = std::max(16, kChequeHeightCentiInch * dpi / 100);
  // Whole-number division: 300 dpi gives 3 and 150 dpi gives 1; the minimum keeps text visible
  // below 100 dpi.
  const int unit = std::max(1, dpi / 100);  // one glyph pixel of small text
  const int margin = dpi / 10;

  // Each sheet gets its own paper tint, so colour pages differ between sheets.
  const Colour paper{static_cast<std::uint8_t>(235 + sheetNumber * 7 % 20), 242,
                     static_cast<std::uint8_t>(250 - sheetNumber * 3 % 15)};
  const bool back = image == SheetImage::Back || image == SheetImage::Back2;
  Canvas canvas(width, height, back ? Colour{248, 248, 244} : paper);
  canvas.frame(margin / 2, margin / 2, width - margin, height - margin, std::max(1, unit * 2), kBorderBlue);

  if (back) {
    for (int i = 0; i < 3; ++i) canvas.fill(margin, margin * (3 + 2 * i), width / 3, std::max(1, unit), kInk);
    canvas.text(margin, margin, unit * 2, "ENDORSE HERE", kInk);
    canvas.text(margin, margin * 10, unit * 2, "FOR DEPOSIT ONLY", kBorderBlue);
    canvas.text(width / 2, height - margin * 3, unit * 2, format("SHEET %04d BACK", sheetNumber), kInk);
    if (image == SheetImage::Back2)
      canvas.text(width / 2 - margin, margin * 4, unit * 2, "IMAGE 2", kBorderBlue);
    return canvas.take();
  }

  // Each x starts a diagonal that moves one pixel right per row. Starting at -height lets the
  // lines reach the lower left corner too; at 200 dpi they are 26 pixels apart.
  for (int x = -height; x < width; x += dpi / 8 + 1) {  // a light security pattern
    for (int y = margin; y < height - margin; ++y) {
      const int px = x + y;
      if (px > margin && px < width - margin) canvas.fill(px, y, 1, 1, kTintLine);
    }
  }
  canvas.text(margin, margin, unit * 3, "SCANDESK TEST BANK", kBorderBlue);
  // Reserves nine character cells for the eight of "NO. 0001", so the text ends just short of the
  // right margin. The date below does the same with sixteen cells for fifteen characters.
  canvas.text(width - margin - 9 * 6 * unit * 2, margin, unit * 2, format("NO. %04d", sheetNumber), kInk);
  canvas.text(width - margin - 16 * 6 * unit * 2, margin * 4, unit * 2,
              format("DATE 12/%02d/2026", 1 + sheetNumber % 28), kInk);
  const int payeeY = margin * 7;
  const int labelWidth = canvas.text(margin, payeeY, unit * 2, "PAY TO THE ORDER OF ", kInk);
  canvas.text(margin + labelWidth, payeeY, unit * 2, format("PAYEE %d", sheetNumber), kInk);
  canvas.fill(margin + labelWidth, payeeY + 9 * unit * 2, width / 2 - labelWidth, std::max(1, unit), kInk);
  const int boxX = width - margin - width / 5, boxY = payeeY - unit * 4;
  canvas.frame(boxX, boxY, width / 5, unit * 22, std::max(1, unit), kInk);
  // The amount follows from the sheet number: sheet 30 gives 100 + 1110 % 900 = 310 and 390 % 100
  // = 90, so "$310.90".
  canvas.text(boxX + unit * 4, payeeY, unit * 2,
              format("$%d.%02d", 100 + sheetNumber * 37 % 900, sheetNumber * 13 % 100), kInk);
  canvas.fill(width / 2, height - margin * 5, width / 2 - margin * 2, std::max(1, unit), kInk);
  if (image == SheetImage::Front2)
    canvas.text(width / 2 - margin, margin * 4, unit * 2, "IMAGE 2", kBorderBlue);
  if (!codeLine.empty()) canvas.text(margin * 2, height - margin * 2 - unit * 2, unit * 2, codeLine, kInk);
  return canvas.take();
}

}  // namespace kdx
