// Benchmarks of the raster operations on full scanner pages, in-process. The
// peer of the turn is netpbm's pamflip's own turn: pamflip in the same
// direction minus pamflip -null (both whole processes on the same page);
// memcpy of the page is the floor. run_raster_bench.sh compares processor
// times (cpu_time here; the pamflip runs report theirs as manual time). Whole processes against whole
// processes are timed by run_raster_bench.sh.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "image/raster/display_scale.h"
#include "image/raster/pseudo_gray.h"
#include "image/raster/rotate.h"

namespace {

struct Page {
  int width, height, stride;
  std::vector<std::uint8_t> bytes;
};

int bilevel_stride(int width) {
  return ((width + 7) / 8 + 3) / 4 * 4;
}

// Text-like content: runs of black and white, about 10% black.
Page bilevel_page(int width, int height) {
  Page p{width, height, bilevel_stride(width), {}};
  p.bytes.assign(std::size_t(p.stride) * height, 0);
  std::mt19937 rng(600);
  for (auto& b : p.bytes)
    if (rng() % 10 == 0) b = static_cast<std::uint8_t>(rng());
  return p;
}

Page grey_page(int width, int height) {
  Page p{width, height, (width + 3) / 4 * 4, {}};
  p.bytes.resize(std::size_t(p.stride) * height);
  std::mt19937 rng(8);
  for (auto& b : p.bytes) b = static_cast<std::uint8_t>(rng());
  return p;
}

const Page& a4_page() {
  static const Page page = bilevel_page(4960, 7016);
  return page;
}

using Turn = void (*)(int, std::uint8_t*, int, const std::uint8_t*, int, int, int);

void BM_Rotate_A4_1bit(benchmark::State& state, Turn turn) {
  const Page& src = a4_page();
  std::vector<std::uint8_t> dst(std::size_t(bilevel_stride(src.height)) * src.width);
  for (auto _ : state) {
    turn(1, dst.data(), bilevel_stride(src.height), src.bytes.data(), src.stride, src.width, src.height);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * std::int64_t(src.bytes.size()));
}
BENCHMARK_CAPTURE(BM_Rotate_A4_1bit, right, rotate_right)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Rotate_A4_1bit, left, rotate_left)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Memcpy_A4_1bit(benchmark::State& state) {
  const Page& src = a4_page();
  std::vector<std::uint8_t> dst(src.bytes.size());
  for (auto _ : state) {
    std::memcpy(dst.data(), src.bytes.data(), src.bytes.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * std::int64_t(src.bytes.size()));
}
BENCHMARK(BM_Memcpy_A4_1bit)->Unit(benchmark::kMillisecond)->UseRealTime();

// The processor time (user and system) of the finished child processes so far.
double ChildrenCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// pamflip on the same page as a process, each turn in its own direction, and
// with -null, which reads the page and writes nothing: the difference is
// pamflip's own turn, the figure to set beside the in-process one. Timed by
// the processor time of the processes (the shell's included, which the
// difference cancels), as ours is by its thread's processor time: on a busy
// machine the time a process waits for a processor would swamp a turn of a
// few milliseconds.
void BM_Pamflip_A4_1bit(benchmark::State& state, const char* option) {
  const Page& src = a4_page();
  const auto path = std::filesystem::temp_directory_path() / "raster_bench_a4.pbm";
  {
    std::ofstream out(path, std::ios::binary);
    out << "P4\n" << src.width << ' ' << src.height << '\n';
    for (int y = 0; y < src.height; ++y)
      out.write(reinterpret_cast<const char*>(src.bytes.data()) + std::size_t(y) * src.stride,
                (src.width + 7) / 8);
  }
  const std::string cmd = std::string("pamflip ") + option + " '" + path.string() + "' > /dev/null";
  for (auto _ : state) {
    const double before = ChildrenCpuSeconds();
    if (std::system(cmd.c_str()) != 0) {
      state.SkipWithError("pamflip failed");
      break;
    }
    state.SetIterationTime(ChildrenCpuSeconds() - before);
  }
  std::filesystem::remove(path);
}
BENCHMARK_CAPTURE(BM_Pamflip_A4_1bit, cw, "-cw")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(11);
BENCHMARK_CAPTURE(BM_Pamflip_A4_1bit, ccw, "-ccw")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(11);
BENCHMARK_CAPTURE(BM_Pamflip_A4_1bit, null, "-null")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(11);

// The view's fit-to-window drawing of a fax page at half size.
void BM_ScaleForDisplay_1bit_1728x2376_to_864x1188(benchmark::State& state) {
  const Page src = bilevel_page(1728, 2376);
  std::vector<std::uint8_t> dst(std::size_t(864 + 15) / 16 * 2 * 1188);
  for (auto _ : state) {
    scale_for_display(dst.data(), 0, 0, 863, 1187, src.bytes.data(), 0, 0, 1727, 2375, 1, src.stride);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ScaleForDisplay_1bit_1728x2376_to_864x1188)->Unit(benchmark::kMicrosecond);

void BM_ScalePseudoGray_1728x2376_to_864x1188(benchmark::State& state) {
  const Page src = bilevel_page(1728, 2376);
  std::vector<std::uint8_t> dst(std::size_t(864) * 1188);
  for (auto _ : state) {
    scale_pseudo_gray(dst.data(), 0, 0, 863, 1187, src.bytes.data(), 0, 0, 1727, 2375, src.stride);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ScalePseudoGray_1728x2376_to_864x1188)->Unit(benchmark::kMicrosecond);

void BM_ScaleForDisplay_8bit_1728x2376_to_864x1188(benchmark::State& state) {
  const Page src = grey_page(1728, 2376);
  std::vector<std::uint8_t> dst(std::size_t(864) * 1188);
  for (auto _ : state) {
    scale_for_display(dst.data(), 0, 0, 863, 1187, src.bytes.data(), 0, 0, 1727, 2375, 8, src.stride);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ScaleForDisplay_8bit_1728x2376_to_864x1188)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
