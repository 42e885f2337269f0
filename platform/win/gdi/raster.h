// The pixel store behind every bitmap, surface and printer page, and the
// description of a caller's device-independent bitmap.
#pragma once

#include <win/gdi.h>

#include <cstdint>
#include <vector>

namespace winplat::gdi {

// Colours inside rasters are 0x00RRGGBB ("xrgb"); COLORREF is 0x00BBGGRR.
inline std::uint32_t XrgbFromColorref(COLORREF c) {
  return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
inline COLORREF ColorrefFromXrgb(std::uint32_t x) {
  return XrgbFromColorref(x);
}
constexpr std::uint32_t kWhite = 0xFFFFFFu;
constexpr std::uint32_t kBlack = 0u;

// The largest raster this layer allocates: far above any page a printer or
// a window needs, well below what would exhaust the machine.
constexpr std::uint64_t kMaxRasterBytes = std::uint64_t{1} << 31;

enum class PixelFormat {
  Mono,      // device monochrome bitmap: bit 1 white, bit 0 black, no colour table
  Indexed1,  // DIB with a colour table
  Indexed4,
  Indexed8,
  Bgr24,   // DIB: blue, green, red bytes
  Xrgb32,  // device colour bitmaps, surfaces; 32-bit DIBs (blue, green, red, unused)
  // Printer pages hold only what was drawn on them: black and white (bit 1
  // white, as Mono, but drawn on as colour), grey (one byte, the level), or
  // all colours (Bgr24).
  Bilevel,
  Grey8,
};

// What drawing puts on a printer page, from the least to the most a page
// must hold.
enum class PageContent { Bilevel, Grey, Colour };

int BitsPerPixel(PixelFormat format);

// Rows are reached top-down through `top` and `stride`; a bottom-up DIB has a
// negative stride. The bytes are the raster's own unless it views a caller's.
struct Raster {
  PixelFormat format = PixelFormat::Xrgb32;
  int width = 0;
  int height = 0;
  std::ptrdiff_t stride = 0;
  std::uint8_t* top = nullptr;
  std::vector<std::uint32_t> palette;  // xrgb, for the indexed formats
  std::vector<std::uint8_t> storage;

  std::uint8_t* Row(int y) const { return top + y * stride; }
  std::size_t RowBytes() const { return static_cast<std::size_t>(stride < 0 ? -stride : stride); }
  bool IsMono() const { return format == PixelFormat::Mono; }
};

// Row lengths by Windows' rules: device bitmaps pad to 16 bits, DIBs to 32.
std::uint64_t DeviceRowBytes(int width, int bits_per_pixel);
std::uint64_t DibRowBytes(int width, int bits_per_pixel);

// Allocates the raster's own bytes, each set to `fill`: the size is checked
// in 64 bits first; false (with the last error set) when too large or out of
// memory.
bool Allocate(Raster& raster, PixelFormat format, int width, int height, std::uint64_t row_bytes,
              bool bottom_up, std::uint8_t fill = 0);

// The least a page must hold to take this colour.
PageContent ContentOfColour(std::uint32_t xrgb);
// The content a page raster of this format holds.
PageContent ContentOf(PixelFormat format);
// The same pixels in a page format holding `content` (never less than the
// raster holds); false (with the last error set) when out of memory.
bool Promote(Raster& page, PageContent content);

// Copies `width` pixels of row y from column x into `out` as xrgb; a
// monochrome row gives black and white.
void DecodeRow(const Raster& raster, int y, int x, int width, std::uint32_t* out);

// Stores `width` xrgb pixels into row y from column x: a monochrome raster
// takes the nearer of black (0) and white (1), an indexed one the nearest
// entry of its colour table.
void EncodeRow(Raster& raster, int y, int x, int width, const std::uint32_t* in);

void Fill(Raster& raster, int x0, int y0, int x1, int y1, std::uint32_t xrgb);

// A caller's DIB (BITMAPINFO and bits) as the code passes it to the calls.
struct DibDescription {
  PixelFormat format = PixelFormat::Bgr24;
  int width = 0;
  int height = 0;  // absolute
  bool bottom_up = true;
  std::uint64_t row_bytes = 0;
  std::vector<std::uint32_t> palette;
};

// Reads the header and colour table (DIB_RGB_COLORS only); false, with
// ERROR_INVALID_PARAMETER set, for what this layer does not draw.
bool DescribeDib(const BITMAPINFO* info, UINT usage, DibDescription* out);

// A raster viewing `lines` rows of the caller's bits in the DIB's own row
// order; its row 0 is the highest of them on the picture.
Raster ViewDib(const DibDescription& dib, const void* bits, int lines);

}  // namespace winplat::gdi
