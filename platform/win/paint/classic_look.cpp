/*
 * Paints the classic raised and sunken look of controls straight into the raster behind a device
 * context. Fill shifts a rectangle by the context's origin, and lines, bevels, edges and whole
 * control faces are built up from it. Text is first broken into lines by the layout helpers and
 * then drawn line by line, with an underline below the mnemonic character. Rectangles are
 * half-open: right and bottom lie just outside. The edge and button functions return the area left
 * for content, which callers use to place what comes next.
 */
#include <win/classic_look.h>

#include "../gdi/dc.h"
#include "../gdi/font.h"
#include "../gdi/raster.h"
#include "line_breaks.h"
#include "text_layout.h"

#include <algorithm>
#include <vector>

namespace winplat::look {
namespace {

// Gives null for an unknown handle and leaves the origin untouched then, so callers must check the
// result before drawing.
gdi::Raster* TargetOf(HDC hdc, POINT* origin) {
  auto dc = gdi::LookupDC(hdc);
  if (!dc) return nullptr;
  *origin = dc->origin;
  return dc->Target();
}

HFONT MakeUiFont(int weight) {
  // A negative height asks for the character height, 11 pixels, and not for the cell height, which
  // also holds internal leading.
  return ::CreateFontA(-11, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0,
                       NONANTIALIASED_QUALITY, FF_SWISS, "DejaVu Sans");
}

// Measured with whatever font is selected in the context, so select the font before measuring or
// drawing.
int LineHeight(HDC hdc) {
  SIZE size{};
  ::GetTextExtentPoint32A(hdc, "Ag", 2, &size);
  return size.cy;
}

void DrawLine(HDC hdc, const TextLine& line, int x, int y, COLORREF colour) {
  ::SetTextColor(hdc, colour);
  ::TextOutA(hdc, x, y, line.text.c_str(), static_cast<int>(line.text.size()));
  // A negative position means that the line has no mnemonic.
  if (line.underline_at >= 0) {
    // The underline spans the whole character, however many bytes it takes.
    const std::string_view text = line.text;
    const std::size_t at = static_cast<std::size_t>(line.underline_at);
    // The underline starts after the width of the text before the character and ends after the
    // width that includes it, so it follows proportional glyphs.
    const int from = x + WidthOf(hdc, text.substr(0, at));
    const int to = x + WidthOf(hdc, text.substr(0, at + CharacterLength(text.substr(at))));
    SIZE cell{};
    ::GetTextExtentPoint32A(hdc, "A", 1, &cell);
    auto dc = gdi::LookupDC(hdc);
    // Without a font object the baseline is taken as 3 pixels above the bottom of the cell.
    const int baseline = y + (dc && dc->font ? dc->font->Ascent() : cell.cy - 3);
    HLine(hdc, from, to, baseline + 1, colour);
  }
}

}  // namespace

// Created on first use and shared from then on, so callers must not delete it. The bold font below
// works the same way.
HFONT UiFont() {
  static HFONT font = MakeUiFont(FW_NORMAL);
  return font;
}

HFONT UiBoldFont() {
  static HFONT font = MakeUiFont(FW_BOLD);
  return font;
}

COLORREF Sys(int index) {
  return ::GetSysColor(index);
}

// Takes the context's own coordinates. An empty or inverted rectangle draws nothing, which lets
// callers pass insets of very small controls.
void Fill(HDC hdc, const RECT& rect, COLORREF colour) {
  POINT origin{};
  gdi::Raster* r = TargetOf(hdc, &origin);
  if (!r || rect.right <= rect.left || rect.bottom <= rect.top) return;
  gdi::Fill(*r, rect.left + origin.x, rect.top + origin.y, rect.right + origin.x, rect.bottom + origin.y,
            gdi::XrgbFromColorref(colour));
}

void SetPixelColour(HDC hdc, int x, int y, COLORREF colour) {
  Fill(hdc, RECT{x, y, x + 1, y + 1}, colour);
}

void FillChecker(HDC hdc, const RECT& rect, COLORREF even, COLORREF odd) {
  POINT origin{};
  gdi::Raster* r = TargetOf(hdc, &origin);
  if (!r) return;
  // Clamped to the raster here because the rows are written directly. It also keeps the size of
  // the line buffer positive.
  const int x0 = std::max<int>(rect.left + origin.x, 0), x1 = std::min<int>(rect.right + origin.x, r->width);
  const int y0 = std::max<int>(rect.top + origin.y, 0), y1 = std::min<int>(rect.bottom + origin.y, r->height);
  if (x0 >= x1 || y0 >= y1) return;
  // The pattern follows the DC's own coordinates, wherever it is drawn.
  const std::uint32_t colours[2] = {gdi::XrgbFromColorref(even), gdi::XrgbFromColorref(odd)};
  std::vector<std::uint32_t> line(static_cast<std::size_t>(x1 - x0));
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x)
      line[static_cast<std::size_t>(x - x0)] = colours[(x - origin.x + y - origin.y) & 1];
    gdi::EncodeRow(*r, y, x0, x1 - x0, line.data());
  }
}

// x1 is exclusive, as is y1 in VLine.
void HLine(HDC hdc, int x0, int x1, int y, COLORREF colour) {
  Fill(hdc, RECT{x0, y, x1, y + 1}, colour);
}

void VLine(HDC hdc, int x, int y0, int y1, COLORREF colour) {
  Fill(hdc, RECT{x, y0, x + 1, y1}, colour);
}

void Frame(HDC hdc, const RECT& r, COLORREF colour) {
  Bevel(hdc, r, colour, colour);
}

// The bottom and right lines own the two shared corners: in a 10 x 10 rectangle at (0, 0), pixels
// (9, 0) and (0, 9) get the bottom right colour. The top and left lines therefore stop one pixel
// short.
void Bevel(HDC hdc, const RECT& r, COLORREF top_left, COLORREF bottom_right) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  HLine(hdc, r.left, r.right - 1, r.top, top_left);
  VLine(hdc, r.left, r.top, r.bottom - 1, top_left);
  HLine(hdc, r.left, r.right, r.bottom - 1, bottom_right);
  VLine(hdc, r.right - 1, r.top, r.bottom - 1, bottom_right);
}

// Draws one or two nested bevels and returns what is left inside. A raised edge on {0, 0, 20, 20}
// leaves {2, 2, 18, 18}, a thin one {1, 1, 19, 19}. Nothing is filled, so the caller paints the
// inside.
RECT DrawEdge(HDC hdc, const RECT& rect, Edge edge) {
  const COLORREF white = Sys(COLOR_BTNHIGHLIGHT), light = Sys(COLOR_3DLIGHT), shadow = Sys(COLOR_BTNSHADOW),
                 dark = Sys(COLOR_3DDKSHADOW);
  const RECT inner{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
  const RECT inner2{rect.left + 2, rect.top + 2, rect.right - 2, rect.bottom - 2};
  switch (edge) {
    case Edge::Raised:
      Bevel(hdc, rect, light, dark);
      Bevel(hdc, inner, white, shadow);
      return inner2;
    case Edge::Pressed:
      Frame(hdc, rect, dark);
      Frame(hdc, inner, shadow);
      return inner2;
    case Edge::Sunken:
      Bevel(hdc, rect, shadow, white);
      Bevel(hdc, inner, dark, light);
      return inner2;
    case Edge::ThinRaised:
      Bevel(hdc, rect, white, shadow);
      return inner;
    case Edge::ThinSunken:
      Bevel(hdc, rect, shadow, white);
      return inner;
    // A sunken line around a raised one reads as a groove.
    case Edge::Etched:
      Bevel(hdc, rect, shadow, white);
      Bevel(hdc, inner, white, shadow);
      return inner2;
  }
  return rect;
}

// Sets every second pixel to black instead of inverting as the Win32 DrawFocusRect does, so a
// second call does not erase it and the background must be repainted.
void FocusRect(HDC hdc, const RECT& r) {
  const COLORREF black = RGB(0, 0, 0);
  for (int x = r.left; x < r.right; x += 2) {
    SetPixelColour(hdc, x, r.top, black);
    SetPixelColour(hdc, x, r.bottom - 1, black);
  }
  for (int y = r.top; y < r.bottom; y += 2) {
    SetPixelColour(hdc, r.left, y, black);
    SetPixelColour(hdc, r.right - 1, y, black);
  }
}

// Removes the '&' marks and reports the byte position of the first marked character in the result,
// or -1. "Save &As" gives "Save As" and 5, while "R&&D" gives "R&D" and -1.
std::string StripMnemonic(const std::string& text, int* underline_at) {
  std::string out;
  int at = -1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // An '&' at the very end has nothing to mark and stays in the text.
    if (text[i] == '&' && i + 1 < text.size()) {
      ++i;
      // The position is taken before the character is appended, so it is a valid index into the
      // result. Later marks are removed but do not move it.
      if (text[i] != '&' && at < 0) at = static_cast<int>(out.size());
    }
    out += text[i];
  }
  if (underline_at) *underline_at = at;
  return out;
}

// Gives the first marked character, with A to Z lowered so that keys can be compared without case,
// or 0 when there is none. For a multi-byte character this is just its first byte.
char MnemonicOf(const std::string& text) {
  int at = -1;
  const std::string plain = StripMnemonic(text, &at);
  if (at < 0) return 0;
  const char c = plain[static_cast<std::size_t>(at)];
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The width is that of the widest laid out line and the height is the number of lines times the
// line height, the same step DrawText uses.
SIZE MeasureText(HDC hdc, const std::string& text, unsigned flags, int width) {
  const std::vector<TextLine> lines = LayoutText(hdc, text, flags, width);
  SIZE size{0, 0};
  for (const TextLine& line : lines) size.cx = std::max<LONG>(size.cx, WidthOf(hdc, line.text));
  size.cy = static_cast<LONG>(lines.size()) * LineHeight(hdc);
  return size;
}

void DrawText(HDC hdc, const std::string& text, const RECT& rect, unsigned flags, COLORREF colour) {
  const int old_mode = ::SetBkMode(hdc, TRANSPARENT);
  const COLORREF old_colour = ::GetTextColor(hdc);
  std::vector<TextLine> lines = LayoutText(hdc, text, flags, rect.right - rect.left);
  const int height = LineHeight(hdc);
  int y = rect.top;
  // Both placements count the height of one line: in a rectangle from 0 to 20 with 13 pixel lines,
  // centred text starts at 3 and bottom text at 7. If both flags are set, bottom wins.
  if (flags & kTextVCenter) y = rect.top + (rect.bottom - rect.top - height) / 2;
  if (flags & kTextBottom) y = rect.bottom - height;
  for (TextLine& line : lines) {
    if (flags & kTextEllipsis) {
      const std::string cut = Ellipsised(hdc, line.text, rect.right - rect.left);
      if (cut != line.text) {
        // The last three bytes of a cut line are taken as the dots. With 8 bytes left, a mnemonic
        // at 5 or later loses its underline.
        if (line.underline_at >= static_cast<int>(cut.size()) - 3) line.underline_at = -1;
        line.text = cut;
      }
    }
    // Measured after the cut, so centring and right alignment use the text really drawn.
    const int w = WidthOf(hdc, line.text);
    int x = rect.left;
    if (flags & kTextCenter) x = rect.left + (rect.right - rect.left - w) / 2;
    if (flags & kTextRight) x = rect.right - w;
    DrawLine(hdc, line, x, y, colour);
    y += height;
  }
  ::SetTextColor(hdc, old_colour);
  ::SetBkMode(hdc, old_mode);
}

void DrawDisabledText(HDC hdc, const std::string& text, const RECT& rect, unsigned flags) {
  // The highlight copy goes first, one pixel down and right. Drawn second, it would cover parts of
  // the shadow copy and spoil the engraved look.
  DrawText(hdc, text, RECT{rect.left + 1, rect.top + 1, rect.right + 1, rect.bottom + 1}, flags,
           Sys(COLOR_BTNHIGHLIGHT));
  DrawText(hdc, text, rect, flags, Sys(COLOR_BTNSHADOW));
}

void CheckMark(HDC hdc, const RECT& rect, COLORREF colour) {
  static const char* const kRows[] = {
      "      x", "     xx", "x   xxx", "xx xxx ", "xxxxx  ", " xxx   ", "  x    ",
  };
  // Centres the 7 x 7 mark: the 9 x 9 inside of a check box leaves one pixel on each side.
  const int x = rect.left + (rect.right - rect.left - 7) / 2;
  const int y = rect.top + (rect.bottom - rect.top - 7) / 2;
  DrawPattern(hdc, x, y, kRows, 7, [&](char) { return colour; });
}

void RadioDot(HDC hdc, const RECT& rect, COLORREF colour) {
  static const char* const kRows[] = {" xx ", "xxxx", "xxxx", " xx "};
  const int x = rect.left + (rect.right - rect.left - 4) / 2;
  const int y = rect.top + (rect.bottom - rect.top - 4) / 2;
  DrawPattern(hdc, x, y, kRows, 4, [&](char) { return colour; });
}

// Builds a triangle from four lines of 7, 5, 3 and 1 pixels, from the base to the tip. For Down
// they lie on rows cy - 2 to cy + 1, and Up runs through the same rows in reverse.
void DrawArrow(HDC hdc, const RECT& rect, Arrow arrow, COLORREF colour) {
  const int cx = rect.left + (rect.right - rect.left) / 2;
  const int cy = rect.top + (rect.bottom - rect.top) / 2;
  for (int i = 0; i < 4; ++i) {
    switch (arrow) {
      case Arrow::Down:
        HLine(hdc, cx - 3 + i, cx + 4 - i, cy - 2 + i, colour);
        break;
      case Arrow::Up:
        HLine(hdc, cx - 3 + i, cx + 4 - i, cy + 1 - i, colour);
        break;
      case Arrow::Right:
        VLine(hdc, cx - 2 + i, cy - 3 + i, cy + 4 - i, colour);
        break;
      case Arrow::Left:
        VLine(hdc, cx + 1 - i, cy - 3 + i, cy + 4 - i, colour);
        break;
    }
  }
}

void CheckBoxSquare(HDC hdc, int x, int y, bool checked, bool grey) {
  const RECT box{x, y, x + 13, y + 13};
  // The two pixel edge leaves 9 x 9 of the 13 x 13 box for the field and the mark.
  const RECT inside = DrawEdge(hdc, box, Edge::Sunken);
  Fill(hdc, inside, grey ? Sys(COLOR_BTNFACE) : Sys(COLOR_WINDOW));
  if (checked) CheckMark(hdc, inside, grey ? Sys(COLOR_GRAYTEXT) : Sys(COLOR_WINDOWTEXT));
}

void RadioCircle(HDC hdc, int x, int y, bool checked, bool grey) {
  // s: shadow, k: dark shadow, w: highlight, l: light, f: the field.
  static const char* const kRows[] = {
      "    ssss    ", "  sskkkkss  ", " skkffffkkw ", " skffffffflw", "skfffffffflw", "skfffffffflw",
      "skfffffffflw", "skfffffffflw", " skffffffflw", " sllffffllw ", "  wwllllww  ", "    wwww    ",
  };
  const COLORREF field = grey ? Sys(COLOR_BTNFACE) : Sys(COLOR_WINDOW);
  for (int r = 0; r < 12; ++r) {
    const std::string row = kRows[r];
    for (int c = 0; c < static_cast<int>(row.size()); ++c) {
      COLORREF colour;
      switch (row[static_cast<std::size_t>(c)]) {
        case 's':
          colour = Sys(COLOR_BTNSHADOW);
          break;
        case 'k':
          colour = Sys(COLOR_3DDKSHADOW);
          break;
        case 'w':
          colour = Sys(COLOR_BTNHIGHLIGHT);
          break;
        case 'l':
          colour = Sys(COLOR_3DLIGHT);
          break;
        case 'f':
          colour = field;
          break;
        default:
          // Blanks are skipped, so the background shows around the circle and the caller must have
          // painted it.
          continue;
      }
      SetPixelColour(hdc, x + c, y + r, colour);
    }
  }
  // Drawn after the circle, whose field would otherwise cover it. The 4 x 4 dot starts 4 pixels
  // in.
  if (checked) RadioDot(hdc, RECT{x, y, x + 12, y + 12}, grey ? Sys(COLOR_GRAYTEXT) : Sys(COLOR_WINDOWTEXT));
}

// Returns where the label goes. For {0, 0, 75, 23}, default and pushed, the frame leaves {1, 1,
// 74, 22}, the edge {3, 3, 72, 20}, and the result is {4, 4, 73, 21}.
RECT PushButtonFace(HDC hdc, const RECT& rect, bool pushed, bool is_default) {
  RECT r = rect;
  if (is_default) {
    Frame(hdc, r, Sys(COLOR_3DDKSHADOW));
    r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  }
  RECT inside = DrawEdge(hdc, r, pushed ? Edge::Pressed : Edge::Raised);
  Fill(hdc, inside, Sys(COLOR_BTNFACE));
  // Shifted after the fill, so the label moves with the press while the face stays within its
  // edge.
  if (pushed) inside = RECT{inside.left + 1, inside.top + 1, inside.right + 1, inside.bottom + 1};
  return inside;
}

void DrawCaptionButton(HDC hdc, const RECT& rect, CaptionButton kind, bool pushed) {
  RECT inside = DrawEdge(hdc, rect, pushed ? Edge::Pressed : Edge::Raised);
  Fill(hdc, inside, Sys(COLOR_BTNFACE));
  static const char* const kClose[] = {"xx    xx", " xx  xx ", "  xxxx  ", "   xx   ",
                                       "  xxxx  ", " xx  xx ", "xx    xx"};
  static const char* const kMaximize[] = {"xxxxxxxxx", "xxxxxxxxx", "x       x", "x       x", "x       x",
                                          "x       x", "x       x", "x       x", "xxxxxxxxx"};
  static const char* const kMinimize[] = {"xxxxxx", "xxxxxx"};
  static const char* const kRestore[] = {"   xxxxxx", "   xxxxxx", "   x    x", "xxxxxx  x", "xxxxxx  x",
                                         "x    xxxx", "x    x   ", "x    x   ", "xxxxxx   "};
  // A pressed button moves its picture one pixel down and right, as PushButtonFace does with its
  // label.
  const int shift = pushed ? 1 : 0;
  const COLORREF black = Sys(COLOR_BTNTEXT);
  auto colour = [&](char) { return black; };
  const int w = rect.right - rect.left, h = rect.bottom - rect.top;
  switch (kind) {
    case CaptionButton::Close:
      // Centred on the whole button, edge included: in 16 x 14 the 8 x 7 cross starts at (4, 3).
      DrawPattern(hdc, rect.left + (w - 8) / 2 + shift, rect.top + (h - 7) / 2 + shift, kClose, 7, colour);
      break;
    case CaptionButton::Maximize:
      DrawPattern(hdc, rect.left + (w - 9) / 2 + shift, rect.top + (h - 9) / 2 + shift, kMaximize, 9, colour);
      break;
    case CaptionButton::Minimize:
      // The bar stands near the bottom instead of the middle: at height 14 it fills rows 9 and 10
      // and leaves three below.
      DrawPattern(hdc, rect.left + (w - 6) / 2 + shift, rect.top + h - 5 + shift, kMinimize, 2, colour);
      break;
    case CaptionButton::Restore:
      DrawPattern(hdc, rect.left + (w - 9) / 2 + shift, rect.top + (h - 9) / 2 + shift, kRestore, 9, colour);
      break;
  }
}

}  // namespace winplat::look
