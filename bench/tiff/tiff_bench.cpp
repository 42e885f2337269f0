// An A4 page at 300 dpi (2480 x 3508) with text-like marks, read and written
// through CTiffFile, and the same files through libtiff's tools. The tools'
// times include starting a process and writing their output: they are the
// peers a user would reach for, not a like-for-like library call.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "image/tiff/tiff_file.h"

namespace {

constexpr int kWidth = 2480;
constexpr int kLength = 3508;

const std::vector<std::uint8_t>& Page() {
  static const std::vector<std::uint8_t> page = [] {
    const auto stride = static_cast<std::size_t>(TiffRowStride(kWidth, 1));
    std::vector<std::uint8_t> p(stride * kLength, 0);
    std::uint32_t seed = 1;
    for (int line = 200; line + 40 < kLength - 200; line += 60) {
      for (int x = 200; x < kWidth - 200;) {
        seed = seed * 1664525 + 1013904223;
        const int glyph = 10 + static_cast<int>(seed >> 28);
        for (int y = line; y < line + 36; ++y) {
          for (int gx = x; gx < x + glyph; ++gx) {
            if (((gx - x) * 7 + (y - line) * 3 + static_cast<int>(seed >> 20)) % 11 < 4) {
              p[y * stride + gx / 8] |= static_cast<std::uint8_t>(0x80 >> (gx % 8));
            }
          }
        }
        x += glyph + 6 + static_cast<int>((seed >> 24) % 4 == 0 ? 30 : 0);
      }
    }
    return p;
  }();
  return page;
}

std::string PagePath(int compression) {
  return "/tmp/scandesk_tiff_bench_" + std::to_string(getpid()) + "_" + std::to_string(compression) + ".tif";
}

bool WritePage(const std::string& path, int compression) {
  CTiffFile tiff;
  if (tiff.TiffOpen(path.c_str(), "w") != &tiff) return false;
  tiff.TiffSetTagOld(&tiff, 256, 1, kWidth);
  tiff.TiffSetTagOld(&tiff, 257, 1, kLength);
  tiff.TiffSetTagOld(&tiff, 282, 1, 300);
  tiff.TiffSetTagOld(&tiff, 283, 1, 300);
  tiff.TiffSetTagOld(&tiff, 258, 1, 1);
  tiff.TiffSetTagOld(&tiff, 277, 1, 1);
  tiff.TiffSetTagOld(&tiff, 259, 1, compression);
  const auto stride = TiffRowStride(kWidth, 1);
  bool ok = true;
  for (int y = 0; y < kLength && ok; ++y) ok = tiff.TiffWriteLines(&tiff, Page().data() + y * stride, 1) == 0;
  return tiff.TiffClose(&tiff) == 0 && ok;
}

void BM_Write(benchmark::State& state) {
  const int compression = static_cast<int>(state.range(0));
  const std::string path = PagePath(compression);
  for (auto _ : state) {
    if (!WritePage(path, compression)) state.SkipWithError("write failed");
  }
  unlink(path.c_str());
}

void BM_Read(benchmark::State& state) {
  const int compression = static_cast<int>(state.range(0));
  const std::string path = PagePath(compression);
  if (!WritePage(path, compression)) state.SkipWithError("write failed");
  std::vector<std::uint8_t> buffer(Page().size());
  for (auto _ : state) {
    CTiffFile tiff;
    if (tiff.TiffOpen(path.c_str(), "r") != &tiff || tiff.TiffReadImage(&tiff, buffer.data()) != 0) {
      state.SkipWithError("read failed");
    }
    tiff.TiffClose(&tiff);
    benchmark::DoNotOptimize(buffer.data());
  }
  unlink(path.c_str());
}

// libtiff's tools on the same page: decoding to PBM, and coding as T.6.
void BM_Tifftopnm(benchmark::State& state) {
  const int compression = static_cast<int>(state.range(0));
  const std::string path = PagePath(compression);
  if (!WritePage(path, compression)) state.SkipWithError("write failed");
  const std::string command = "tifftopnm " + path + " > /dev/null 2>&1";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("tifftopnm failed");
  }
  unlink(path.c_str());
}

void BM_TiffcpG4(benchmark::State& state) {
  const std::string in = PagePath(1);
  const std::string out = PagePath(99);
  if (!WritePage(in, 1)) state.SkipWithError("write failed");
  const std::string command = "tiffcp -c g4 " + in + " " + out + " > /dev/null 2>&1";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("tiffcp failed");
  }
  unlink(in.c_str());
  unlink(out.c_str());
}

}  // namespace

// Compression 1 (none) and 4 (T.6).
BENCHMARK(BM_Write)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tifftopnm)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TiffcpG4)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  // The image layer prints the names of the files it opens.
  if (!std::freopen("/dev/null", "w", stdout)) return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
