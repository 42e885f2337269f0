// CreateFontA, TextOutA and GetTextExtentPoint32A.
#include "dc.h"
#include "font.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace winplat::gdi {
namespace {

std::shared_ptr<Font> LoadFont(const std::string& face, DWORD pitch_and_family, int height, int weight,
                               bool italic, bool antialiased) {
  auto font = std::make_shared<Font>();
  if (font->Open(FontFileFor(face, pitch_and_family, weight, italic), height, weight, italic, antialiased))
    return font;
  // A variant missing on the machine falls back to the regular sans face.
  font = std::make_shared<Font>();
  // The file is the regular one, but Open still receives the weight and slant that were asked for.
  if (font->Open(FontFileFor("", FF_SWISS, FW_NORMAL, false), height, weight, italic, antialiased))
    return font;
  return nullptr;
}

std::shared_ptr<Font> MakeStockFont(int height) {
  auto font = LoadFont("", FF_SWISS, height, FW_NORMAL, false, false);
  if (!font) font = std::make_shared<Font>();  // without a face it draws nothing
  font->stock = true;
  // LoadFont does not fill in the request, so the stock fonts describe themselves here as
  // CreateFontA does for its own.
  font->request.lfHeight = height;
  font->request.lfWeight = FW_NORMAL;
  font->request.lfPitchAndFamily = FF_SWISS;
  Register(font);
  return font;
}

// Adds up the same advances by which TextOutA moves its pen, without kerning, so the measured and
// the drawn width agree.
int TextWidth(Font& font, const std::u32string& text) {
  int width = 0;
  for (char32_t c : text) width += font.GlyphOf(c).advance;
  return width;
}

// Blends one glyph's coverage in `colour` onto the raster, clipped to it.
void DrawGlyph(Raster& r, const Glyph& g, long long pen_x, long long baseline, std::uint32_t colour) {
  const long long left = pen_x + g.left;
  const long long top = baseline - g.top;
  // Clips the columns to the raster. A glyph 10 wide at left = -4 on a raster 100 wide gives x0 =
  // 0 and x1 = 6, and its coverage is read from column 4 on.
  const long long x0 = std::max<long long>(left, 0);
  const long long x1 = std::min<long long>(left + g.width, r.width);
  // Also catches a glyph of width zero. Going on would turn a negative difference into a huge
  // vector size.
  if (x0 >= x1) return;
  std::vector<std::uint32_t> line(static_cast<std::size_t>(x1 - x0));
  for (int gy = 0; gy < g.height; ++gy) {
    const long long y = top + gy;
    if (y < 0 || y >= r.height) continue;
    // The existing pixels are needed for blending, and because the whole span is written back,
    // including those the glyph does not cover.
    DecodeRow(r, static_cast<int>(y), static_cast<int>(x0), static_cast<int>(x1 - x0), line.data());
    bool touched = false;
    for (long long x = x0; x < x1; ++x) {
      const unsigned a =
          g.coverage[static_cast<std::size_t>(gy) * g.width + static_cast<std::size_t>(x - left)];
      if (a == 0) continue;
      std::uint32_t& p = line[static_cast<std::size_t>(x - x0)];
      if (a == 255) {
        p = colour;
      } else {
        std::uint32_t blended = 0;
        // Mixes the three 8-bit channels one at a time; adding 127 rounds to the nearest value.
        // With fg = 200, bg = 100 and a = 64 the sum is 12800 + 19100 + 127 = 32027, and dividing
        // by 255 gives 125.
        for (int shift = 0; shift <= 16; shift += 8) {
          const unsigned fg = (colour >> shift) & 0xFF;
          const unsigned bg = (p >> shift) & 0xFF;
          blended |= ((fg * a + bg * (255 - a) + 127) / 255) << shift;
        }
        p = blended;
      }
      touched = true;
    }
    if (touched)
      EncodeRow(r, static_cast<int>(y), static_cast<int>(x0), static_cast<int>(x1 - x0), line.data());
  }
}

}  // namespace

// Both fonts are made on the first call, whichever one is asked for, and any index other than
// DEFAULT_GUI_FONT gives the system font. The pointers are not deleted, so the fonts outlast the
// destructors of static objects.
std::shared_ptr<Font> StockFont(int index) {
  static std::shared_ptr<Font>* system_font = new std::shared_ptr<Font>(MakeStockFont(16));
  static std::shared_ptr<Font>* gui_font = new std::shared_ptr<Font>(MakeStockFont(-11));
  return index == DEFAULT_GUI_FONT ? *gui_font : *system_font;
}

std::shared_ptr<Font> DefaultFont() {
  return StockFont(SYSTEM_FONT);
}

}  // namespace winplat::gdi

using namespace winplat::gdi;

extern "C" {

HFONT WINAPI CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                         DWORD underline, DWORD strike_out, DWORD char_set, DWORD out_precision,
                         DWORD clip_precision, DWORD quality, DWORD pitch_and_family, LPCSTR face) {
  // A negative height is meant by its magnitude, and the magnitude of INT_MIN does not fit in an
  // int.
  if (height == INT_MIN) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Text is drawn without smoothing unless smoothing is asked for, so that a
  // glyph's pixels are exactly the text colour.
  const bool antialiased = quality == ANTIALIASED_QUALITY || quality == 5 /* cleartype */;
  auto font = LoadFont(face ? face : "", pitch_and_family, height, weight, italic != 0, antialiased);
  if (!font) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  // Records what the caller asked for, not what was loaded: the face name stays even when the
  // fallback face was opened.
  LOGFONTA& request = font->request;
  request.lfHeight = height;
  request.lfWidth = width;
  request.lfEscapement = escapement;
  request.lfOrientation = orientation;
  request.lfWeight = weight;
  request.lfItalic = static_cast<BYTE>(italic);
  request.lfUnderline = static_cast<BYTE>(underline);
  request.lfStrikeOut = static_cast<BYTE>(strike_out);
  request.lfCharSet = static_cast<BYTE>(char_set);
  request.lfOutPrecision = static_cast<BYTE>(out_precision);
  request.lfClipPrecision = static_cast<BYTE>(clip_precision);
  request.lfQuality = static_cast<BYTE>(quality);
  request.lfPitchAndFamily = static_cast<BYTE>(pitch_and_family);
  // A longer name is cut to fit the field, with its last byte kept for the zero.
  if (face) std::snprintf(request.lfFaceName, sizeof request.lfFaceName, "%s", face);
  return static_cast<HFONT>(Register(std::move(font)));
}

HFONT WINAPI CreateFontIndirectA(const LOGFONTA* font) {
  if (!font) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The face name need not end in a zero within its field.
  char face[LF_FACESIZE + 1] = {};
  std::memcpy(face, font->lfFaceName, LF_FACESIZE);
  return CreateFontA(font->lfHeight, font->lfWidth, font->lfEscapement, font->lfOrientation, font->lfWeight,
                     font->lfItalic, font->lfUnderline, font->lfStrikeOut, font->lfCharSet,
                     font->lfOutPrecision, font->lfClipPrecision, font->lfQuality, font->lfPitchAndFamily,
                     face);
}

BOOL WINAPI GetTextExtentPoint32A(HDC hdc, LPCSTR text, int length, LPSIZE size) {
  auto dc = LookupDC(hdc);
  if (!dc) return FALSE;
  // A null text is accepted with a length of 0.
  if (!size || length < 0 || (!text && length > 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Font& font = *dc->font;
  size->cx = TextWidth(font, DecodeText(text, length));
  // The height comes from the font and not from the text, so an empty string measures 0 wide and a
  // full cell high.
  size->cy = font.CellHeight();
  return TRUE;
}

BOOL WINAPI TextOutA(HDC hdc, int x, int y, LPCSTR text, int length) {
  auto dc = LookupDC(hdc);
  if (!dc) return FALSE;
  if (length < 0 || (!text && length > 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Raster* target = dc->Target();
  if (!target) {
    if (dc->kind != DeviceContext::Kind::Printer) return TRUE;  // the screen's context draws nowhere
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Font& font = *dc->font;
  const std::u32string chars = DecodeText(text, length);
  // The sum is made in 64 bits, since a large x plus the viewport origin could overflow an int.
  const long long left = static_cast<long long>(x) + dc->origin.x;
  const long long top = static_cast<long long>(y) + dc->origin.y;
  // The reference point is the cell's top-left corner; an opaque background
  // fills the cell of the whole text.
  if (dc->background_mode == OPAQUE) {
    const long long right = left + TextWidth(font, chars);
    const long long bottom = top + font.CellHeight();
    // Fill takes int coordinates. Halving the limits lets even the widest difference, INT_MAX / 2
    // - INT_MIN / 2, fit: it is exactly INT_MAX.
    auto clamp = [](long long v) {
      return static_cast<int>(std::clamp<long long>(v, INT_MIN / 2, INT_MAX / 2));
    };
    // The background has to come before the glyphs, or it would cover them.
    Fill(*target, clamp(left), clamp(top), clamp(right), clamp(bottom), dc->background);
  }
  long long pen = left;
  // A glyph's first row is the baseline minus its own top. With top = 5, an ascent of 12 and g.top
  // = 10, that is row 7.
  const long long baseline = top + font.Ascent();
  for (char32_t c : chars) {
    const Glyph& glyph = font.GlyphOf(c);
    DrawGlyph(*target, glyph, pen, baseline, dc->text_colour);
    pen += glyph.advance;
  }
  return TRUE;
}

}  // extern "C"
