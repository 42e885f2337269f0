// Creating bitmaps and reading them back: device bitmaps (monochrome rows
// padded to 16 bits, colour ones 32 bits a pixel), DIB sections, GetObject
// and GetDIBits.
#include "dc.h"
#include "font.h"
#include "surface_impl.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace winplat::gdi {
namespace {

HBITMAP ToHandle(std::shared_ptr<Bitmap> bitmap) {
  return bitmap ? static_cast<HBITMAP>(Register(std::move(bitmap))) : nullptr;
}

// The shared default bitmap, given out in place of an empty one. Callers must not draw into it,
// because other holders see the same pixels.
HBITMAP StockBitmapHandle() {
  return static_cast<HBITMAP>(DefaultBitmap()->handle);
}

// A device bitmap of the given depth with its rows copied from `bits`,
// `stride` bytes apart; null when the depth is not one this layer keeps.
HBITMAP MakeDeviceBitmap(int width, int height, UINT planes, UINT bits_per_pixel, const void* bits,
                         std::uint64_t stride) {
  if (width < 0 || height < 0 || planes != 1 || (bits_per_pixel != 1 && bits_per_pixel != 32)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (width == 0 || height == 0) return StockBitmapHandle();
  const PixelFormat format = bits_per_pixel == 1 ? PixelFormat::Mono : PixelFormat::Xrgb32;
  const std::uint64_t row_bytes = DeviceRowBytes(width, static_cast<int>(bits_per_pixel));
  auto bitmap = NewBitmap(format, width, height, row_bytes, false);
  if (!bitmap) return nullptr;
  // Each row takes row_bytes from the source, so a non-null `bits` needs a stride of at least that
  // much and `height` rows behind it. CreateBitmap passes the same figure for both;
  // CreateBitmapIndirect checks its caller's stride first.
  if (bits) {
    const auto* source = static_cast<const std::uint8_t*>(bits);
    for (int y = 0; y < height; ++y)
      std::memcpy(bitmap->raster.Row(y), source + y * stride, static_cast<std::size_t>(row_bytes));
  }
  return ToHandle(std::move(bitmap));
}

// Copies every row of one raster into another of the same size.
void Convert(const Raster& from, Raster& to) {
  // Rows pass through 32-bit colours, so the two formats may differ. The sizes may differ as well,
  // since CreateDIBitmap takes one from `header` and the other from `info`; only the overlap is
  // written.
  std::vector<std::uint32_t> line(static_cast<std::size_t>(from.width));
  const int width = std::min(from.width, to.width);
  for (int y = 0; y < std::min(from.height, to.height); ++y) {
    DecodeRow(from, y, 0, width, line.data());
    EncodeRow(to, y, 0, width, line.data());
  }
}

// Unpacks 0x00RRGGBB values: 0x00FF8000 gives red 255, green 128, blue 0. The table must have room
// for one entry per palette colour.
void FillColourTable(RGBQUAD* table, const std::vector<std::uint32_t>& palette) {
  for (std::size_t i = 0; i < palette.size(); ++i) {
    table[i].rgbRed = static_cast<BYTE>(palette[i] >> 16);
    table[i].rgbGreen = static_cast<BYTE>(palette[i] >> 8);
    table[i].rgbBlue = static_cast<BYTE>(palette[i]);
    table[i].rgbReserved = 0;
  }
}

int BitmapBitsPerPixel(const Bitmap& bitmap) {
  return bitmap.dib_section ? bitmap.dib_header.biBitCount : BitsPerPixel(bitmap.raster.format);
}

}  // namespace
}  // namespace winplat::gdi

using namespace winplat::gdi;

namespace winplat {
bool SnapshotBitmap(HBITMAP handle, RgbImage* image) {
  auto bitmap = LookupAs<Bitmap>(handle);
  if (!bitmap || !image) return false;
  *image = SnapshotRaster(bitmap->raster);
  return true;
}
}  // namespace winplat

extern "C" {

HBITMAP WINAPI CreateBitmap(int width, int height, UINT planes, UINT bits_per_pixel, const void* bits) {
  // The width is clamped here because this argument is worked out before MakeDeviceBitmap can
  // refuse a negative one.
  return MakeDeviceBitmap(width, height, planes, bits_per_pixel, bits,
                          DeviceRowBytes(std::max(width, 0), static_cast<int>(bits_per_pixel)));
}

HBITMAP WINAPI CreateBitmapIndirect(const BITMAP* record) {
  if (!record || record->bmType != 0 || record->bmWidth < 0 || record->bmHeight < 0 ||
      record->bmWidthBytes < 0 || record->bmWidthBytes % 2 != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const std::uint64_t needed = DeviceRowBytes(record->bmWidth, record->bmBitsPixel);
  // A 40-pixel monochrome row needs 6 bytes, so a stride of 4 is refused. Without bits no row is
  // read, and a small stride does not matter.
  if (record->bmBits && static_cast<std::uint64_t>(record->bmWidthBytes) < needed) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return MakeDeviceBitmap(record->bmWidth, record->bmHeight, record->bmPlanes, record->bmBitsPixel,
                          record->bmBits, static_cast<std::uint64_t>(record->bmWidthBytes));
}

HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int width, int height) {
  auto dc = LookupDC(hdc);
  if (!dc) return nullptr;
  return MakeDeviceBitmap(width, height, 1, dc->MakesColourBitmaps() ? 32 : 1, nullptr, 0);
}

// Makes a device bitmap of the size in `header` and, with CBM_INIT, fills it from the DIB that
// `info` describes. The DC only chooses between 1 and 32 bits; a null DC gives 32.
HBITMAP WINAPI CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                              const BITMAPINFO* info, UINT usage) {
  std::shared_ptr<DeviceContext> dc;
  if (hdc && !(dc = LookupDC(hdc))) return nullptr;
  if (!header || header->biSize < sizeof(BITMAPINFOHEADER) || header->biWidth < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const int width = header->biWidth;
  const LONG h = header->biHeight;
  // The minimum LONG has no positive counterpart, so negating it below would overflow.
  if (h == std::numeric_limits<LONG>::min()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const int height = h < 0 ? -h : h;
  DibDescription dib;
  // The DIB is checked before the bitmap exists, so a bad description leaves no registered bitmap
  // behind.
  if ((init & CBM_INIT) && bits && !DescribeDib(info, usage, &dib)) return nullptr;
  const bool colour = !dc || dc->MakesColourBitmaps();
  HBITMAP handle = MakeDeviceBitmap(width, height, 1, colour ? 32 : 1, nullptr, 0);
  if (!handle || !(init & CBM_INIT) || !bits) return handle;
  auto bitmap = LookupAs<Bitmap>(handle);
  // A zero width or height produced the shared stock bitmap, which must not be painted over.
  if (bitmap->stock) return handle;
  Convert(ViewDib(dib, bits, dib.height), bitmap->raster);
  return handle;
}

HBITMAP WINAPI CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                                DWORD offset) {
  // Cleared first so that every failure below leaves the caller with null rather than an old
  // pointer.
  if (bits) *bits = nullptr;
  if (hdc && !LookupDC(hdc)) return nullptr;
  DibDescription dib;
  // The bits always live in the process; sections of a file mapping are not
  // made here.
  if (section || offset || !DescribeDib(info, usage, &dib)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto bitmap = NewBitmap(dib.format, dib.width, dib.height, dib.row_bytes, dib.bottom_up);
  if (!bitmap) return nullptr;
  bitmap->raster.palette = dib.palette;
  bitmap->dib_section = true;
  bitmap->dib_header = info->bmiHeader;
  bitmap->dib_header.biSize = sizeof(BITMAPINFOHEADER);
  // Replaces the caller's figure with the real storage: 10 by 4 pixels at 1 bit is 4 rows of 4
  // bytes, 16 in all.
  bitmap->dib_header.biSizeImage = static_cast<DWORD>(bitmap->raster.storage.size());
  // The caller writes pixels straight into this storage, so it must not be resized or replaced
  // while the bitmap lives.
  if (bits) *bits = bitmap->raster.storage.data();
  return ToHandle(std::move(bitmap));
}

// Answers for fonts and bitmaps only. A null buffer asks for the record size. A font record is cut
// to `size`, while a bitmap record is copied whole or refused.
int WINAPI GetObjectA(HGDIOBJ handle, int size, LPVOID buffer) {
  auto object = Lookup(handle);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  if (auto font = std::dynamic_pointer_cast<Font>(object)) {
    if (!buffer) return sizeof(LOGFONTA);
    const int n = std::min<int>(size, sizeof(LOGFONTA));
    if (n <= 0) return 0;
    std::memcpy(buffer, &font->request, static_cast<std::size_t>(n));
    return n;
  }
  auto bitmap = std::dynamic_pointer_cast<Bitmap>(object);
  if (!bitmap) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const Raster& r = bitmap->raster;
  BITMAP record{};
  record.bmType = 0;
  record.bmWidth = r.width;
  record.bmHeight = r.height;
  record.bmWidthBytes = static_cast<LONG>(r.RowBytes());
  record.bmPlanes = 1;
  record.bmBitsPixel = static_cast<WORD>(BitmapBitsPerPixel(*bitmap));
  record.bmBits = bitmap->dib_section ? bitmap->raster.storage.data() : nullptr;
  const bool whole_section = bitmap->dib_section && size >= static_cast<int>(sizeof(DIBSECTION));
  if (!buffer) return bitmap->dib_section ? sizeof(DIBSECTION) : sizeof(BITMAP);
  if (whole_section) {
    DIBSECTION section{};
    section.dsBm = record;
    section.dsBmih = bitmap->dib_header;
    std::memcpy(buffer, &section, sizeof section);
    return sizeof(DIBSECTION);
  }
  if (size < static_cast<int>(sizeof(BITMAP))) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(buffer, &record, sizeof record);
  return sizeof(BITMAP);
}

// Works in three ways: with no buffer and a zero depth it reports the bitmap's own format, with no
// buffer and a depth it completes the header, and with a buffer it also converts the lines asked
// for. Failure returns 0, as does a range with no lines.
int WINAPI GetDIBits(HDC hdc, HBITMAP handle, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info,
                     UINT usage) {
  if (!LookupDC(hdc)) return 0;
  auto bitmap = LookupAs<Bitmap>(handle);
  if (!bitmap) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  if (!info || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER) || usage != DIB_RGB_COLORS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const Raster& source = bitmap->raster;
  BITMAPINFOHEADER& h = info->bmiHeader;
  if (!bits && h.biBitCount == 0) {
    // Asked only for the bitmap's own format.
    const int bpp = BitmapBitsPerPixel(*bitmap);
    h.biWidth = source.width;
    h.biHeight = source.height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bpp);
    h.biCompression = BI_RGB;
    // DIB rows are padded to 32 bits: 37 pixels at 1 bit take 8 bytes, so 5 rows take 40.
    h.biSizeImage =
        static_cast<DWORD>(DibRowBytes(source.width, bpp) * static_cast<std::uint64_t>(source.height));
    h.biXPelsPerMeter = h.biYPelsPerMeter = 0;
    h.biClrUsed = h.biClrImportant = 0;
    return 1;
  }
  // The DIB formats handed out: 1 bit with a black and white colour table
  // (a monochrome DIB section's own table), 24 and 32 bits.
  PixelFormat format;
  switch (h.biBitCount) {
    case 1:
      format = PixelFormat::Indexed1;
      break;
    case 24:
      format = PixelFormat::Bgr24;
      break;
    case 32:
      format = PixelFormat::Xrgb32;
      break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
  }
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == std::numeric_limits<LONG>::min() ||
      h.biPlanes != 1 || h.biCompression != BI_RGB) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  DibDescription dib;
  dib.format = format;
  dib.width = h.biWidth;
  dib.bottom_up = h.biHeight > 0;
  dib.height = dib.bottom_up ? h.biHeight : -h.biHeight;
  dib.row_bytes = DibRowBytes(dib.width, h.biBitCount);
  if (format == PixelFormat::Indexed1) {
    if (bitmap->dib_section && source.format == PixelFormat::Indexed1)
      dib.palette = source.palette;
    else
      dib.palette = {kBlack, kWhite};
    // The caller's BITMAPINFO needs room for these entries after the header, even when `bits` is
    // null.
    FillColourTable(info->bmiColors, dib.palette);
    h.biClrUsed = 0;
  }
  h.biSizeImage = static_cast<DWORD>(dib.row_bytes * static_cast<std::uint64_t>(dib.height));
  if (!bits) return 1;

  const std::uint64_t first = start;
  // Testing the start first keeps the subtraction from wrapping. With height 4, start 3 and 5
  // lines asked for, one line is left.
  const std::uint64_t count = first >= static_cast<std::uint64_t>(dib.height)
                                  ? 0
                                  : std::min<std::uint64_t>(lines, dib.height - first);
  if (count == 0) return 0;
  Raster out = ViewDib(dib, bits, static_cast<int>(count));
  // Scan line k of a bottom-up DIB is the k-th row from the bottom; of a
  // top-down one the k-th from the top. Rows past the bitmap stay as given.
  const int width = std::min(dib.width, source.width);
  std::vector<std::uint32_t> line(static_cast<std::size_t>(width));
  for (int i = 0; i < static_cast<int>(count); ++i) {
    // Height 4, start 1 and count 2, bottom-up: i = 0 gives 4 - 1 - 1 - 1 = 1 and i = 1 gives row
    // 2, because view row 0 is the topmost of the lines asked for.
    const int picture_row = dib.bottom_up
                                ? dib.height - 1 - static_cast<int>(first) - (static_cast<int>(count) - 1 - i)
                                : static_cast<int>(first) + i;
    // A skipped row still counts in the result.
    if (picture_row >= source.height) continue;
    // Clears the padding and, when the DIB is wider than the bitmap, the pixels to the right,
    // which EncodeRow is not asked to write.
    std::memset(out.Row(i), 0, static_cast<std::size_t>(dib.row_bytes));
    DecodeRow(source, picture_row, 0, width, line.data());
    EncodeRow(out, i, 0, width, line.data());
  }
  return static_cast<int>(count);
}

}  // extern "C"
