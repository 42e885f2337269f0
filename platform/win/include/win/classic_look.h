// Platform-layer addition: the drawing every window of the layer shares for
// its classic desktop look (3-D edges, texts with mnemonics, check and radio
// marks, arrows, focus rectangles), drawn with the system colours and the
// interface font, so that controls, menus, bars and frames look alike and
// paint the same pixels on every run.
#pragma once

#include <win/gdi.h>

#include <string>

namespace winplat::look {

// Classic metrics in pixels.
inline constexpr int kCaptionHeight = 18;
inline constexpr int kMenuBarHeight = 19;
inline constexpr int kScrollBarSize = 16;
inline constexpr int kThickFrame = 4;
inline constexpr int kDialogFrame = 3;
inline constexpr int kClientEdge = 2;

// The interface font (DejaVu Sans at the 8-point dialog size) and its bold
// form (captions, default menu items); stock objects, never deleted.
HFONT UiFont();
HFONT UiBoldFont();

COLORREF Sys(int index);
void Fill(HDC hdc, const RECT& rect, COLORREF colour);
void HLine(HDC hdc, int x0, int x1, int y, COLORREF colour);  // x1 excluded
void VLine(HDC hdc, int x, int y0, int y1, COLORREF colour);  // y1 excluded
void Frame(HDC hdc, const RECT& rect, COLORREF colour);       // one pixel inside rect
// A light top-left and dark bottom-right outline (or the reverse).
void Bevel(HDC hdc, const RECT& rect, COLORREF top_left, COLORREF bottom_right);

enum class Edge {
  Raised,      // a button, a caption button, a window frame: two pixels
  Pressed,     // a pushed button: dark outline, shadow inside
  Sunken,      // a field (edit, list, combo) or a client edge: two pixels
  ThinRaised,  // a hot toolbar button, a menu bar item under the mouse
  ThinSunken,  // a pressed toolbar button, a status pane, a selected menu bar item
  Etched,      // a group box, a separator
};
// Draws the edge along the inside of rect and gives the rectangle within.
RECT DrawEdge(HDC hdc, const RECT& rect, Edge edge);

// The dotted focus rectangle.
void FocusRect(HDC hdc, const RECT& rect);

// Text layout flags.
enum : unsigned {
  kTextLeft = 0,
  kTextCenter = 1,
  kTextRight = 2,
  kTextVCenter = 4,    // one line, centred vertically
  kTextMnemonic = 8,   // "&x" underlines x; "&&" is one '&'
  kTextWrap = 16,      // breaks lines to fit the width: at spaces, and between
                       // Japanese and Chinese characters
  kTextEllipsis = 32,  // one line cut with "..." to fit the width
  kTextBottom = 64,    // one line, at the bottom of the rectangle
};
// The text without its mnemonic marks, and the position of the underlined
// character in it (-1: none).
std::string StripMnemonic(const std::string& text, int* underline_at = nullptr);
// The mnemonic character (lower case) of a text, or 0.
char MnemonicOf(const std::string& text);
// Size of the text in the DC's font (wrapped to `width` with kTextWrap).
SIZE MeasureText(HDC hdc, const std::string& text, unsigned flags, int width = 0);
// Draws the text in the DC's selected font, transparent, laid out in rect.
void DrawText(HDC hdc, const std::string& text, const RECT& rect, unsigned flags, COLORREF colour);
// The grey, embossed text of something disabled.
void DrawDisabledText(HDC hdc, const std::string& text, const RECT& rect, unsigned flags);

// Marks, drawn centred in rect.
void CheckMark(HDC hdc, const RECT& rect, COLORREF colour);  // 7 x 7
void RadioDot(HDC hdc, const RECT& rect, COLORREF colour);   // 4 x 4 rounded dot
enum class Arrow { Up, Down, Left, Right };
void DrawArrow(HDC hdc, const RECT& rect, Arrow arrow, COLORREF colour);  // 7 x 4 (or 4 x 7)
// A check box's 13 x 13 square and a radio button's 12 x 12 circle at (x, y).
void CheckBoxSquare(HDC hdc, int x, int y, bool checked, bool grey);
void RadioCircle(HDC hdc, int x, int y, bool checked, bool grey);
// A push button's face and edge; the default one has the black outline.
// Gives the rectangle left for its content.
RECT PushButtonFace(HDC hdc, const RECT& rect, bool pushed, bool is_default);
// A caption button (close, maximise, minimise, restore) of 16 x 14.
enum class CaptionButton { Close, Maximize, Minimize, Restore };
void DrawCaptionButton(HDC hdc, const RECT& rect, CaptionButton kind, bool pushed);
// A picture given as rows of characters: ' ' leaves the pixel, any other
// character takes the colour `colour_of` gives it.
template <class ColourOf>
void DrawPattern(HDC hdc, int x, int y, const char* const* rows, int count, ColourOf colour_of);
void SetPixelColour(HDC hdc, int x, int y, COLORREF colour);
// A picture of 0xAARRGGBB pixels (rows from the top, `stride` pixels from
// one row to the next) with its top left corner at (x, y), as it is or as
// something disabled shows it: its dark shapes in the shadow colour, raised
// by a highlight one pixel below and right. Pixels less than half opaque
// leave what is under them.
void DrawImage(HDC hdc, int x, int y, const std::uint32_t* pixels, int width, int height, int stride,
               bool disabled);
// An icon as a disabled control shows it: its dark shapes in the shadow
// colour, raised by a highlight one pixel below and right. False for a handle
// that is not an icon.
bool DrawDisabledIcon(HDC hdc, int x, int y, HICON icon);
// An icon in its own size in the middle of rect, as drawn or disabled.
bool DrawIconCentred(HDC hdc, const RECT& rect, HICON icon, bool disabled);
// A checkerboard: `even` where x + y is even, `odd` elsewhere.
void FillChecker(HDC hdc, const RECT& rect, COLORREF even, COLORREF odd);

template <class ColourOf>
void DrawPattern(HDC hdc, int x, int y, const char* const* rows, int count, ColourOf colour_of) {
  for (int r = 0; r < count; ++r) {
    for (int c = 0; rows[r][c]; ++c) {
      if (rows[r][c] != ' ') SetPixelColour(hdc, x + c, y + r, colour_of(rows[r][c]));
    }
  }
}

}  // namespace winplat::look
