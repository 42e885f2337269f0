// Opens the input as a TIFF file and reads every page it can, as the page
// loader does: page count, page selection, the cached values, the description
// and the image.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "image/jpeg/jpeg_library.h"
#include "image/tiff/tiff_file.h"
#include "image/tiff/tiff_jpeg_codec.h"

namespace {

// The reader takes a path: the input lives in one memory file.
const std::string& InputPath(const std::uint8_t* data, std::size_t size) {
  static const int fd = memfd_create("tiff-input", 0);
  static const std::string path = "/proc/self/fd/" + std::to_string(fd);
  if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) std::abort();
  return path;
}

// JPEG pages: the JPEG library reads files, so the stream passes through a
// memory file of its own, as the program's coder passes it through a
// temporary file.
int DecodeJpegPage(const std::vector<std::uint8_t>& stream, std::uint8_t* buffer, std::int32_t width,
                   std::int32_t length, std::int32_t stride) {
  static const int fd = memfd_create("jpeg-stream", 0);
  static const std::string path = "/proc/self/fd/" + std::to_string(fd);
  if (ftruncate(fd, 0) != 0 ||
      pwrite(fd, stream.data(), stream.size(), 0) != static_cast<ssize_t>(stream.size()))
    std::abort();
  int read_width = width, read_length = length;
  return read_JPEG_file(path.c_str(), buffer, &read_width, &read_length, stride) != 0 ? 0 : -1;
}

// The reader never encodes.
int RefuseJpegEncode(const std::uint8_t*, std::int32_t, std::int32_t, std::int32_t, int, std::int32_t, int,
                     std::vector<std::uint8_t>*) {
  return -1;
}

const TiffJpegCoder kJpegCoder{&RefuseJpegEncode, &DecodeJpegPage};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The reader's diagnostics are not what is tested.
  if (!std::freopen("/dev/null", "w", stdout)) return 0;
  SetTiffJpegCoder(&kJpegCoder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CTiffFile tiff;
  if (tiff.TiffOpen(InputPath(data, size).c_str(), "r") != &tiff) return 0;
  const int pages = tiff.TiffGetPageCount(&tiff);
  for (int page = 1; page <= pages && page <= 8; ++page) {
    if (tiff.TiffSetPage(&tiff, page) != 0) continue;
    std::int32_t width = 0, length = 0, bits = 0, samples = 0;
    tiff.TiffGetTagOld(&tiff, 256, &width);
    tiff.TiffGetTagOld(&tiff, 257, &length);
    tiff.TiffGetTagOld(&tiff, 258, &bits);
    tiff.TiffGetTagOld(&tiff, 277, &samples);
    const int size270 = tiff.TiffGetTagSize(&tiff, 270);
    if (size270 > 0) {
      std::vector<char> text(static_cast<std::size_t>(size270) + 1);
      std::uint16_t type = 0;
      tiff.TiffGetTag(&tiff, 270, &type, 0, text.data());
    }
    if (bits < 0 || samples < 0 || bits > 64 || samples > 64) continue;
    const std::int64_t stride = TiffRowStride(width, bits * samples);
    // The page loader would allocate this; the fuzzer keeps it small.
    if (stride == 0 || stride * length > (16 << 20)) continue;
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(stride * length));
    tiff.TiffReadImage(&tiff, buffer.data());
  }
  tiff.TiffClose(&tiff);
  return 0;
}
