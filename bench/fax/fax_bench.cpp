// T.6 decoding of every page of a multi-page TIFF file in one process: our
// strip decoder against libtiff's, linked into this program, on the same
// strips into the same kind of buffer; and T.6 encoding of every page of an
// uncompressed file, our line coder against libtiff's writing a strip into
// memory. run_fax_bench.sh makes the files and passes them in
// SCANDESK_FAX_BENCH_FILE and SCANDESK_FAX_BENCH_PLAIN.
#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "image/fax/fax_bit_order.h"
#include "image/fax/fax_encoder.h"
#include "image/fax/fax_strip.h"

namespace {

// The offset is the strip's byte position in the file, where our decoder seeks with stdio. The
// libtiff decoder finds the strip itself and needs only the dimensions, for the buffer.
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
  // Built on the first call and kept. The benchmarks call Pages() before their loops, so parsing
  // the directories is not timed.
  static const std::vector<StripOfPage> pages = [] {
    std::vector<StripOfPage> out;
    TIFF* tiff = TIFFOpen(FilePath(), "r");
    if (!tiff) return out;
    // TIFFOpen has already read the first directory, so the body runs before TIFFReadDirectory
    // moves on; that returns 0 after the last page.
    do {
      StripOfPage p;
      toff_t* offsets = nullptr;
      TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &p.width);
      TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &p.height);
      // One page with several strips empties the whole list, so the decoding benchmarks are
      // skipped instead of timing part of the file.
      if (TIFFNumberOfStrips(tiff) != 1 || !TIFFGetField(tiff, TIFFTAG_STRIPOFFSETS, &offsets))
        return decltype(out){};
      // The offsets array belongs to libtiff and lasts only while this directory is current, so
      // the value is copied out now.
      p.offset = offsets[0];
      out.push_back(p);
    } while (TIFFReadDirectory(tiff));
    TIFFClose(tiff);
    return out;
  }();
  return pages;
}

void BM_OursDecodeAllPages(benchmark::State& state) {
  // SkipWithError does not leave the function. Called before the loop, it makes the loop run zero
  // times, and control goes on to the cleanup at the end.
  if (Pages().empty()) state.SkipWithError("no one-strip T.6 file in SCANDESK_FAX_BENCH_FILE");
  std::FILE* in = std::fopen(FilePath(), "rb");
  std::vector<std::uint8_t> bits;
  for (auto _ : state) {
    for (const StripOfPage& p : Pages()) {
      const int row = static_cast<int>((p.width + 7) / 8);
      // One vector serves all pages. Its capacity stays at the largest page, so after the first
      // pass no allocation is timed.
      bits.resize(static_cast<std::size_t>(row) * p.height);
      // decode_mmr gets no offset and reads on from the stream's position, so the seek must come
      // before each page.
      if (std::fseek(in, static_cast<long>(p.offset), SEEK_SET) != 0 ||
          fax::decode_mmr(in, static_cast<int>(p.width), static_cast<int>(p.height), bits.data(), row) != 0) {
        state.SkipWithError("decode failed");
      }
      benchmark::DoNotOptimize(bits.data());
    }
  }
  if (in) std::fclose(in);
}
// Wall-clock time includes waiting for file reads, which CPU time would leave out.
BENCHMARK(BM_OursDecodeAllPages)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LibtiffDecodeAllPages(benchmark::State& state) {
  if (Pages().empty()) state.SkipWithError("no one-strip T.6 file in SCANDESK_FAX_BENCH_FILE");
  TIFF* tiff = TIFFOpen(FilePath(), "r");
  std::vector<std::uint8_t> bits;
  for (auto _ : state) {
    // Directories count from 0 in the order Pages() stored them, so the index restarts with each
    // iteration to stay in step with p. Selecting the directory is part of the time measured here.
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

// What any decoder pays at least: writing every decoded page into the same
// kind of buffer (a blank page is only this).
void BM_WriteFloorAllPages(benchmark::State& state) {
  if (Pages().empty()) state.SkipWithError("no one-strip T.6 file in SCANDESK_FAX_BENCH_FILE");
  std::vector<std::uint8_t> bits;
  for (auto _ : state) {
    for (const StripOfPage& p : Pages()) {
      bits.resize(static_cast<std::size_t>((p.width + 7) / 8) * p.height);
      // The memset is needed because resize writes only the elements it adds; a buffer already of
      // the right size would stay untouched.
      std::memset(bits.data(), 0, bits.size());
      benchmark::DoNotOptimize(bits.data());
    }
  }
}
BENCHMARK(BM_WriteFloorAllPages)->Unit(benchmark::kMillisecond)->UseRealTime();

// The pages of the uncompressed file: 1 = black, rows of (width + 7) / 8.
struct PlainPage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> bits;
};

const std::vector<PlainPage>& PlainPages() {
  // Whole pages are held in memory from the first call on, so neither encoder's time includes
  // reading the file.
  static const std::vector<PlainPage> pages = [] {
    std::vector<PlainPage> out;
    const char* path = std::getenv("SCANDESK_FAX_BENCH_PLAIN");
    // "c": the page's one strip as it is, not chopped into strips of a few rows.
    TIFF* tiff = path ? TIFFOpen(path, "rc") : nullptr;
    if (!tiff) return out;
    do {
      PlainPage p;
      std::uint32_t w = 0, h = 0;
      TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &w);
      TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &h);
      p.width = static_cast<int>(w);
      p.height = static_cast<int>(h);
      p.bits.resize(static_cast<std::size_t>((w + 7) / 8) * h);
      // A failed read on one page gives up the whole list, and both encoding benchmarks are then
      // skipped.
      if (TIFFReadEncodedStrip(tiff, 0, p.bits.data(), static_cast<tmsize_t>(p.bits.size())) < 0)
        return decltype(out){};
      out.push_back(std::move(p));
    } while (TIFFReadDirectory(tiff));
    TIFFClose(tiff);
    return out;
  }();
  return pages;
}

void BM_OursEncodeAllPages(benchmark::State& state) {
  if (PlainPages().empty()) state.SkipWithError("no uncompressed file in SCANDESK_FAX_BENCH_PLAIN");
  // Room for the largest page's code, made before the timing.
  std::vector<std::uint8_t> code;
  for (const PlainPage& p : PlainPages()) {
    const std::size_t row_room = fax::mr_row_code_bound(p.width);
    // The max keeps the buffer from shrinking when a smaller page follows. The extra row_room
    // beyond the rows leaves space for the code that mmr_end adds after the last one.
    code.resize(std::max(code.size(), row_room * static_cast<std::size_t>(p.height) + row_room), 0);
  }
  for (auto _ : state) {
    for (const PlainPage& p : PlainPages()) {
      // a takes the current row's edges and b holds those of the row above. b starts with every
      // entry at the width, meaning no edge before the row's end, which is the white row T.6
      // assumes above the first. Both are made anew for each page, so no page is coded against the
      // previous one's last row.
      std::vector<std::int32_t> a(static_cast<std::size_t>(p.width) + 4), b(a.size(), p.width);
      std::uint8_t* cursor = code.data();
      int bit = 0;
      const std::size_t row = static_cast<std::size_t>((p.width + 7) / 8);
      for (int y = 0; y < p.height; ++y) {
        fax::edge_search(p.bits.data() + row * static_cast<std::size_t>(y), p.width, a.data());
        fax::enc_mr(a.data(), b.data(), p.width, cursor, bit);
        // The row just coded becomes the reference for the next; swapping exchanges the buffers
        // without copying the edges.
        std::swap(a, b);
      }
      fax::mmr_end(cursor, bit);
      // enc_mr and mmr_end advance cursor and bit. A started byte counts as whole: 10 bytes and 3
      // bits make 11, while 10 bytes and 0 bits make 10.
      const int coded = static_cast<int>(cursor - code.data()) + (bit + 7) / 8;
      fax::filo_change(code.data(), coded);
      benchmark::DoNotOptimize(code.data());
    }
  }
}
BENCHMARK(BM_OursEncodeAllPages)->Unit(benchmark::kMillisecond)->UseRealTime();

// A TIFF file in memory for libtiff to write into.
struct MemoryFile {
  // The position may lie beyond the end after a seek: a read there gives 0 bytes, and a write
  // first fills the gap with zeros.
  std::vector<std::uint8_t> bytes;
  toff_t at = 0;
};
tmsize_t MemRead(thandle_t h, void* data, tmsize_t n) {
  auto* f = static_cast<MemoryFile*>(h);
  // Near the end the read is cut short: with 3 bytes left, a request for 8 returns 3.
  const tmsize_t left = f->at < f->bytes.size() ? static_cast<tmsize_t>(f->bytes.size() - f->at) : 0;
  n = std::min(n, left);
  std::memcpy(data, f->bytes.data() + f->at, static_cast<std::size_t>(n));
  f->at += n;
  return n;
}
tmsize_t MemWrite(thandle_t h, void* data, tmsize_t n) {
  auto* f = static_cast<MemoryFile*>(h);
  // Grows only when the write passes the end, so going back to patch earlier bytes keeps what
  // follows them.
  if (f->bytes.size() < f->at + n) f->bytes.resize(f->at + n);
  std::memcpy(f->bytes.data() + f->at, data, static_cast<std::size_t>(n));
  f->at += n;
  return n;
}
toff_t MemSeek(thandle_t h, toff_t offset, int whence) {
  auto* f = static_cast<MemoryFile*>(h);
  f->at = whence == SEEK_SET ? offset : whence == SEEK_CUR ? f->at + offset : f->bytes.size() + offset;
  return f->at;
}
int MemClose(thandle_t) {
  // Nothing to release: the benchmark owns the MemoryFile and reuses its bytes after TIFFClose.
  return 0;
}
toff_t MemSize(thandle_t h) {
  return static_cast<MemoryFile*>(h)->bytes.size();
}
int MemMap(thandle_t, void**, toff_t*) {
  // 0 tells libtiff that the file cannot be mapped, so it goes through MemRead instead.
  return 0;
}
void MemUnmap(thandle_t, void*, toff_t) {}

void BM_LibtiffEncodeAllPages(benchmark::State& state) {
  if (PlainPages().empty()) state.SkipWithError("no uncompressed file in SCANDESK_FAX_BENCH_PLAIN");
  MemoryFile file;
  file.bytes.assign(std::size_t{64} << 20, 0);  // touched before the timing, as our side's room is

  for (auto _ : state) {
    // clear() keeps the 64 MiB capacity, so output up to that size is written without allocating
    // in the timed loop.
    file.bytes.clear();
    file.at = 0;
    TIFF* tiff =
        TIFFClientOpen("memory", "w", &file, MemRead, MemWrite, MemSeek, MemClose, MemSize, MemMap, MemUnmap);
    for (const PlainPage& p : PlainPages()) {
      // TIFFWriteDirectory starts an empty directory, so the tags are set again for each page.
      TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, p.width);
      TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, p.height);
      TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 1);
      TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
      // Minimum-is-white matches the pages' bits, where 1 is black.
      TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
      TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
      // The page's full height makes it one strip, coded in a single run as on our side.
      TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, p.height);
      if (TIFFWriteEncodedStrip(tiff, 0, const_cast<std::uint8_t*>(p.bits.data()),
                                static_cast<tmsize_t>(p.bits.size())) < 0) {
        state.SkipWithError("libtiff encode failed");
      }
      TIFFWriteDirectory(tiff);
    }
    // Closing is inside the timed loop, so whatever libtiff still has to write out counts as well.
    TIFFClose(tiff);
    benchmark::DoNotOptimize(file.bytes.data());
  }
}
BENCHMARK(BM_LibtiffEncodeAllPages)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
