// The program's services to the TIFF file object, installed before main:
// JPEG pages coded by the maker's JPEG library (bound by name around each use;
// the library works on files, so the stream passes through a private
// temporary file, "tc" prefix, created exclusively in the private temporary
// folder and removed on every path), and the writer's traces on the
// debugger output. Every program that links the image shell gets them (the
// image library's link options pull this file in).
#include <cstdio>
#include <limits>

#include <windows.h>

#include "image/files/file_access.h"
#include "image/tiff/tiff_io.h"
#include "image/tiff/tiff_jpeg_codec.h"
#include "image/tiff/tiff_trace.h"

namespace {

// The JPEG library's functions as it exports them.
using SaveJpeg = int (*)(const char* path, const unsigned char* pixels, int width, int height, int dpi,
                         int kind, int stride, int quality);
using ReadJpegFile = int (*)(const char* path, unsigned char* pixels, int* width, int* height, int stride);

// A temporary file of our own, removed when this goes.
class TempFile {
 public:
  TempFile() {
    char folder[MAX_PATH];
    const DWORD length = GetTempPathA(sizeof folder, folder);
    if (length == 0 || length >= sizeof folder) return;
    if (GetTempFileNameA(folder, "tc", 0, path_) != 0) created_ = true;
  }
  ~TempFile() {
    if (created_) DeleteFileA(path_);
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  bool created() const { return created_; }
  const char* path() const { return path_; }

 private:
  char path_[MAX_PATH] = {};
  bool created_ = false;
};

// The JPEG library, loaded for one call.
class JpegLibrary {
 public:
  JpegLibrary() : module_(LoadSharedLibrary("veljpeg.dll")) {}
  ~JpegLibrary() {
    if (module_) FreeLibrary(module_);
  }
  JpegLibrary(const JpegLibrary&) = delete;
  JpegLibrary& operator=(const JpegLibrary&) = delete;
  template <typename Function>
  Function Bind(const char* name) const {
    return module_ ? reinterpret_cast<Function>(GetProcAddress(module_, name)) : nullptr;
  }

 private:
  HMODULE module_;
};

class Stream {
 public:
  Stream(const char* path, const char* mode) {
    if (FOpenRetry(&file_, path, mode) != 0) file_ = nullptr;
  }
  ~Stream() { Close(); }
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;
  std::FILE* get() const { return file_; }
  bool Close() {
    if (!file_) return true;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    return closed;
  }

 private:
  std::FILE* file_ = nullptr;
};

int JpegLibraryEncode(const std::uint8_t* pixels, std::int32_t width, std::int32_t length, std::int32_t dpi,
                      int samples, std::int32_t stride, int quality, std::vector<std::uint8_t>* stream) {
  TempFile temp;
  if (!temp.created()) return -1;
  {
    const JpegLibrary library;
    const auto save_jpeg = library.Bind<SaveJpeg>("save_JPEG");
    if (!save_jpeg) return -1;
    if (save_jpeg(temp.path(), pixels, width, length, dpi, samples == 1 ? 1 : 2, stride, quality) != 0) {
      return -1;
    }
  }
  Stream in(temp.path(), "rb");
  if (!in.get()) return -1;
  const std::int64_t size = TiffStreamSize(in.get());
  if (size <= 0 || size > std::numeric_limits<std::int32_t>::max()) return -1;
  stream->resize(static_cast<std::size_t>(size));
  return TiffReadAt(in.get(), 0, stream->data(), stream->size()) ? 0 : -1;
}

int JpegLibraryDecode(const std::vector<std::uint8_t>& stream, std::uint8_t* buffer, std::int32_t width,
                      std::int32_t length, std::int32_t stride) {
  TempFile temp;
  if (!temp.created()) return -1;
  {
    Stream out(temp.path(), "wb");
    if (!out.get() || !TiffWriteAll(out.get(), stream.data(), stream.size()) || !out.Close()) return -1;
  }
  const JpegLibrary library;
  const auto read_jpeg_file = library.Bind<ReadJpegFile>("read_JPEG_file");
  if (!read_jpeg_file) return -1;
  int read_width = width;
  int read_length = length;
  return read_jpeg_file(temp.path(), buffer, &read_width, &read_length, stride) != 0 ? 0 : -1;
}

void TraceToDebugger(const char* text) {
  OutputDebugStringA(text);
}

const TiffJpegCoder kJpegLibraryCoder{&JpegLibraryEncode, &JpegLibraryDecode};

bool InstallProgramServices() {
  SetTiffJpegCoder(&kJpegLibraryCoder);
  SetTiffTraceSink(&TraceToDebugger);
  return true;
}

}  // namespace

// The symbol the image library's consumers are linked with as undefined, so
// that this file (and its installation) is always part of the program.
extern "C" const bool scandesk_image_program_services = InstallProgramServices();
