// Feeds arbitrary bytes to the BMP reader as a file: ReadInfo, then
// ReadImage into a buffer of exactly the size ReadInfo asks for.
#include "image/bmp/bmp_file.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

const std::string& ScratchPath() {
  static const std::string path = [] {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/bmp_fuzzer." + std::to_string(getpid()) + ".bmp";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path = ScratchPath();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  CBmpFile bmp;
  BmpInfo info{};
  if (bmp.ReadInfo(path.c_str(), &info) == 0 && info.width > 0 && info.height > 0) {
    const int bits = info.bit_count;
    const std::int64_t bytes = CBmpFile::RowSize(info.width, bits) * info.height;
    if (bytes > 0 && bytes <= (64 << 20)) {  // the fuzzer's memory, not a limit of the reader
      auto buffer = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(bytes));
      int width = 0, height = 0;
      bmp.ReadImage(path.c_str(), buffer.get(), info, &width, &height);
    }
  }
  std::remove(path.c_str());
  return 0;
}
