// T.6 decoding of every page of a multi-page TIFF file in one process: our
// strip decoder against libtiff's, linked into this program, on the same
// strips into the same kind of buffer. run_fax_bench.sh makes the file and
// passes it in SCANDESK_FAX_BENCH_FILE.
#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "image/fax/fax_strip.h"

namespace {

struct StripOfPage {
  std::uint32_t width = 0, height = 0;
  toff_t offset = 0;
};

const char* FilePath() {
  const char* path = std::getenv("SCANDESK_FAX_BENCH_FILE");
  return path ? path : "";
}

// Every page of the file, each one strip (the script makes it so).
const std::vector<StripOfPage>& Pages() {
  static const std::vector<StripOfPage> pages = [] {
    std::vector<StripOfPage> out;
    TIFF* tiff = TIFFOpen(FilePath(), "r");
    if (!tiff) return out;
    do {
      StripOfPage p;
      toff_t* offsets = nullptr;
      TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &p.width);
      TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &p.height);
      if (TIFFNumberOfStrips(tiff) != 1 || !TIFFGetField(tiff, TIFFTAG_STRIPOFFSETS, &offsets))
        return decltype(out){};
      p.offset = offsets[0];
      out.push_back(p);
    } while (TIFFReadDirectory(tiff));
    TIFFClose(tiff);
    return out;
  }();
  return pages;
}

void BM_OursDecodeAllPages(benchmark::State& state) {
  if (Pages().empty()) state.SkipWithError("no one-strip T.6 file in SCANDESK_FAX_BENCH_FILE");
  std::FILE* in = std::fopen(FilePath(), "rb");
  std::vector<std::uint8_t> bits;
  for (auto _ : state) {
    for (const StripOfPage& p : Pages()) {
      const int row = static_cast<int>((p.width + 7) / 8);
      bits.resize(static_cast<std::size_t>(row) * p.height);
      if (std::fseek(in, static_cast<long>(p.offset), SEEK_SET) != 0 ||
          fax::decode_mmr(in, static_cast<int>(p.width), static_cast<int>(p.height), bits.data(), row) != 0) {
        state.SkipWithError("decode failed");
      }
      benchmark::DoNotOptimize(bits.data());
    }
  }
  if (in) std::fclose(in);
}
BENCHMARK(BM_OursDecodeAllPages)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LibtiffDecodeAllPages(benchmark::State& state) {
  if (Pages().empty()) state.SkipWithError("no one-strip T.6 file in SCANDESK_FAX_BENCH_FILE");
  TIFF* tiff = TIFFOpen(FilePath(), "r");
  std::vector<std::uint8_t> bits;
  for (auto _ : state) {
    tdir_t page = 0;
    for (const StripOfPage& p : Pages()) {
      bits.resize(static_cast<std::size_t>((p.width + 7) / 8) * p.height);
      if (!TIFFSetDirectory(tiff, page++) ||
          TIFFReadEncodedStrip(tiff, 0, bits.data(), static_cast<tmsize_t>(bits.size())) < 0) {
        state.SkipWithError("libtiff decode failed");
      }
      benchmark::DoNotOptimize(bits.data());
    }
  }
  if (tiff) TIFFClose(tiff);
}
BENCHMARK(BM_LibtiffDecodeAllPages)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
