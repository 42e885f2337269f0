/*
 * Converts rows of pixels between the stored layouts and plain 0x00RRGGBB values, and sets up the
 * rasters that hold them. A raster gets its bytes from Allocate or, through DescribeDib and then
 * ViewDib, from a caller's buffer; both routes set top and stride so that row 0 is the highest row
 * whichever way memory runs. DecodeRow and EncodeRow do the conversion: Promote passes each row
 * through both, and Fill uses the second except on its 32-bit path. Neither checks its
 * coordinates, so callers must clip first.
 */
#include "raster.h"

#include <dib/row_stride.h>
#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <new>

namespace winplat::gdi {
namespace {

// Pixel data can hold an index past the end of the table, such as 7 with three entries; it reads
// as black. The mask keeps the top byte clear.
std::uint32_t PaletteAt(const Raster& r, unsigned index) {
  return index < r.palette.size() ? r.palette[index] & kWhite : kBlack;
}

// Nearer to white than to black: where a colour lands in a monochrome bitmap.
bool IsLight(std::uint32_t c) {
  // The three channels sum to at most 765, and 383 is the first whole number above half. Grey 0x80
  // sums to 384 and is light, 0x7F sums to 381 and is dark; pure green, at 255, is dark too.
  return ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) >= 383;
}

// Compares squared RGB distances. The strict comparison lets the lower index win a tie, and an
// empty palette gives 0. With black and white entries, 0x808080 is 49152 from black and 48387 from
// white, so it takes white.
unsigned NearestIndex(const std::vector<std::uint32_t>& palette, std::uint32_t colour) {
  unsigned best = 0;
  long best_distance = std::numeric_limits<long>::max();
  for (unsigned i = 0; i < palette.size(); ++i) {
    const std::uint32_t p = palette[i];
    const long dr = static_cast<long>((p >> 16) & 0xFF) - static_cast<long>((colour >> 16) & 0xFF);
    const long dg = static_cast<long>((p >> 8) & 0xFF) - static_cast<long>((colour >> 8) & 0xFF);
    const long db = static_cast<long>(p & 0xFF) - static_cast<long>(colour & 0xFF);
    const long distance = dr * dr + dg * dg + db * db;
    if (distance < best_distance) {
      best_distance = distance;
      best = i;
      if (distance == 0) break;
    }
  }
  return best;
}

}  // namespace

int BitsPerPixel(PixelFormat format) {
  switch (format) {
    case PixelFormat::Mono:
    case PixelFormat::Indexed1:
    case PixelFormat::Bilevel:
      return 1;
    case PixelFormat::Indexed4:
      return 4;
    case PixelFormat::Indexed8:
    case PixelFormat::Grey8:
      return 8;
    case PixelFormat::Bgr24:
      return 24;
    case PixelFormat::Xrgb32:
      return 32;
  }
  return 0;
}

std::uint64_t DeviceRowBytes(int width, int bits_per_pixel) {
  // Rounds the bits up to whole 16-bit words, two bytes each: 17 pixels at 1 bit give (17 + 15) /
  // 16 = 2 words, or 4 bytes.
  return (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(bits_per_pixel) + 15) / 16 * 2;
}

std::uint64_t DibRowBytes(int width, int bits_per_pixel) {
  return static_cast<std::uint64_t>(dib::RowStride(width, bits_per_pixel));
}

// Sets the format, size and row pointers only after the bytes are obtained. The palette is not
// touched, so an indexed raster needs its table set separately.
bool Allocate(Raster& raster, PixelFormat format, int width, int height, std::uint64_t row_bytes,
              bool bottom_up, std::uint8_t fill) {
  if (width <= 0 || height <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  const std::uint64_t total = row_bytes * static_cast<std::uint64_t>(height);
  // The row length is tested on its own because the product means something only then: a row of at
  // most 2^31 bytes times an int height stays below 2^62 and cannot wrap.
  if (row_bytes == 0 || row_bytes > kMaxRasterBytes || total > kMaxRasterBytes) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  try {
    raster.storage.assign(static_cast<std::size_t>(total), fill);
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  raster.format = format;
  raster.width = width;
  raster.height = height;
  const auto row = static_cast<std::ptrdiff_t>(row_bytes);
  if (bottom_up) {
    // The highest row is the last in memory. With 3 rows of 8 bytes, top is at byte 16 and the
    // stride is -8, so Row(2) lands on byte 0.
    raster.top = raster.storage.data() + (height - 1) * row;
    raster.stride = -row;
  } else {
    raster.top = raster.storage.data();
    raster.stride = row;
  }
  return true;
}

void DecodeRow(const Raster& r, int y, int x, int width, std::uint32_t* out) {
  const std::uint8_t* row = r.Row(y);
  switch (r.format) {
    case PixelFormat::Mono:
    case PixelFormat::Bilevel:
      for (int i = 0; i < width; ++i) {
        const int c = x + i;
        // The leftmost pixel is the highest bit of its byte: column 10 is in byte 1 under mask
        // 0x20.
        out[i] = (row[c >> 3] & (0x80 >> (c & 7))) ? kWhite : kBlack;
      }
      break;
    case PixelFormat::Grey8:
      // The multiplication copies the level into all three channels: 0x80 becomes 0x808080.
      for (int i = 0; i < width; ++i) out[i] = row[x + i] * 0x010101u;
      break;
    case PixelFormat::Indexed1:
      for (int i = 0; i < width; ++i) {
        const int c = x + i;
        out[i] = PaletteAt(r, (row[c >> 3] >> (7 - (c & 7))) & 1);
      }
      break;
    case PixelFormat::Indexed4:
      for (int i = 0; i < width; ++i) {
        const int c = x + i;
        // Two pixels share a byte, the even column in the high half and the odd one in the low
        // half.
        out[i] = PaletteAt(r, (c & 1) ? row[c >> 1] & 0x0F : row[c >> 1] >> 4);
      }
      break;
    case PixelFormat::Indexed8:
      for (int i = 0; i < width; ++i) out[i] = PaletteAt(r, row[x + i]);
      break;
    case PixelFormat::Bgr24: {
      const std::uint8_t* p = row + 3 * static_cast<std::ptrdiff_t>(x);
      for (int i = 0; i < width; ++i, p += 3)
        out[i] = (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
      break;
    }
    case PixelFormat::Xrgb32: {
      const std::uint8_t* p = row + 4 * static_cast<std::ptrdiff_t>(x);
      if constexpr (std::endian::native == std::endian::little) {
        // Blue, green, red, pad in memory is the value itself: whole words.
        std::memcpy(out, p, 4 * static_cast<std::size_t>(width));
        // The fourth byte of a 32-bit DIB pixel can hold anything, and callers expect 0x00RRGGBB.
        for (int i = 0; i < width; ++i) out[i] &= kWhite;
      } else {
        for (int i = 0; i < width; ++i, p += 4)
          out[i] = (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
      }
      break;
    }
  }
}

void EncodeRow(Raster& r, int y, int x, int width, const std::uint32_t* in) {
  std::uint8_t* row = r.Row(y);
  switch (r.format) {
    case PixelFormat::Mono:
    case PixelFormat::Bilevel:  // drawn on only in black and white
      for (int i = 0; i < width; ++i) {
        const int c = x + i;
        // Only the pixel's own bit is changed, so neighbours outside the requested span keep their
        // values when it starts or ends inside a byte.
        const auto mask = static_cast<std::uint8_t>(0x80 >> (c & 7));
        if (IsLight(in[i]))
          row[c >> 3] |= mask;
        else
          row[c >> 3] &= static_cast<std::uint8_t>(~mask);
      }
      break;
    case PixelFormat::Grey8:  // drawn on only in greys
      // Takes the green byte as the level, which is exact only while the three channels are equal;
      // Promote must have moved the page to Bgr24 before real colours arrive.
      for (int i = 0; i < width; ++i) row[x + i] = static_cast<std::uint8_t>(in[i] >> 8);
      break;
    case PixelFormat::Indexed1:
    case PixelFormat::Indexed4:
    case PixelFormat::Indexed8: {
      const int bits = BitsPerPixel(r.format);
      // No masked colour can equal this value, so the first pixel always triggers a search. After
      // that, a run of one colour costs a single palette search.
      std::uint32_t last_colour = ~0u;
      unsigned last_index = 0;
      for (int i = 0; i < width; ++i) {
        const std::uint32_t colour = in[i] & kWhite;
        if (colour != last_colour) {
          last_index = NearestIndex(r.palette, colour);
          last_colour = colour;
        }
        const int c = x + i;
        if (bits == 8) {
          row[c] = static_cast<std::uint8_t>(last_index);
        } else if (bits == 4) {
          std::uint8_t& b = row[c >> 1];
          // Keeps the other pixel's half of the byte. The index has to fit in 4 bits, which holds
          // for the 16-entry palette DescribeDib builds.
          b = (c & 1) ? static_cast<std::uint8_t>((b & 0xF0) | last_index)
                      : static_cast<std::uint8_t>((b & 0x0F) | (last_index << 4));
        } else {
          const auto mask = static_cast<std::uint8_t>(0x80 >> (c & 7));
          if (last_index)
            row[c >> 3] |= mask;
          else
            row[c >> 3] &= static_cast<std::uint8_t>(~mask);
        }
      }
      break;
    }
    case PixelFormat::Bgr24: {
      std::uint8_t* p = row + 3 * static_cast<std::ptrdiff_t>(x);
      for (int i = 0; i < width; ++i, p += 3) {
        p[0] = static_cast<std::uint8_t>(in[i]);
        p[1] = static_cast<std::uint8_t>(in[i] >> 8);
        p[2] = static_cast<std::uint8_t>(in[i] >> 16);
      }
      break;
    }
    case PixelFormat::Xrgb32: {
      std::uint8_t* p = row + 4 * static_cast<std::ptrdiff_t>(x);
      if constexpr (std::endian::native == std::endian::little) {
        for (int i = 0; i < width; ++i, p += 4) {
          const std::uint32_t v = in[i] & kWhite;
          std::memcpy(p, &v, 4);
        }
      } else {
        for (int i = 0; i < width; ++i, p += 4) {
          p[0] = static_cast<std::uint8_t>(in[i]);
          p[1] = static_cast<std::uint8_t>(in[i] >> 8);
          p[2] = static_cast<std::uint8_t>(in[i] >> 16);
          p[3] = 0;
        }
      }
      break;
    }
  }
}

// The rectangle excludes x1 and y1. It is clipped to the raster here, since the row functions do
// no checks, and an empty or reversed one draws nothing.
void Fill(Raster& r, int x0, int y0, int x1, int y1, std::uint32_t xrgb) {
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, r.width);
  y1 = std::min(y1, r.height);
  if (x0 >= x1 || y0 >= y1) return;
  if (r.format == PixelFormat::Xrgb32 && std::endian::native == std::endian::little) {
    // A window's surface: whole words, the value itself being the pixel.
    for (int y = y0; y < y1; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(r.Row(y)) + x0;
      std::fill(row, row + (x1 - x0), xrgb & kWhite);
    }
    return;
  }
  // One prepared line serves all rows, and EncodeRow fits it to the format, going to the nearest
  // black, white or palette entry where needed.
  std::vector<std::uint32_t> line(static_cast<std::size_t>(x1 - x0), xrgb & kWhite);
  for (int y = y0; y < y1; ++y) EncodeRow(r, y, x0, x1 - x0, line.data());
}

PageContent ContentOfColour(std::uint32_t xrgb) {
  xrgb &= kWhite;
  if (xrgb == kWhite || xrgb == kBlack) return PageContent::Bilevel;
  // A colour is grey when repeating its blue byte rebuilds it: 0x404040 passes, while 0x404041
  // would need 0x414141 and counts as colour.
  return xrgb == (xrgb & 0xFF) * 0x010101u ? PageContent::Grey : PageContent::Colour;
}

PageContent ContentOf(PixelFormat format) {
  switch (format) {
    case PixelFormat::Bilevel:
      return PageContent::Bilevel;
    case PixelFormat::Grey8:
      return PageContent::Grey;
    // Formats other than the two reduced page formats count as full colour, so Promote leaves them
    // alone.
    default:
      return PageContent::Colour;
  }
}

bool Promote(Raster& page, PageContent content) {
  // Relies on PageContent being declared from least to most. A page is never reduced, and past
  // this line the content can only be Grey or Colour.
  if (content <= ContentOf(page.format)) return true;
  const PixelFormat format = content == PageContent::Grey ? PixelFormat::Grey8 : PixelFormat::Bgr24;
  Raster promoted;
  if (!Allocate(promoted, format, page.width, page.height, DibRowBytes(page.width, BitsPerPixel(format)),
                false))
    return false;
  std::vector<std::uint32_t> line(static_cast<std::size_t>(page.width));
  for (int y = 0; y < page.height; ++y) {
    DecodeRow(page, y, 0, page.width, line.data());
    EncodeRow(promoted, y, 0, page.width, line.data());
  }
  // Moving the vector keeps its buffer, so the top pointer set by Allocate still points into the
  // page's storage. Until here the page is unchanged, also when the allocation fails.
  page = std::move(promoted);
  return true;
}

// Fills a local description and hands it over at the end, so a refused DIB leaves the output as it
// was.
bool DescribeDib(const BITMAPINFO* info, UINT usage, DibDescription* out) {
  auto refuse = [] {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  };
  if (!info || usage != DIB_RGB_COLORS) return refuse();
  const BITMAPINFOHEADER& h = info->bmiHeader;
  // Only the 40-byte header and its longer successors; the old 12-byte core
  // header is not drawn by this layer.
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biCompression != BI_RGB || h.biPlanes != 1) return refuse();
  // The smallest LONG has no positive counterpart, so negating it below for a top-down DIB would
  // overflow.
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == std::numeric_limits<LONG>::min()) return refuse();
  DibDescription d;
  switch (h.biBitCount) {
    case 1:
      d.format = PixelFormat::Indexed1;
      break;
    case 4:
      d.format = PixelFormat::Indexed4;
      break;
    case 8:
      d.format = PixelFormat::Indexed8;
      break;
    case 24:
      d.format = PixelFormat::Bgr24;
      break;
    case 32:
      d.format = PixelFormat::Xrgb32;
      break;
    default:
      return refuse();
  }
  d.width = h.biWidth;
  d.bottom_up = h.biHeight > 0;
  d.height = d.bottom_up ? h.biHeight : -h.biHeight;
  d.row_bytes = DibRowBytes(d.width, h.biBitCount);
  if (h.biBitCount <= 8) {
    const DWORD max_entries = DWORD{1} << h.biBitCount;
    // Zero entries used means a full table, by the DIB format's rule. A larger count is cut to
    // what the bit depth can address, 16 for 4 bits.
    const DWORD entries = h.biClrUsed == 0 ? max_entries : std::min(h.biClrUsed, max_entries);
    // The table follows the header at its stated size, so the longer headers work as well as the
    // 40-byte one.
    const auto* table = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(info) + h.biSize);
    // The palette gets its full length even for a short table, with the remaining entries black.
    d.palette.resize(max_entries, kBlack);
    for (DWORD i = 0; i < entries; ++i)
      d.palette[i] =
          (std::uint32_t{table[i].rgbRed} << 16) | (std::uint32_t{table[i].rgbGreen} << 8) | table[i].rgbBlue;
  }
  *out = std::move(d);
  return true;
}

// Copies no pixels: storage stays empty and the raster points into the caller's buffer, which must
// outlive it and hold at least this many rows. The const is cast away because Raster has one
// pointer type, so encoding into the view would change the caller's bits.
Raster ViewDib(const DibDescription& dib, const void* bits, int lines) {
  Raster r;
  r.format = dib.format;
  r.width = dib.width;
  r.height = lines;
  r.palette = dib.palette;
  const auto row = static_cast<std::ptrdiff_t>(dib.row_bytes);
  auto* base = const_cast<std::uint8_t*>(static_cast<const std::uint8_t*>(bits));
  if (dib.bottom_up) {
    // Row 0 is the last of the rows passed, not of the whole DIB: with 2 lines of 12 bytes, top is
    // at byte 12.
    r.top = base + (lines - 1) * row;
    r.stride = -row;
  } else {
    r.top = base;
    r.stride = row;
  }
  return r;
}

}  // namespace winplat::gdi
