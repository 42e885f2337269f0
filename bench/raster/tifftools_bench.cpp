// Appending one page to multi-page files of growing length: the cost must not
// grow with the pages already there (only their IFDs are walked, never their
// image data).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "image/tifftools/tiff_tools.h"

namespace {

namespace fs = std::filesystem;

// A one-page uncompressed bi-level A4 200 dpi page (about 480 KB), with a
// description, in the layout our writer uses.
std::vector<std::uint8_t> Page() {
  const std::uint32_t width = 1728, length = 2292, bytes = width / 8 * length;
  std::vector<std::uint8_t> f = {'I', 'I', 42, 0, 8, 0, 0, 0};
  auto put16 = [&](std::uint16_t v) { f.push_back(std::uint8_t(v)), f.push_back(std::uint8_t(v >> 8)); };
  auto put32 = [&](std::uint32_t v) { put16(std::uint16_t(v)), put16(std::uint16_t(v >> 16)); };
  const std::uint32_t entries[][4] = {{256, 4, 1, width}, {257, 4, 1, length}, {258, 3, 1, 1},
                                      {259, 3, 1, 1},     {262, 3, 1, 0},      {270, 2, 24, 200},
                                      {273, 4, 1, 256},   {277, 3, 1, 1},      {278, 4, 1, length},
                                      {279, 4, 1, bytes}, {282, 5, 1, 224},    {283, 5, 1, 232}};
  put16(12);
  for (const auto& e : entries)
    put16(std::uint16_t(e[0])), put16(std::uint16_t(e[1])), put32(e[2]), put32(e[3]);
  put32(0);
  f.resize(200, 0);
  const char text[24] = "T123456789T A000123456O";
  f.insert(f.end(), text, text + 24);
  put32(200), put32(1), put32(200), put32(1);
  f.resize(256, 0);
  f.resize(256 + bytes, 0x5A);
  return f;
}

void Write(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Appends page N + 1 to a file of N pages; the file is cut back between runs.
void BM_AppendPageToFileOf(benchmark::State& state) {
  const int pages = static_cast<int>(state.range(0));
  const fs::path dir = fs::temp_directory_path() / ("tifftools_bench_" + std::to_string(pages));
  fs::create_directories(dir);
  const fs::path target = dir / "multi.tif", one = dir / "one.tif";
  Write(one, Page());
  Write(target, Page());
  for (int i = 1; i < pages; ++i) TiffAppendFile(target.c_str(), one.c_str());
  const auto size = fs::file_size(target);
  // The last IFD's next pointer: found by walking the chain once.
  int n = -1;
  std::uint32_t ifd = 0, last_pointer = 0, end = 0;
  {
    const tifftools::File file(target.c_str(), tifftools::File::Access::kReadShared);
    TiffWalkIfds(file, &n, &ifd, &last_pointer, &end);
  }
  for (auto _ : state) {
    if (TiffAppendFile(target.c_str(), one.c_str()) != 0) state.SkipWithError("append failed");
    state.PauseTiming();
    fs::resize_file(target, size);
    std::fstream f(target, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(last_pointer);
    f.write("\0\0\0\0", 4);
    f.close();
    state.ResumeTiming();
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_AppendPageToFileOf)->Arg(1)->Arg(199)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
