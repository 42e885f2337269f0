/*
 * Saves a page record as TIFF, JPEG or BMP and turns bi-level pages into grey ones. Each public
 * writer first checks the record, then gives WriteFileInPlace a callback that writes to the
 * scratch path it receives; the callback's result tells whether the save succeeded. The checks
 * come first, so a malformed page starts no file at all, while a depth or compression that the
 * format cannot take is refused inside the callback. The grey conversion writes no file: it fills
 * a page obtained from the application's scanner, which the caller must release after success.
 */
#include "app/output/page_writers.h"

#include "app/output/atomic_file.h"
#include "app/scanner/scanner.h"
#include "image/raster/pixel_rows.h"

#include "image/bmp/bmp_file.h"
#include "image/jpeg/jpeg_library.h"
#include "image/tiff/tiff_file.h"

#include <windows.h>

#include <cstring>
#include <new>
#include <vector>

namespace {

// The pages the writers take: positive sizes, pixels, and rows long enough
// for their width.
bool IsWholePage(const PageRecord& page) {
  if (!page.pixels || page.width <= 0 || page.height <= 0) return false;
  // Bits per pixel, in 64 bits so that the product with the width cannot overflow. A row is
  // rounded up to whole bytes: 67 pixels of 1 bit need (67 + 7) / 8 = 9 bytes.
  const std::int64_t bits = std::int64_t{page.bitsPerSample} * page.samplesPerPixel;
  if (bits <= 0) return false;
  return page.bytesPerRow > 0 && page.bytesPerRow >= (page.width * bits + 7) / 8;
}

// Used for JPEG and BMP; WriteTiffPage passes the page's own values to the resolution tags.
int Resolution(std::int32_t dpi) {
  return dpi > 0 ? dpi : 200;
}

int WriteTiffPage(const PageRecord& page, const char* path, int compression, int jpeg_quality,
                  const char* description) {
  CTiffFile tiff;
  if (tiff.TiffOpen(path, "w") != &tiff) return -1;
  // Closing after a failure removes the file the object made.
  const auto fail = [&tiff] {
    tiff.TiffClose(&tiff);
    return -1;
  };
  const int samples = page.samplesPerPixel;
  const int bits = page.bitsPerSample;
  if (tiff.TiffSetTagOld(&tiff, kTiffTagImageWidth, 1, page.width) != 0 ||
      tiff.TiffSetTagOld(&tiff, kTiffTagImageLength, 1, page.height) != 0 ||
      tiff.TiffSetTagOld(&tiff, kTiffTagXResolution, 1, page.xResolution) != 0 ||
      tiff.TiffSetTagOld(&tiff, kTiffTagYResolution, 1, page.yResolution) != 0 ||
      tiff.TiffSetTagOld(&tiff, kTiffTagBitsPerSample, 1, bits) != 0 ||
      tiff.TiffSetTagOld(&tiff, kTiffTagSamplesPerPixel, 1, samples) != 0) {
    return fail();
  }
  const bool jpeg = compression == kTiffCompressionJpeg;
  bool widen_4bit = false;
  if (samples == 1 && bits == 1) {
    if (compression != kTiffCompressionGroup4 && compression != kTiffCompressionNone) return fail();
  } else if (samples == 1 && (bits == 8 || bits == 4)) {
    if (!jpeg && compression != kTiffCompressionNone) return fail();
    // The JPEG path takes whole bytes, so the depth tag set to 4 above is replaced by 8 to match
    // the widened rows.
    widen_4bit = bits == 4 && jpeg;  // written as 8-bit grey
    if (widen_4bit && tiff.TiffSetTagOld(&tiff, kTiffTagBitsPerSample, 1, 8) != 0) return fail();
  } else if (samples == 3 && bits == 8) {
    if (!jpeg && compression != kTiffCompressionNone) return fail();
  } else {
    return fail();
  }
  if (tiff.TiffSetTagOld(&tiff, kTiffTagCompression, 1, compression) != 0) return fail();
  if (jpeg && tiff.TiffSetTagOld(&tiff, kTiffTagJpegQuality, 1, jpeg_quality) != 0) return fail();
  if (description) {
    // A TIFF text counts its terminating null: "T123T 456O" gives 11.
    const int count = static_cast<int>(std::strlen(description)) + 1;
    if (tiff.TiffSetTag(&tiff, kTiffTagImageDescription, kTiffTypeAscii, count, description) != 0)
      return fail();
  }
  std::vector<std::uint8_t> wide;
  if (widen_4bit) {
    try {
      wide.assign(static_cast<std::size_t>(page.width) + 3, 0);
    } catch (const std::bad_alloc&) {
      // Caught here so that running out of memory also closes the file through fail().
      return fail();
    }
  }
  for (std::int32_t row = 0; row < page.height; ++row) {
    // The offset is computed in 64 bits: 40000 rows of 60000 bytes already exceed a 32-bit int.
    const std::uint8_t* pixels = page.pixels + static_cast<std::int64_t>(row) * page.bytesPerRow;
    if (widen_4bit) {
      Expand4BitRow(wide.data(), pixels, page.width);
      pixels = wide.data();
    }
    if (tiff.TiffWriteLines(&tiff, pixels, 1) != 0) return fail();
  }
  // An error on closing fails the save too, although all rows were accepted.
  return tiff.TiffClose(&tiff) == 0 ? 0 : -1;
}

int WriteJpegPage(const PageRecord& page, const char* path, int quality) {
  // The library is loaded for each save. Once it is loaded, each way out must pass FreeLibrary,
  // and save must not be called after it.
  HMODULE library = LoadLibraryA("veljpeg.dll");
  if (!library) return -1;
  const auto save = reinterpret_cast<SaveJpegFunction>(GetProcAddress(library, "save_JPEG"));
  if (!save) {
    FreeLibrary(library);
    return -1;
  }
  const int dpi = Resolution(page.xResolution);
  // Stays -1 for a depth without a case below, such as 1 bit, and when the grey buffer cannot be
  // allocated.
  int result = -1;
  switch (page.samplesPerPixel * page.bitsPerSample) {
    case 8:
      result =
          save(path, page.pixels, page.width, page.height, dpi, kJpegKindGrey, page.bytesPerRow, quality);
      break;
    case 4: {
      // One byte a pixel, rows of exactly the width.
      std::vector<std::uint8_t> grey;
      try {
        grey.resize(static_cast<std::size_t>(page.width) * static_cast<std::size_t>(page.height));
      } catch (const std::bad_alloc&) {
        break;
      }
      Expand4BitImage(grey.data(), page.width, page.pixels, page.bytesPerRow, page.width, page.height);
      result = save(path, grey.data(), page.width, page.height, dpi, kJpegKindGrey, page.width, quality);
      break;
    }
    case 24:
      result =
          save(path, page.pixels, page.width, page.height, dpi, kJpegKindColour, page.bytesPerRow, quality);
      break;
    default:
      break;
  }
  FreeLibrary(library);
  return result;
}

}  // namespace

int WriteTiffPageFile(const PageRecord& page, const char* path, int compression, int jpeg_quality,
                      const char* description) {
  if (!IsWholePage(page)) return -1;
  return WriteFileInPlace(path, [&](const char* scratch) {
    return WriteTiffPage(page, scratch, compression, jpeg_quality, description);
  });
}

int WriteJpegPageFile(const PageRecord& page, const char* path, int quality) {
  if (!IsWholePage(page)) return -1;
  return WriteFileInPlace(path, [&](const char* scratch) { return WriteJpegPage(page, scratch, quality); });
}

int SaveImageBmp(const PageRecord* page, const char* path) {
  if (!page || !IsWholePage(*page)) return -1;
  return WriteFileInPlace(path, [&](const char* scratch) {
    CBmpFile bmp;
    const int depth = page->samplesPerPixel * page->bitsPerSample;
    return bmp.WriteImage(scratch, page->pixels, page->width, page->height, Resolution(page->xResolution),
                          depth, page->bytesPerRow) == 0
               ? 0
               : -1;
  });
}

BOOL ConvertBitonalToGray(PageRecord* dest, const PageRecord* source) {
  if (!dest || !source || source->bitsPerSample != 1 || !IsWholePage(*source)) return FALSE;
  CScanner* scanner = GetAppScanner();
  if (!scanner) return FALSE;
  std::memset(dest, 0, sizeof *dest);
  dest->size = sizeof(PageRecord);
  dest->width = source->width;
  dest->height = source->height;
  dest->bitsPerSample = 8;
  dest->samplesPerPixel = 1;
  dest->xResolution = source->xResolution;
  dest->yResolution = source->yResolution;
  if (scanner->CreateImage(dest) != 0) return FALSE;
  // The loop below writes width bytes into each row, so shorter rows would be overrun. The page is
  // given back here because the caller releases it only after TRUE.
  if (!dest->pixels || dest->bytesPerRow < dest->width) {
    scanner->ReleaseImage(dest);
    return FALSE;
  }
  for (std::int32_t row = 0; row < source->height; ++row) {
    const std::uint8_t* bits = source->pixels + static_cast<std::int64_t>(row) * source->bytesPerRow;
    std::uint8_t* grey = dest->pixels + static_cast<std::int64_t>(row) * dest->bytesPerRow;
    for (std::int32_t x = 0; x < source->width; ++x) {
      // The leftmost pixel is the highest bit: x = 10 is in byte 1 under the mask 0x80 >> 2 =
      // 0x20. A set bit is black and becomes 0.
      grey[x] = (bits[x / 8] & (0x80 >> (x % 8))) ? 0x00 : 0xFF;
    }
  }
  return TRUE;
}
