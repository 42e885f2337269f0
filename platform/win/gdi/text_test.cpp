// Fonts and text: where glyphs land, the opaque cell, extents and the
// choice of face.
#include "font.h"
#include "gdi_test_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using gdi_test::Canvas;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);

// The label font of the page view: "Arial", normal weight, swiss family.
HFONT LabelFont(int height) {
  return CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Arial");
}

struct Box {
  // The extreme start values let the first Add set all four edges. With no pixel added, right
  // stays at -1, far below left.
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // inclusive; empty when right < left
  void Add(int x, int y) {
    left = std::min(left, x);
    top = std::min(top, y);
    right = std::max(right, x);
    bottom = std::max(bottom, y);
  }
};

// Matches the colour exactly, so a pixel blended with another colour does not count.
Box PixelsOf(const winplat::RgbImage& image, COLORREF colour) {
  Box box;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (image.At(x, y) == colour) box.Add(x, y);
  return box;
}

TEST(TextOut, ARedLabelStaysInsideItsReportedExtent) {
  // Latin text, and Japanese and Korean text whose characters the fallback
  // face draws: measured and drawn alike.
  // The least ink each is drawn with, per pixel of the font's height.
  const std::pair<std::string, int> labels[] = {
      {"T0123456789A jgQ|W", 20}, {"ファイルを開く 日本語", 20}, {"Scan 한국어 页", 10}};
  for (const auto& [label, ink_per_height] : labels)
    for (int height : {16, 20, 24}) {
      SCOPED_TRACE(label);
      Canvas canvas(400, 60);
      HFONT font = LabelFont(height);
      ASSERT_NE(font, nullptr);
      HGDIOBJ previous = SelectObject(canvas.dc(), font);
      SetTextColor(canvas.dc(), kRed);
      SIZE extent{};
      ASSERT_TRUE(GetTextExtentPoint32A(canvas.dc(), label.c_str(), static_cast<int>(label.size()), &extent));
      // LabelFont passes a positive height, which asks for the cell height, so the match must be
      // exact.
      EXPECT_EQ(extent.cy, height);
      ASSERT_TRUE(TextOutA(canvas.dc(), 5, 5, label.c_str(), static_cast<int>(label.size())));
      const winplat::RgbImage image = canvas.Image();
      int red = 0;
      for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
          const COLORREF p = image.At(x, y);
          // The far edges are exclusive: an extent 100 wide and 16 high covers x from 5 to 104 and
          // y from 5 to 20. Starting at 5 leaves a margin on the left and above where stray pixels
          // would show.
          const bool inside = x >= 5 && x < 5 + extent.cx && y >= 5 && y < 5 + extent.cy;
          if (!inside) {
            EXPECT_EQ(p, kWhite) << "outside the extent at " << x << "," << y << " height " << height;
          } else {
            // DEFAULT_QUALITY leaves smoothing off in CreateFontA, so a blended shade here would
            // mean coverage between 0 and 255.
            EXPECT_TRUE(p == kWhite || p == kRed) << "unsmoothed text is the text colour only";
          }
          red += p == kRed;
        }
      }
      // An empty canvas would pass all the checks above, so a least amount of ink is needed too:
      // for the first label at height 16, more than 320 red pixels.
      EXPECT_GT(red, ink_per_height * height) << "the label was drawn";
      // The font has to leave the context before it is deleted, since GDI does not allow deleting
      // an object that is still selected.
      SelectObject(canvas.dc(), previous);
      DeleteObject(font);
    }
}

TEST(TextOut, CharactersAdvancedByTheirExtentsDoNotOverlap) {
  // As the page view draws its label: one character at a time, each at the
  // previous x plus the previous character's width, in alternating colours.
  const std::string label = "WMw0123456789ABCDEFmj";
  Canvas canvas(600, 40);
  HFONT font = LabelFont(24);
  HGDIOBJ previous = SelectObject(canvas.dc(), font);
  // An opaque cell could paint over ink that reached in from the character before and so hide the
  // overlap this test looks for.
  SetBkMode(canvas.dc(), TRANSPARENT);
  std::vector<std::pair<int, int>> spans;
  int x = 5;
  for (std::size_t i = 0; i < label.size(); ++i) {
    SIZE extent{};
    GetTextExtentPoint32A(canvas.dc(), &label[i], 1, &extent);
    spans.emplace_back(x, x + extent.cx);
    // Characters at odd positions are red and those at even positions blue, so neighbours always
    // differ.
    SetTextColor(canvas.dc(), RGB(i % 2 ? 255 : 0, 0, i % 2 ? 0 : 255));
    TextOutA(canvas.dc(), x, 5, &label[i], 1);
    x += extent.cx;
  }
  SIZE whole{};
  GetTextExtentPoint32A(canvas.dc(), label.c_str(), static_cast<int>(label.size()), &whole);
  // Holds because widths are plain sums of advances; kerning between pairs would break it.
  EXPECT_EQ(whole.cx, x - 5) << "a string is as wide as its characters";
  // Every character's pixels lie in its own span, so none covers another.
  const winplat::RgbImage image = canvas.Image();
  for (int py = 0; py < image.height; ++py) {
    for (int px = 0; px < image.width; ++px) {
      const COLORREF p = image.At(px, py);
      if (p == kWhite) continue;
      // The colour tells whether the pixel's character has an odd or even position. A blue pixel
      // in the span of character 3 therefore fails, as it must have come from a neighbour.
      const bool red = p == RGB(255, 0, 0);
      bool in_own_span = false;
      for (std::size_t i = 0; i < spans.size(); ++i)
        if ((i % 2 == 1) == red && px >= spans[i].first && px < spans[i].second) in_own_span = true;
      EXPECT_TRUE(in_own_span) << px << "," << py;
    }
  }
  SelectObject(canvas.dc(), previous);
  DeleteObject(font);
}

// The sans face has no Japanese, Chinese or Korean characters; each is drawn
// with its own glyph from the fallback face, a full em wide, not with the
// box the face shows for a character it lacks (U+0378 is in no face).
TEST(TextOut, CjkCharactersHaveGlyphsOfTheirOwnAtTheFontsSize) {
  constexpr int kEm = 20;
  // Draws on a new canvas at the same position on each call, so two images differ only if their
  // glyphs do.
  auto draw = [](const std::string& text, SIZE* extent) {
    Canvas canvas(40, 40);
    // The negative height asks for an em of kEm pixels; a positive one would set the cell and
    // leave the em smaller.
    HFONT font = LabelFont(-kEm);
    HGDIOBJ previous = SelectObject(canvas.dc(), font);
    SetTextColor(canvas.dc(), kRed);
    GetTextExtentPoint32A(canvas.dc(), text.c_str(), static_cast<int>(text.size()), extent);
    TextOutA(canvas.dc(), 5, 5, text.c_str(), static_cast<int>(text.size()));
    winplat::RgbImage image = canvas.Image();
    SelectObject(canvas.dc(), previous);
    DeleteObject(font);
    return image;
  };
  SIZE extent{};
  // These two bytes are U+0378 in UTF-8: 0x0D shifted left by 6 is 0x340, plus 0x38.
  const winplat::RgbImage box = draw("\xCD\xB8", &extent);
  std::vector<winplat::RgbImage> seen;
  for (const char* character : {"日", "本", "ア", "を", "中", "页", "한", "국"}) {
    SCOPED_TRACE(character);
    const winplat::RgbImage image = draw(character, &extent);
    EXPECT_EQ(extent.cx, kEm);
    int ink = 0;
    for (COLORREF pixel : image.pixels) ink += pixel == kRed;
    // Rules out a blank image, which would also differ from the box.
    EXPECT_GT(ink, 25);
    EXPECT_NE(image.pixels, box.pixels) << "drawn as the missing-character box";
    // Comparing with the earlier images catches several characters drawn with one common glyph
    // that is not the box.
    for (const winplat::RgbImage& other : seen) EXPECT_NE(image.pixels, other.pixels);
    seen.push_back(image);
  }
}

TEST(TextOut, AnOpaqueBackgroundFillsTheCellAndATransparentOneLeavesIt) {
  for (int mode : {OPAQUE, TRANSPARENT}) {
    Canvas canvas(200, 40);
    HFONT font = LabelFont(20);
    HGDIOBJ previous = SelectObject(canvas.dc(), font);
    SetBkColor(canvas.dc(), RGB(0, 255, 0));
    SetBkMode(canvas.dc(), mode);
    SIZE extent{};
    GetTextExtentPoint32A(canvas.dc(), "Hi 42", 5, &extent);
    TextOutA(canvas.dc(), 10, 8, "Hi 42", 5);
    // Text covers part of the cell, but the box needs just one background pixel in each outer row
    // and column to reach the cell's edges.
    const Box green = PixelsOf(canvas.Image(), RGB(0, 255, 0));
    if (mode == OPAQUE) {
      EXPECT_EQ(green.left, 10);
      EXPECT_EQ(green.top, 8);
      // Box edges are inclusive, hence the minus one: an extent of 40 starting at 10 ends at 49.
      EXPECT_EQ(green.right, 10 + extent.cx - 1);
      EXPECT_EQ(green.bottom, 8 + extent.cy - 1);
    } else {
      EXPECT_LT(green.right, green.left) << "no background drawn";
    }
    SelectObject(canvas.dc(), previous);
    DeleteObject(font);
  }
}

TEST(TextOut, IsClippedAtTheSurfaceEdgeAndFollowsTheViewportOrigin) {
  Canvas canvas(30, 20);
  HFONT font = LabelFont(24);
  HGDIOBJ previous = SelectObject(canvas.dc(), font);
  SetTextColor(canvas.dc(), kRed);
  // The cell is 24 rows high and covers y from -6 to 17, so its first 6 rows lie above the surface
  // and its first 8 columns to the left of it.
  EXPECT_TRUE(TextOutA(canvas.dc(), -8, -6, "WWWW", 4));
  // Starts inside the 30 by 20 surface with 5 columns and 5 rows left, so the text is cut on the
  // right and below.
  EXPECT_TRUE(TextOutA(canvas.dc(), 25, 15, "WWWW", 4));
  // Moves the text 1000 pixels to the right, wholly off the surface. Drawing nothing still counts
  // as success.
  SetViewportOrgEx(canvas.dc(), 1000, 0, nullptr);
  EXPECT_TRUE(TextOutA(canvas.dc(), 0, 0, "W", 1));
  // A null text fails when the length says there are characters to read; the empty string after it
  // succeeds and draws nothing.
  EXPECT_FALSE(TextOutA(canvas.dc(), 0, 0, nullptr, 3));
  EXPECT_TRUE(TextOutA(canvas.dc(), 0, 0, "", 0));
  SelectObject(canvas.dc(), previous);
  DeleteObject(font);
}

TEST(CreateFontA, HeightIsTheCellWhenPositiveAndTheEmWhenNegative) {
  Canvas canvas(10, 10);
  // A positive height must come back exactly. For -16 the em is 16 and the cell is somewhat taller
  // by an amount that depends on the face, hence a range; 0 leaves the size to the implementation,
  // so its range is wide.
  struct Case {
    int height;
    int min_cell, max_cell;
  } cases[] = {{16, 16, 16}, {24, 24, 24}, {-16, 18, 20}, {0, 10, 30}};
  for (const auto& c : cases) {
    HFONT font = LabelFont(c.height);
    HGDIOBJ previous = SelectObject(canvas.dc(), font);
    SIZE extent{};
    GetTextExtentPoint32A(canvas.dc(), "x", 1, &extent);
    EXPECT_GE(extent.cy, c.min_cell) << c.height;
    EXPECT_LE(extent.cy, c.max_cell) << c.height;
    SelectObject(canvas.dc(), previous);
    DeleteObject(font);
  }
}

TEST(CreateFontA, FacesMapToFilesOnTheMachine) {
  // The rows with an unknown face show that family and pitch decide then: FF_ROMAN leads to the
  // serif file and FIXED_PITCH to the monospaced one. The lower-case "arial" shows that case does
  // not matter.
  struct Case {
    const char* face;
    DWORD family;
    int weight;
    bool italic;
    const char* file;
  } cases[] = {
      {"Arial", FF_SWISS, FW_NORMAL, false, "DejaVuSans.ttf"},
      {"arial", FF_DONTCARE, FW_BOLD, false, "DejaVuSans-Bold.ttf"},
      {"Times New Roman", FF_ROMAN, FW_NORMAL, true, "DejaVuSerif-Italic.ttf"},
      {"Courier New", FF_MODERN, FW_NORMAL, false, "DejaVuSansMono.ttf"},
      {"No Such Face", FF_ROMAN, FW_BOLD, true, "DejaVuSerif-BoldItalic.ttf"},
      {"No Such Face", FF_DONTCARE | FIXED_PITCH, FW_NORMAL, false, "DejaVuSansMono.ttf"},
      {"", FF_DONTCARE, FW_NORMAL, true, "DejaVuSans-Oblique.ttf"},
  };
  for (const auto& c : cases) {
    const std::string file = winplat::gdi::FontFileFor(c.face, c.family, c.weight, c.italic);
    // Compares the file name alone, because the folder of the fonts can differ between machines.
    EXPECT_EQ(file.substr(file.rfind('/') + 1), c.file) << c.face;
  }
  HFONT font = LabelFont(16);
  EXPECT_EQ(GetObjectType(font), static_cast<DWORD>(OBJ_FONT));
  DeleteObject(font);
}

TEST(DecodeText, TakesUtf8AndFallsBackToLatin1ByteByByte) {
  // Valid sequences become one character: E2 82 AC gives 0x2000 + 0x80 + 0x2C = U+20AC. In an
  // invalid one each byte stands for itself. C0 AF would encode 0x2F, which fits in one byte; ED
  // A0 80 would be the surrogate 0xD800; F4 90 80 80 would be 0x110000, one past the last code
  // point.
  struct Case {
    std::string bytes;
    std::u32string chars;
  } cases[] = {
      {"A1", U"A1"},
      {"\xC3\xA9", U"\u00E9"},
      {"\xE2\x82\xAC", U"\u20AC"},
      {"\xE9t\xE9", U"\u00E9t\u00E9"},          // Latin-1
      {"\xC3", U"\u00C3"},                      // cut short
      {"\xC0\xAF", U"\u00C0\u00AF"},            // overlong
      {"\xED\xA0\x80", U"\u00ED\u00A0\u0080"},  // a surrogate
      {"\xF0\x9F\x93\x84", U"\U0001F4C4"},
      {"\xF4\x90\x80\x80", U"\u00F4\u0090\u0080\u0080"},  // above U+10FFFF
      {"\xE0\x80\xAF", U"\u00E0\u0080\u00AF"},            // overlong in three bytes
      {"\xE2\x82", U"\u00E2\u0082"},                      // cut short after two
  };
  // The length is passed explicitly, so a sequence that is cut short ends at the last byte given
  // and must not be read beyond it.
  for (const auto& c : cases)
    EXPECT_EQ(winplat::gdi::DecodeText(c.bytes.data(), static_cast<int>(c.bytes.size())), c.chars);
}

}  // namespace
