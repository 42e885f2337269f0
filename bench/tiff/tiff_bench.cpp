// An A4 page at 300 dpi (2480 x 3508) with text-like marks, read and written
// through CTiffFile, and the same files through libtiff linked into this
// program: one library call against another, the same strip layout.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <tiffio.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "image/tiff/tiff_file.h"

namespace {

// Times writing and reading of one synthetic bi-level page, through CTiffFile and through libtiff.
// Page builds the pixels once, WritePage saves them, and both read benchmarks decode a file that
// WritePage made before their timed loop. Opening and closing the file count as part of each timed
// round. Every benchmark removes its own file after its loop, and main runs them with standard
// output turned off.
constexpr int kWidth = 2480;
constexpr int kLength = 3508;

// Built on the first call and kept for the whole run. The fixed seed and wrapping unsigned
// arithmetic give the same marks in every run, so timings compare like with like.
const std::vector<std::uint8_t>& Page() {
  static const std::vector<std::uint8_t> page = [] {
    const auto stride = static_cast<std::size_t>(TiffRowStride(kWidth, 1));
    std::vector<std::uint8_t> p(stride * kLength, 0);
    std::uint32_t seed = 1;
    for (int line = 200; line + 40 < kLength - 200; line += 60) {
      for (int x = 200; x < kWidth - 200;) {
        seed = seed * 1664525 + 1013904223;
        // The top four bits add 0 to 15, so a mark is 10 to 25 pixels wide. As x starts below
        // 2280, its last pixel is 2303 at most, inside the row.
        const int glyph = 10 + static_cast<int>(seed >> 28);
        for (int y = line; y < line + 36; ++y) {
          for (int gx = x; gx < x + glyph; ++gx) {
            if (((gx - x) * 7 + (y - line) * 3 + static_cast<int>(seed >> 20)) % 11 < 4) {
              // The leftmost pixel of a byte is its high bit: gx = 10 sets 0x20 in byte 1.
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

// The process id keeps concurrent runs apart, and the number keeps the benchmarks' variants apart.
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
  // TiffClose stands before ok so that the file is closed even after a failed line; a failed close
  // also fails the page.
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
  // Sized with the padded stride, as TiffReadImage fills whole padded rows.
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

// libtiff in the same process on the same page: reading our file's strip,
// and writing the page as one T.6 strip as our writer does.
void BM_LibtiffRead(benchmark::State& state) {
  const int compression = static_cast<int>(state.range(0));
  const std::string path = PagePath(compression);
  if (!WritePage(path, compression)) state.SkipWithError("write failed");
  std::vector<std::uint8_t> buffer(Page().size());
  for (auto _ : state) {
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    // Strip 0 holds the whole page. Its packed rows need less than the padded size, so the buffer
    // is large enough.
    if (!tiff || TIFFReadEncodedStrip(tiff, 0, buffer.data(), static_cast<tmsize_t>(buffer.size())) < 0) {
      state.SkipWithError("libtiff read failed");
    }
    if (tiff) TIFFClose(tiff);
    benchmark::DoNotOptimize(buffer.data());
  }
  unlink(path.c_str());
}

void BM_LibtiffWriteG4(benchmark::State& state) {
  // 98 is only a file name suffix here, distinct from the 1 and 4 of the other benchmarks.
  const std::string path = PagePath(98);
  // libtiff's rows are whole bytes without our 4-byte padding.
  const std::size_t row = (kWidth + 7) / 8;
  const auto stride = static_cast<std::size_t>(TiffRowStride(kWidth, 1));
  std::vector<std::uint8_t> packed(row * kLength);
  // Takes 310 of each row's 312 bytes, before the loop so that the repacking is not timed.
  for (int y = 0; y < kLength; ++y) std::copy_n(Page().data() + y * stride, row, packed.data() + y * row);
  for (auto _ : state) {
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (!tiff) {
      state.SkipWithError("libtiff open failed");
      break;
    }
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kWidth);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kLength);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
    // One strip for the whole page, so the single TIFFWriteEncodedStrip call below covers every
    // row.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, kLength);
    TIFFSetField(tiff, TIFFTAG_XRESOLUTION, 300.0);
    TIFFSetField(tiff, TIFFTAG_YRESOLUTION, 300.0);
    if (TIFFWriteEncodedStrip(tiff, 0, packed.data(), static_cast<tmsize_t>(packed.size())) < 0) {
      state.SkipWithError("libtiff write failed");
    }
    TIFFClose(tiff);
  }
  unlink(path.c_str());
}

}  // namespace

// Compression 1 (none) and 4 (T.6).
BENCHMARK(BM_Write)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibtiffRead)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibtiffWriteG4)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  // The image layer prints the names of the files it opens.
  if (!std::freopen("/dev/null", "w", stdout)) return 1;
  // The console report goes to standard output and is discarded too; --benchmark_out still writes
  // results to a file.
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
