/*
 * Turns a font request into rendered characters: FontFileFor picks a DejaVu file, Font::Open loads
 * and sizes it, and GlyphOf renders characters on demand and caches them. A character the main
 * face lacks goes through Fallback, which opens a second face at the same em size, so Open has to
 * succeed first. One FreeType library serves the process under its own mutex, while each font's
 * mutex covers its glyph cache and rendering. GlyphOf takes the font's lock first and may take the
 * library's inside it.
 */
#include "font.h"
#include <win/utf8.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace winplat::gdi {
namespace {

// One FreeType library for the process; faces are used under their font's
// lock, the library itself only while faces are made and dropped.
std::mutex& LibraryMutex() {
  static std::mutex mutex;
  return mutex;
}

// Started on the first call and kept; if FreeType fails to start the result stays null, so callers
// test it before opening a face.
FT_Library Library() {
  static FT_Library library = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) l = nullptr;
    return l;
  }();
  return library;
}

// The fallback face (Debian's fonts-wqy-microhei): the Japanese, Chinese and
// Korean characters of the language texts.
constexpr char kFallbackFontFile[] = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

std::string FontFolder() {
  const char* folder = std::getenv("SCANDESK_FONT_DIR");
  // An empty variable counts as unset.
  return folder && *folder ? folder : "/usr/share/fonts/truetype/dejavu";
}

// Renders one character of a sized face.
Glyph Render(FT_Face face, char32_t c, bool antialiased) {
  Glyph glyph;
  const FT_Int32 flags = FT_LOAD_RENDER | (antialiased ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO);
  // A failed load yields an empty glyph with zero advance, which GlyphOf caches like any other.
  if (FT_Load_Char(face, c, flags) != 0) return glyph;
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bm = slot->bitmap;
  glyph.left = slot->bitmap_left;
  glyph.top = slot->bitmap_top;
  glyph.width = static_cast<int>(bm.width);
  glyph.height = static_cast<int>(bm.rows);
  // FreeType gives the advance in 64ths of a pixel; adding 32 rounds to the nearest, so 480 (7.5
  // pixels) becomes 512 >> 6 = 8.
  glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
  glyph.coverage.resize(static_cast<std::size_t>(glyph.width) * glyph.height);
  for (int y = 0; y < glyph.height; ++y) {
    // Rows are stepped by pitch, not width, because they can be padded and a mono row packs eight
    // pixels to a byte.
    const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
    for (int x = 0; x < glyph.width; ++x) {
      // Mono bits widen to 0 or 255 so both modes share one coverage format. Pixel 10 is read from
      // byte 1 with mask 0x20.
      const std::uint8_t value =
          bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0) : row[x];
      glyph.coverage[static_cast<std::size_t>(y) * glyph.width + x] = value;
    }
  }
  return glyph;
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

enum class Family { Sans, Serif, Mono };

// Known names are matched whole and win over the flags: "Arial" asked for with FF_ROMAN is still
// sans, while "Arial Narrow" matches nothing and is decided by the flags.
Family FamilyFor(const std::string& face, DWORD pitch_and_family) {
  const std::string f = Lower(face);
  for (const char* name : {"arial", "helvetica", "ms sans serif", "microsoft sans serif", "tahoma", "verdana",
                           "segoe ui", "system", "dejavu sans"}) {
    if (f == name) return Family::Sans;
  }
  for (const char* name : {"times new roman", "times", "ms serif", "georgia", "dejavu serif"}) {
    if (f == name) return Family::Serif;
  }
  for (const char* name :
       {"courier new", "courier", "fixedsys", "terminal", "lucida console", "consolas", "dejavu sans mono"}) {
    if (f == name) return Family::Mono;
  }
  switch (pitch_and_family & 0xF0) {
    case FF_ROMAN:
      return Family::Serif;
    case FF_MODERN:
      return Family::Mono;
    default:
      break;
  }
  // The low two bits hold the pitch, so an unknown face with no serif or modern family still
  // becomes mono when fixed pitch is asked for.
  return (pitch_and_family & 0x03) == FIXED_PITCH ? Family::Mono : Family::Sans;
}

}  // namespace

// Owns one FreeType face. The destructor takes the library mutex, so a Face holding one must not
// be destroyed by a thread that already has that lock.
struct Font::Face {
  FT_Face face = nullptr;
  ~Face() {
    if (face) {
      std::lock_guard lock(LibraryMutex());
      FT_Done_Face(face);
    }
  }
};

// Defined here because the unique_ptr members need the complete Face type, which the header only
// declares.
Font::Font() = default;
Font::~Font() = default;

std::string FontFileFor(const std::string& face, DWORD pitch_and_family, int weight, bool italic) {
  const bool bold = weight >= FW_SEMIBOLD;
  std::string name;
  switch (FamilyFor(face, pitch_and_family)) {
    case Family::Sans:
      name = "DejaVuSans";
      break;
    case Family::Serif:
      name = "DejaVuSerif";
      break;
    case Family::Mono:
      name = "DejaVuSansMono";
      break;
  }
  // The serif files call their slanted style Italic and the other two Oblique; "Times New Roman"
  // at weight 700 in italics gives DejaVuSerif-BoldItalic.ttf.
  const bool serif = name == "DejaVuSerif";
  if (bold && italic)
    name += serif ? "-BoldItalic" : "-BoldOblique";
  else if (bold)
    name += "-Bold";
  else if (italic)
    name += serif ? "-Italic" : "-Oblique";
  return FontFolder() + "/" + name + ".ttf";
}

bool Font::Open(const std::string& path, int height, int /*weight*/, bool /*italic*/, bool antialiased) {
  antialiased_ = antialiased;
  // A positive height is the character cell (ascent plus descent), a
  // negative one the em height; 0 takes a default.
  if (height == 0) height = 16;
  auto face = std::make_unique<Face>();
  {
    // The lock has its own block so that it is released before `face` can be destroyed on a later
    // failure.
    std::lock_guard lock(LibraryMutex());
    if (!Library() || FT_New_Face(Library(), path.c_str(), 0, &face->face) != 0) {
      face->face = nullptr;
      return false;
    }
  }
  FT_Face f = face->face;
  const double units = f->units_per_EM;
  // The descender is negative, so this is the full cell. With 2048 units per em, ascender 1900 and
  // descender -500, it is 2400: height 24 gives an em of 20.48, and height -20 gives a cell of 23.
  const double cell_units = static_cast<double>(f->ascender - f->descender);
  double em;
  int cell;
  if (height > 0) {
    cell = height;
    em = height * units / cell_units;
  } else {
    em = -static_cast<double>(height);
    cell = static_cast<int>(std::lround(em * cell_units / units));
  }
  // At 72 dpi a point is a pixel, so the em goes in directly as 64ths. The members below are set
  // only once this has succeeded.
  if (FT_Set_Char_Size(f, 0, static_cast<FT_F26Dot6>(std::lround(em * 64)), 72, 72) != 0) return false;
  em_ = em;
  ascent_ = static_cast<int>(std::lround(cell * f->ascender / cell_units));
  // Taken as the remainder, not rounded separately, so ascent plus descent equals the cell
  // exactly.
  descent_ = cell - ascent_;
  face_ = std::move(face);
  return true;
}

Font::Face* Font::Fallback() {
  if (!fallback_tried_) {
    // Set before trying, so a missing or unusable file is not opened again for each new character.
    // The caller, GlyphOf, holds mutex_.
    fallback_tried_ = true;
    auto face = std::make_unique<Face>();
    {
      std::lock_guard lock(LibraryMutex());
      if (!Library() || FT_New_Face(Library(), kFallbackFontFile, 0, &face->face) != 0) face->face = nullptr;
    }
    if (face->face &&
        FT_Set_Char_Size(face->face, 0, static_cast<FT_F26Dot6>(std::lround(em_ * 64)), 72, 72) == 0)
      fallback_ = std::move(face);
  }
  return fallback_.get();
}

const Glyph& Font::GlyphOf(char32_t c) {
  // Held through rendering as well, since loading a character overwrites the face's single glyph
  // slot.
  std::lock_guard lock(mutex_);
  auto found = glyphs_.find(c);
  if (found != glyphs_.end()) return found->second;
  Glyph glyph;
  if (face_) {
    // A character the face lacks comes from the fallback face when that one
    // has it, and is the face's own missing-character box otherwise.
    FT_Face from = face_->face;
    if (c >= 0x80 && FT_Get_Char_Index(from, c) == 0) {
      Face* fallback = Fallback();
      if (fallback && FT_Get_Char_Index(fallback->face, c) != 0) from = fallback->face;
    }
    glyph = Render(from, c, antialiased_);
  }
  // The reference outlives the lock: map entries do not move when others are added, and nothing
  // here removes them.
  return glyphs_.emplace(c, std::move(glyph)).first->second;
}

std::u32string DecodeText(const char* text, int length) {
  std::u32string out;
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  // A zero or negative length gives empty text.
  const std::size_t n = length > 0 ? static_cast<std::size_t>(length) : 0;
  for (std::size_t i = 0; i < n;) {
    char32_t c = 0;
    const std::size_t used = DecodeUtf8(p + i, n - i, &c);
    if (used == 0) {
      out.push_back(p[i]);  // a byte that is not UTF-8 is taken as Latin-1
      ++i;
    } else {
      out.push_back(c);
      i += used;
    }
  }
  return out;
}

}  // namespace winplat::gdi
