// Loading one entry of the page list into a page window: by the file's
// extension a TIFF page, a BMP file or a JPEG file, read into a buffer of the
// document's own and handed to the window's document.
#include "app/application/test_app.h"
#include "app/document/image_desc.h"
#include "app/document/test_doc.h"
#include "app/helpers/path_helpers.h"
#include "app/helpers/string_helpers.h"
#include "app/language/language_table.h"
#include "app/language/text_ids.h"
#include "app/output/output_name.h"
#include "app/pages/page_entries.h"

#include <image/bmp/bmp_file.h>
#include <image/jpeg/jpeg_library.h>
#include <image/tiff/tiff_file.h>

#include <strings.h>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

void ShowText(int text) {
  if (!TakePageLoaderBox()) return;
  CWnd* main = AfxGetMainWnd();
  const CWinApp* app = AfxGetApp();
  ::MessageBoxA(main ? main->m_hWnd : nullptr, GetLangString(text), app ? app->m_pszAppName : nullptr, MB_OK);
}

// The pixel layouts a page window holds: bi-level, 4-bit and 8-bit grey, and
// 8-bit colour. Bits per pixel, or 0 for anything else.
int HeldBitsPerPixel(std::int32_t samples, std::int32_t bits) {
  if (samples == 1 && (bits == 1 || bits == 4 || bits == 8)) return bits;
  if (samples == 3 && bits == 8) return 24;
  return 0;
}

// The bytes per row of a file image (4-bit grey two pixels per byte), or 0
// when the size cannot be held: no width or height, or more than the largest
// image buffer.
std::int64_t FileImageRowBytes(std::int64_t width, std::int64_t height, int bits_per_pixel) {
  if (width <= 0 || height <= 0) return 0;
  const std::int64_t row = TiffRowStride(width, bits_per_pixel);
  return row > 0 && IsImageSizeAcceptable(width, height, row) ? row : 0;
}

// A description of a freshly read file image whose buffer the caller owns.
ImageDesc FileImage(std::int32_t width, std::int32_t height, std::int32_t samples, std::int32_t bits,
                    std::int64_t bytes_per_row, std::uint8_t* pixels, std::int32_t resolution) {
  ImageDesc image{};
  image.owner = kImageOwnBuffer;
  image.width = width;
  image.height = height;
  image.samplesPerPixel = samples;
  image.bitsPerSample = bits;
  image.bytesPerRow = static_cast<std::int32_t>(bytes_per_row);
  image.pixels = pixels;
  image.xResolution = resolution;
  image.yResolution = resolution;
  return image;
}

// The JPEG library, loaded for one page.
class JpegLibrary {
 public:
  JpegLibrary() : module_(::LoadLibraryA("veljpeg.dll")) {
    if (!module_) return;
    read_header_ = reinterpret_cast<ReadJpegHeaderFunction>(::GetProcAddress(module_, "read_JPEG_header"));
    read_file_ = reinterpret_cast<ReadJpegFileFunction>(::GetProcAddress(module_, "read_JPEG_file"));
  }
  ~JpegLibrary() {
    if (module_) ::FreeLibrary(module_);
  }
  JpegLibrary(const JpegLibrary&) = delete;
  JpegLibrary& operator=(const JpegLibrary&) = delete;

  bool usable() const { return read_header_ && read_file_; }
  ReadJpegHeaderFunction read_header() const { return read_header_; }
  ReadJpegFileFunction read_file() const { return read_file_; }

 private:
  HMODULE module_;
  ReadJpegHeaderFunction read_header_ = nullptr;
  ReadJpegFileFunction read_file_ = nullptr;
};

}  // namespace

int CountTiffPages(const char* path) {
  CTiffFile file;
  CTiffFile* tiff = file.TiffOpen(path, "r");
  if (!tiff) return -1;
  const int count = file.TiffGetPageCount(tiff);
  file.TiffClose(tiff);
  return count;
}

int CTestApp::LoadTiffPage(ImageDesc* image, const char* path, int page) {
  CTiffFile file;
  CTiffFile* tiff = file.TiffOpen(path, "r");
  std::uint8_t* pixels = nullptr;
  auto fail = [&] {
    if (tiff) file.TiffClose(tiff);
    FreeImageBuffer(pixels);
    ShowText(kTextUnreadableImage);
    return -1;
  };
  if (!tiff || file.TiffSetPage(tiff, page) != 0) return fail();
  std::int32_t width = 0, height = 0, resolution = 0, samples = 0, bits = 0;
  if (file.TiffGetTagOld(tiff, kTiffTagImageWidth, &width) != 0 ||
      file.TiffGetTagOld(tiff, kTiffTagImageLength, &height) != 0 ||
      file.TiffGetTagOld(tiff, kTiffTagXResolution, &resolution) != 0 ||
      file.TiffGetTagOld(tiff, kTiffTagSamplesPerPixel, &samples) != 0 ||
      file.TiffGetTagOld(tiff, kTiffTagBitsPerSample, &bits) != 0) {
    return fail();
  }
  // Only what a page window holds is read, into a buffer of exactly its size.
  const int bits_per_pixel = HeldBitsPerPixel(samples, bits);
  const std::int64_t row = bits_per_pixel ? FileImageRowBytes(width, height, bits_per_pixel) : 0;
  if (row == 0) return fail();
  pixels = AllocImageBuffer(row * height);
  if (!pixels || file.TiffReadImage(tiff, pixels) != 0) return fail();
  file.TiffClose(tiff);
  *image = FileImage(width, height, samples, bits, row, pixels, resolution);
  return 0;
}

int CTestApp::LoadBmpPage(ImageDesc* image, const char* path) {
  CBmpFile file;
  BmpInfo info{};
  if (file.ReadInfo(path, &info) != 0) {
    ShowText(kTextUnreadableImage);
    return 0;
  }
  const int samples = info.bit_count == 24 ? 3 : 1;
  const int bits = info.bit_count == 24 ? 8 : info.bit_count;
  if (!HeldBitsPerPixel(samples, bits) || info.width <= 0 || info.height <= 0) {
    ShowText(kTextUnreadableImage);
    return 0;
  }
  const std::int64_t row = FileImageRowBytes(info.width, info.height, info.bit_count);
  std::uint8_t* pixels = row ? AllocImageBuffer(row * info.height) : nullptr;
  if (!pixels) {
    ShowText(kTextOutOfMemory);
    return 0;
  }
  int width = 0;
  int height = 0;
  if (file.ReadImage(path, pixels, info, &width, &height) != 0) {
    FreeImageBuffer(pixels);
    return 0;
  }
  *image = FileImage(width, height, samples, bits, row, pixels, info.resolution);
  return 1;
}

int CTestApp::LoadJpegPage(ImageDesc* image, const char* path) {
  const JpegLibrary library;
  if (!library.usable()) return 0;
  JpegHeaderRecord header{};
  if (!library.read_header()(path, &header)) {
    ShowText(kTextUnreadableImage);
    return 0;
  }
  // Grey and colour files only; anything else would not fit the rows.
  if (header.components != 1 && header.components != 3) {
    ShowText(kTextUnreadableImage);
    return 0;
  }
  const int samples = header.components == 3 ? 3 : 1;
  if (header.width <= 0 || header.height <= 0) {
    ShowText(kTextUnreadableImage);
    return 0;
  }
  const std::int64_t row = FileImageRowBytes(header.width, header.height, samples * 8);
  std::uint8_t* pixels = row ? AllocImageBuffer(row * header.height) : nullptr;
  if (!pixels) {
    ShowText(kTextOutOfMemory);
    return 0;
  }
  int width = header.width;
  int height = header.height;
  if (!library.read_file()(path, pixels, &width, &height, static_cast<int>(row))) {
    FreeImageBuffer(pixels);
    return 0;
  }
  *image = FileImage(width, height, samples, 8, row, pixels, header.density);
  return 1;
}

CString CTestApp::GetFileMicrText(int index) const {
  if (index < 0 || index >= m_Scan.MicrList.GetSize()) return CString();
  return m_Scan.MicrList[index];
}

int CTestApp::LoadPage(int window, int index) {
  const CStringArray& list = m_Scan.FileArray;
  if (index < 0 || index >= list.GetSize() || window < 0 || window > 3) return -1;
  CTestDoc* document = m_Windows.m_pPageDocs[window];
  if (!document) return -1;

  const CString entry = list[index];
  char path[kMaxPageEntryLength + 1];
  if (!CopyString(path, sizeof path, entry)) return -1;
  int page = 1;
  SplitPageSuffix(path, &page);
  const char* dot = std::strrchr(path, '.');
  if (!dot || !FileExists(path)) return -1;
  const char* extension = dot + 1;

  ImageDesc loaded{};
  bool tiff = false;
  if (strcasecmp(extension, "tif") == 0 || strcasecmp(extension, "tmp") == 0) {
    const int result = LoadTiffPage(&loaded, path, page);
    if (result != 0) return result;
    tiff = true;
  } else if (strcasecmp(extension, "bmp") == 0) {
    if (!LoadBmpPage(&loaded, path)) return -1;
  } else if (strcasecmp(extension, "jpg") == 0) {
    if (!LoadJpegPage(&loaded, path)) return -1;
  } else {
    ShowText(kTextUnsupportedFileType);
    return -1;
  }

  // The label: the page's code line, cut to what a label holds.
  std::snprintf(loaded.label, sizeof loaded.label, "%s", GetFileMicrText(index).GetString());
  // The document owns the buffer from here on, also when it refuses it.
  if (document->SetImageInfo(tiff ? entry.GetString() : path, &loaded) < 0) return -1;
  return 0;
}
