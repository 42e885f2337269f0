// Fonts: a face file chosen for the requested face and family, sized and
// rendered with FreeType. A character the face lacks (Japanese, Chinese or
// Korean text) comes from a fallback face of the same size.
#pragma once

#include "object_table.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace winplat::gdi {

// One rendered character: its coverage (0..255) relative to the pen
// position on the baseline, and its advance in whole pixels.
struct Glyph {
  int left = 0;  // from the pen to the first column
  int top = 0;   // from the baseline up to the first row
  int width = 0;
  int height = 0;
  int advance = 0;
  std::vector<std::uint8_t> coverage;
};

class Font : public GdiObject {
 public:
  Font();
  ~Font() override;
  DWORD Type() const override { return OBJ_FONT; }
  // What the font was asked for (GetObjectA gives it back).
  LOGFONTA request{};

  // Loads the face file and sizes it; false when the file cannot be used.
  bool Open(const std::string& path, int height, int weight, bool italic, bool antialiased);

  int Ascent() const { return ascent_; }
  int Descent() const { return descent_; }
  int CellHeight() const { return ascent_ + descent_; }
  // The glyph of a character (cached), from the fallback face when only
  // that one has it; never null.
  const Glyph& GlyphOf(char32_t c);

 private:
  struct Face;
  // The fallback face, opened at this font's size when first needed; null
  // when it cannot be used.
  Face* Fallback();
  std::mutex mutex_;  // FreeType faces are not safe to share between threads
  std::unique_ptr<Face> face_;
  std::unique_ptr<Face> fallback_;
  bool fallback_tried_ = false;
  double em_ = 0;  // pixels
  std::map<char32_t, Glyph> glyphs_;
  bool antialiased_ = false;
  int ascent_ = 0;
  int descent_ = 0;
};

// The file a font request maps to: "Arial" and the swiss family to the sans
// face, roman to serif, modern to the fixed-pitch face; bold and italic pick
// the face's variants.
std::string FontFileFor(const std::string& face, DWORD pitch_and_family, int weight, bool italic);

// The font a new DC holds (the system font), and the stock fonts.
std::shared_ptr<Font> DefaultFont();
std::shared_ptr<Font> StockFont(int index);

// Decodes text as UTF-8 (standing in for the ANSI code page); bytes that
// are not valid UTF-8 are taken one by one as Latin-1.
std::u32string DecodeText(const char* text, int length);

}  // namespace winplat::gdi
