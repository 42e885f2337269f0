// Packed DIBs: the layout of their headers and colour tables, the DIBs the
// library makes, and the copies of a decoded image into DIB rows.
#include <dib/row_stride.h>
#include <algorithm>
#include <climits>
#include <cstring>
#include <limits>

#include "row_array.h"
#include "windows_bitmaps.h"

namespace {

// Copying through memcpy allows p to have any alignment, which a cast to a wider pointer would
// not.
std::uint32_t ReadDword(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

std::uint16_t ReadWord(const std::uint8_t* p) {
  std::uint16_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The header of a locked DIB, copied out once its size was checked against
// the block; the core header's fields are widened into the same record.
struct DibHeader {
  bool core = false;
  BITMAPINFOHEADER info{};
};

// Returns false when the block cannot be locked or is too small for the header size it declares.
// The fields are copied out, so callers hold no pointer into the block after the unlock.
bool ReadHeader(HGLOBAL dib, DibHeader* out) {
  const SIZE_T size = GlobalSize(dib);
  const auto* p = static_cast<const std::uint8_t*>(GlobalLock(dib));
  if (!p) return false;
  bool ok = false;
  if (size >= 4) {
    const std::uint32_t headerSize = ReadDword(p);
    if (headerSize == kJbigCoreHeaderSize && size >= kJbigCoreHeaderSize) {
      out->core = true;
      out->info.biSize = headerSize;
      // Core headers store 16-bit unsigned dimensions, so both values lie between 0 and 65535 and
      // are never negative.
      out->info.biWidth = ReadWord(p + 4);
      out->info.biHeight = ReadWord(p + 6);
      out->info.biPlanes = ReadWord(p + 8);
      out->info.biBitCount = ReadWord(p + 10);
      ok = true;
    } else if (headerSize >= sizeof(BITMAPINFOHEADER) && size >= headerSize) {
      // Longer headers begin with these same fields, so only the common part is copied and biSize
      // keeps the declared length.
      std::memcpy(&out->info, p, sizeof(BITMAPINFOHEADER));
      ok = true;
    }
  }
  GlobalUnlock(dib);
  return ok;
}

}  // namespace

// Gives the bytes between header and pixels: 0 means no table, -1 a header that cannot be used.
// Only the header is measured against available; whether table and rows fit is left to the caller,
// as jbigImageToDib does with its offset.
std::int64_t jbigDibColorTableSize(const void* header, std::uint64_t available) {
  const auto* p = static_cast<const std::uint8_t*>(header);
  if (!p || available < 4) return -1;
  const std::uint32_t headerSize = ReadDword(p);
  if (headerSize == kJbigCoreHeaderSize) {
    if (available < kJbigCoreHeaderSize) return -1;
    const std::uint16_t bits = ReadWord(p + 10);
    if (bits == 24) return 0;
    if (bits > 8) return -1;
    // Core tables use three bytes per entry, not four: 8 bits give 256 * 3 = 768 bytes.
    return (std::int64_t{1} << bits) * 3;
  }
  if (headerSize < sizeof(BITMAPINFOHEADER) || available < sizeof(BITMAPINFOHEADER)) return -1;
  BITMAPINFOHEADER h;
  std::memcpy(&h, p, sizeof h);
  // An explicit count takes precedence over the bit depth: 16 used colours take 64 bytes even at 8
  // bits per pixel.
  if (h.biClrUsed != 0) return std::int64_t{h.biClrUsed} * 4;
  switch (h.biBitCount) {
    case 16:
    case 32:
      // The 12 bytes are three 32-bit colour masks, which follow the header in place of a palette.
      return h.biCompression != BI_RGB ? 12 : 0;
    case 24:
      return 0;
    default:
      break;
  }
  if (h.biBitCount > 8) return -1;
  return (std::int64_t{1} << h.biBitCount) * 4;
}

std::uint8_t* jbigDibBits(void* header, std::uint64_t available) {
  const std::int64_t table = jbigDibColorTableSize(header, available);
  if (table < 0) return nullptr;
  // The declared header size is used, not sizeof, so longer headers are skipped whole. A 40-byte
  // header with a two-entry table puts the pixels at offset 48.
  return static_cast<std::uint8_t*>(header) + ReadDword(static_cast<const std::uint8_t*>(header)) + table;
}

HGLOBAL jbigCreateDib(std::uint32_t width, std::uint32_t height, std::uint16_t bitCount,
                      const RGBQUAD* palette) {
  if (width == 0 || height == 0 || width > INT_MAX || height > INT_MAX || bitCount == 0 || bitCount > 32)
    return nullptr;
  // Palettes exist up to 8 bits: depth 1 gives 2 entries, depth 8 gives 256. A caller's palette
  // must hold that many, since all of them are copied below.
  const std::uint64_t entries = bitCount <= 8 ? std::uint64_t{1} << bitCount : 0;
  const auto rowBytes = static_cast<std::uint64_t>(dib::RowStride(width, bitCount));
  // Dividing the limit avoids the overflow that rowBytes * height could cause; height is known to
  // be nonzero here.
  if (rowBytes > kJbigMaxImageBytes / height) return nullptr;
  const std::uint64_t tableBytes = entries * sizeof(RGBQUAD);
  const std::uint64_t total = sizeof(BITMAPINFOHEADER) + tableBytes + rowBytes * height;
  // Zeroed memory gives defined pixels, and an all-black table when no palette is passed.
  HGLOBAL dib = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<SIZE_T>(total));
  if (!dib) return nullptr;
  auto* p = static_cast<std::uint8_t*>(GlobalLock(dib));
  if (!p) {
    GlobalFree(dib);
    return nullptr;
  }
  BITMAPINFOHEADER h{};
  h.biSize = sizeof(BITMAPINFOHEADER);
  h.biWidth = static_cast<LONG>(width);
  h.biHeight = static_cast<LONG>(height);
  h.biPlanes = 1;
  h.biBitCount = bitCount;
  std::memcpy(p, &h, sizeof h);
  if (palette && tableBytes) std::memcpy(p + sizeof h, palette, static_cast<std::size_t>(tableBytes));
  GlobalUnlock(dib);
  return dib;
}

std::int64_t jbigDibWidth(HGLOBAL dib) {
  DibHeader h;
  return ReadHeader(dib, &h) ? h.info.biWidth : -1;
}

std::int64_t jbigDibHeight(HGLOBAL dib) {
  DibHeader h;
  return ReadHeader(dib, &h) ? h.info.biHeight : -1;
}

// The result is unsigned, so failure is 0xFFFF here instead of the -1 of the width and height
// queries.
std::uint32_t jbigDibBitCount(HGLOBAL dib) {
  DibHeader h;
  return ReadHeader(dib, &h) ? h.info.biBitCount : 0xFFFF;
}

// Polarity is settled by the colours, so the image bits need no inversion: by default bit 1 shows
// black, as in JBIG rows.
void jbigFillMonoPalette(RGBQUAD* table, bool keepPolarity) {
  const RGBQUAD white{0xFF, 0xFF, 0xFF, 0};
  const RGBQUAD black{0, 0, 0, 0};
  table[0] = keepPolarity ? black : white;
  table[1] = keepPolarity ? white : black;
}

namespace {

// Copies image lines into DIB rows of rowBytes each: line i goes to the
// DIB's row `rows - 1 - i` (bottom-up) or row i (top-down).
void CopyLines(const JbigImageBlock& image, std::uint8_t* bits, std::uint64_t rowBytes, std::uint32_t rows,
               bool bottomUp) {
  // The shorter row length limits the copy, so neither side is overrun; DIB bytes beyond it keep
  // their contents.
  const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(image.stride, rowBytes));
  for (std::uint32_t i = 0; i < rows; ++i) {
    const std::uint64_t row = bottomUp ? rows - 1 - i : i;
    std::memcpy(bits + row * rowBytes, image.rows[i], n);
  }
}

}  // namespace

std::uint32_t jbigImageToDib(HGLOBAL dib, const JbigImageBlock& image) {
  if (!image.rows) return kJbigDibFailure;
  const SIZE_T size = GlobalSize(dib);
  auto* p = static_cast<std::uint8_t*>(GlobalLock(dib));
  if (!p) return kJbigDibFailure;
  std::uint32_t result = kJbigDibFailure;
  std::uint8_t* bits = jbigDibBits(p, size);
  // The zeroed record makes the bit count test fail when the block is too small to fill it.
  BITMAPINFOHEADER h{};
  if (bits && size >= sizeof h) std::memcpy(&h, p, sizeof h);
  if (bits && h.biBitCount == 1 && h.biWidth > 0 && h.biHeight > 0) {
    const std::uint64_t rowBytes = jbigDibRowBytes(static_cast<std::uint64_t>(h.biWidth));
    const std::uint64_t offset = static_cast<std::uint64_t>(bits - p);
    const std::uint32_t rows = std::min<std::uint32_t>(image.height, static_cast<std::uint32_t>(h.biHeight));
    // The whole DIB must fit in the block, not just the rows about to be written.
    if (offset + rowBytes * static_cast<std::uint64_t>(h.biHeight) <= size) {
      // The image's first line is the DIB's last row; the rows of a taller
      // DIB below the image stay as they are.
      CopyLines(image, bits + rowBytes * (static_cast<std::uint64_t>(h.biHeight) - rows), rowBytes, rows,
                true);
      result = 0;
    }
  }
  GlobalUnlock(dib);
  return result;
}

std::uint32_t jbigCheckDibBitsTarget(const BITMAPINFO* info) {
  if (!info) return kJbigDibFailure;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  // This test has to come before the size check, which would report the smaller core header as a
  // plain failure.
  if (h.biSize == kJbigCoreHeaderSize) return kJbigDibUnsupported;
  if (h.biSize < sizeof(BITMAPINFOHEADER)) return kJbigDibFailure;
  switch (h.biBitCount) {
    case 1:
      break;
    // A decoded image has one bit per pixel; deeper destinations are not
    // written, and saying they were would hand the caller stale memory.
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
      return kJbigDibUnsupported;
    default:
      return kJbigDibFailure;
  }
  // A negative height is allowed and means top-down. The minimum LONG is excluded because its
  // magnitude does not fit in a LONG.
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == std::numeric_limits<LONG>::min())
    return kJbigDibFailure;
  return 0;
}

std::uint32_t jbigImageToDibBits(const JbigImageBlock& image, void* bits, const BITMAPINFO* info,
                                 std::uint32_t* written) {
  *written = 0;
  if (const std::uint32_t code = jbigCheckDibBitsTarget(info); code != 0) return code;
  if (!bits || !image.rows) return kJbigDibFailure;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  const bool bottomUp = h.biHeight > 0;
  // Widening before the negation keeps it in range: -5 becomes 5.
  const std::uint64_t height = bottomUp ? static_cast<std::uint64_t>(h.biHeight)
                                        : static_cast<std::uint64_t>(-static_cast<std::int64_t>(h.biHeight));
  const std::uint64_t rowBytes = jbigDibRowBytes(static_cast<std::uint64_t>(h.biWidth));
  const auto rows = static_cast<std::uint32_t>(std::min<std::uint64_t>(image.height, height));
  auto* out = static_cast<std::uint8_t*>(bits);
  // A shorter image sits at the end of a bottom-up buffer, where the top of the picture is;
  // top-down output starts at row 0 and needs no shift.
  if (bottomUp) out += rowBytes * (height - rows);
  CopyLines(image, out, rowBytes, rows, bottomUp);
  *written = rows;
  return 0;
}
