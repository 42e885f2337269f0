// The scan-line compressor: lines pushed in chunks, their bit planes coded
// stripe by stripe; each plane is checked by decoding it on its own.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "jbig.h"
#include "test_support.h"
#include "testing/outside_tool.h"
#include "testing/pnm.h"

using namespace jbigtest;

namespace {

// A picture of `bits`-bit pixels: a ramp on the left, noise on the right,
// so that every plane has structure and every plane differs.
struct Picture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t bits = 1;
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(std::uint32_t x, std::uint32_t y) const { return pixels[std::size_t{y} * width + x]; }

  // Line y packed most significant bit first.
  Bytes Line(std::uint32_t y) const {
    Bytes line((std::size_t{width} * bits + 7) / 8, 0);
    for (std::uint32_t x = 0; x < width; ++x)
      for (std::uint32_t b = 0; b < bits; ++b)
        if ((At(x, y) >> (bits - 1 - b)) & 1) {
          const std::size_t at = std::size_t{x} * bits + b;
          line[at / 8] |= static_cast<std::uint8_t>(0x80 >> (at % 8));
        }
    return line;
  }

  // Plane k as a bi-level image: bit bits - 1 - k of each pixel's Gray code.
  Bitmap Plane(std::uint32_t k) const {
    Bitmap b = Blank(width, height);
    for (std::uint32_t y = 0; y < height; ++y)
      for (std::uint32_t x = 0; x < width; ++x) {
        const std::uint32_t gray = At(x, y) ^ (At(x, y) >> 1);
        if ((gray >> (bits - 1 - k)) & 1) b.bits[std::size_t{y} * b.Stride() + x / 8] |= 0x80 >> (x % 8);
      }
    return b;
  }
};

Picture MakePicture(std::uint32_t width, std::uint32_t height, std::uint32_t bits, unsigned seed) {
  Picture p{width, height, bits, std::vector<std::uint32_t>(std::size_t{width} * height)};
  std::mt19937 rng(seed);
  const std::uint32_t mask = (1u << bits) - 1;
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x)
      p.pixels[std::size_t{y} * width + x] = x < width / 2 ? ((x + 2 * y) / 3) & mask : rng() & mask;
  return p;
}

// Every line of a picture, packed, and the array of their addresses that
// jbig_write_scanlines takes.
struct Lines {
  explicit Lines(const Picture& pic) {
    for (std::uint32_t y = 0; y < pic.height; ++y) bytes.push_back(pic.Line(y));
    for (const Bytes& l : bytes) pointers.push_back(l.data());
  }
  Lines(const Lines&) = delete;
  Lines& operator=(const Lines&) = delete;
  std::vector<Bytes> bytes;
  std::vector<const std::uint8_t*> pointers;
};

// A compressor for the picture's size writing to `file`, created and with
// its planes and depth set, not yet started.
JbigCompressInfo NewCompressor(std::uint32_t width, std::uint32_t height, std::uint32_t bits,
                               std::uint32_t planes, const std::string& file) {
  JbigCompressInfo info{};
  info.width = width;
  info.height = height;
  jbig_create_compress(&info, sizeof info);
  info.options.p = static_cast<std::uint8_t>(planes);
  info.bitsPerPixel = bits;
  std::snprintf(info.fileName, sizeof info.fileName, "%s", file.c_str());
  return info;
}

// Pushes every line in chunks of `chunk` lines; the finish result, or -2
// when a step before it failed.
int Compress(const Picture& pic, std::uint32_t planes, std::uint32_t chunk, const std::string& file) {
  JbigCompressInfo info = NewCompressor(pic.width, pic.height, pic.bits, planes, file);
  if (jbig_start_compress(&info) != 0) return -2;
  const Lines lines(pic);
  const auto& pointers = lines.pointers;
  for (std::uint32_t y = 0; y < pic.height; y += chunk) {
    const std::uint32_t n = std::min(chunk, pic.height - y);
    if (jbig_write_scanlines(&info, pointers.data() + y, n) != static_cast<int>(n)) return -2;
  }
  if (info.linesTaken != pic.height) return -2;
  return jbig_finish_compress(&info);
}

std::uint32_t Be32(const Bytes& b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) |
         b[at + 3];
}

// Where the stripe data entity starting at `pos` ends (after ESC SDNORM), or 0.
std::size_t EntityEnd(const Bytes& b, std::size_t pos) {
  while (pos + 1 < b.size()) {
    if (b[pos] != 0xFF) {
      ++pos;
    } else if (b[pos + 1] == 0x00) {
      pos += 2;
    } else {
      return b[pos + 1] == 0x02 ? pos + 2 : 0;
    }
  }
  return 0;
}

// The file cut into one single-plane image per plane: the header with P = 1
// and sequential order, then that plane's entities of every stripe. Empty
// when the entities do not fill the file exactly.
std::vector<Bytes> PlaneFiles(const Bytes& file) {
  if (file.size() < 20) return {};
  const std::uint32_t planes = file[2], yd = Be32(file, 8), l0 = Be32(file, 12);
  const std::uint32_t stripes = (yd + l0 - 1) / l0;
  std::vector<Bytes> out(planes, Bytes(file.begin(), file.begin() + 20));
  for (Bytes& f : out) {
    f[2] = 1;
    f[18] = 0;
  }
  std::size_t pos = 20;
  for (std::uint32_t s = 0; s < stripes; ++s)
    for (std::uint32_t p = 0; p < planes; ++p) {
      const std::size_t end = EntityEnd(file, pos);
      if (end == 0) return {};
      out[p].insert(out[p].end(), file.begin() + static_cast<std::ptrdiff_t>(pos),
                    file.begin() + static_cast<std::ptrdiff_t>(end));
      pos = end;
    }
  if (pos != file.size()) return {};
  return out;
}

struct HeaderFields {
  std::uint32_t dl, d, p, xd, yd, l0, mx, my, order, options;
};

HeaderFields ReadHeader(const Bytes& b) {
  return {b[0], b[1], b[2], Be32(b, 4), Be32(b, 8), Be32(b, 12), b[16], b[17], b[18], b[19]};
}

std::uint32_t ExpectedStripeLines(std::uint32_t height) {
  return height % 128 != 0 ? 128 : height % 130 != 0 ? 130 : 132;
}

}  // namespace

TEST(JbigScanlineCompress, PlanesDecodeToTheirGrayCodeBits) {
  struct Case {
    std::uint32_t bits, planes, width, height, chunk;
  };
  std::vector<Case> cases = {
      {1, 1, 1728, 300, 7},  // a bi-level page over three stripes
      {1, 1, 13, 100, 100},  // one partial stripe, coded at the finish
      {2, 2, 29, 257, 64},  {2, 1, 29, 257, 257}, {4, 4, 33, 140, 13}, {4, 2, 33, 140, 1}, {8, 8, 5, 1, 1},
  };
  for (std::uint32_t p = 1; p <= 8; ++p) cases.push_back({8, p, 150, 270, 37});
  const std::string dir = ScratchDir("ScanlinePlanes");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bits << "-bit pixels, " << c.planes << " planes, " << c.width
                                    << " x " << c.height << ", chunks of " << c.chunk);
    const Picture pic = MakePicture(c.width, c.height, c.bits, c.width + c.planes);
    const std::string file = dir + "/out.jbg";
    ASSERT_EQ(Compress(pic, c.planes, c.chunk, file), 0);
    const Bytes coded = ReadFileBytes(file);
    ASSERT_GE(coded.size(), 20u);
    const HeaderFields h = ReadHeader(coded);
    EXPECT_EQ(h.dl, 0u);
    EXPECT_EQ(h.d, 0u);
    EXPECT_EQ(h.p, c.planes);
    EXPECT_EQ(h.xd, c.width);
    EXPECT_EQ(h.yd, c.height);
    EXPECT_EQ(h.l0, ExpectedStripeLines(c.height));
    EXPECT_EQ(h.mx, 0u);
    EXPECT_EQ(h.order, c.planes == 1 ? 0x00u : 0x03u) << "ILEAVE and SMID with several planes";
    EXPECT_EQ(h.options, 0u) << "three-line template, no prediction";
    const std::vector<Bytes> planes = PlaneFiles(coded);
    ASSERT_EQ(planes.size(), c.planes) << "the entities, plane after plane per stripe, fill the file";
    for (std::uint32_t k = 0; k < c.planes; ++k) {
      const auto decoded = Decode(nullptr, &planes[k]);
      ASSERT_TRUE(decoded.has_value()) << "plane " << k;
      EXPECT_EQ(*decoded, pic.Plane(k)) << "plane " << k;
    }
  }
}

// Files of several planes, as they are written (order ILEAVE and SMID, the
// planes of a stripe one after another), decode in the peer decoder to the
// source pixels: its Gray-code merge of the planes gives each pixel's top
// `planes` bits.
TEST(JbigScanlineCompress, SeveralPlanesDecodeInThePeerToTheSourcePixels) {
  const char* const peer = "/usr/bin/jbgtopbm";
  ASSERT_TRUE(std::filesystem::exists(peer)) << "the JBIG oracle needs jbigkit-bin (scripts/install-deps.sh)";
  struct Case {
    std::uint32_t bits, planes, width, height;
  } cases[] = {{2, 2, 37, 300}, {4, 4, 20, 130}, {8, 8, 61, 259}, {8, 3, 33, 140}, {8, 5, 8, 2}};
  const std::string dir = ScratchDir("ScanlinePeer");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bits << "-bit pixels, " << c.planes << " planes, " << c.width
                                    << " x " << c.height);
    const Picture pic = MakePicture(c.width, c.height, c.bits, c.width * c.planes);
    const std::string file = dir + "/out.jbg", pgm = dir + "/out.pgm";
    ASSERT_EQ(Compress(pic, c.planes, 50, file), 0);
    ASSERT_EQ(ReadHeader(ReadFileBytes(file)).order, 0x03u);
    ASSERT_EQ(test_support::RunTool(std::string(peer) + " '" + file + "' '" + pgm + "'"), 0);
    const test_support::PnmImage decoded = test_support::ReadPnmFile(pgm);
    ASSERT_EQ(decoded.kind, 5);
    ASSERT_EQ(decoded.width, static_cast<int>(c.width));
    ASSERT_EQ(decoded.height, static_cast<int>(c.height));
    EXPECT_EQ(decoded.maxval, (1 << c.planes) - 1);
    int wrong = 0;
    for (std::uint32_t y = 0; y < c.height; ++y)
      for (std::uint32_t x = 0; x < c.width; ++x)
        wrong += decoded.At(static_cast<int>(x), static_cast<int>(y)) !=
                 static_cast<int>(pic.At(x, y) >> (c.bits - c.planes));
    EXPECT_EQ(wrong, 0);
  }
}

// The stripe height avoids dividing the image height where it can; only a
// height that 128, 130 and 132 all divide ends on a full stripe, which the
// last write codes and the finish only flushes.
TEST(JbigScanlineCompress, StripeHeightFollowsTheImageHeight) {
  const std::string dir = ScratchDir("ScanlineStripes");
  struct Case {
    std::uint32_t height, l0;
  };
  for (const Case c :
       {Case{1000, 128}, Case{1024, 130}, Case{8320, 132}, Case{100, 128}, Case{274560, 132}}) {
    SCOPED_TRACE(c.height);
    const Picture pic = MakePicture(8, c.height, 1, c.height);
    const std::string file = dir + "/out.jbg";
    ASSERT_EQ(Compress(pic, 1, 1000, file), 0);
    const Bytes coded = ReadFileBytes(file);
    EXPECT_EQ(ReadHeader(coded).l0, c.l0);
    const std::vector<Bytes> planes = PlaneFiles(coded);
    ASSERT_EQ(planes.size(), 1u);
    EXPECT_EQ(Decode(nullptr, &planes[0]), pic.Plane(0));
  }
}

TEST(JbigScanlineCompress, RecordStates) {
  const std::string file = ScratchDir("ScanlineRecord") + "/out.jbg";
  JbigCompressInfo info{};
  info.width = 40;
  info.height = 3;
  info.reserved1 = 7;
  EXPECT_EQ(jbig_create_compress(&info, sizeof info), &info.options);
  EXPECT_EQ(info.state, kJbigCompressCreated);
  EXPECT_EQ(info.reserved1, 0);
  EXPECT_EQ(info.destination, nullptr);
  EXPECT_EQ(info.options.xd, 40u);
  EXPECT_EQ(info.options.yd, 3u);
  EXPECT_EQ(info.options.p, 1);
  EXPECT_EQ(info.options.d, 0);
  EXPECT_EQ(info.options.flags, JBIG_KEEP_POLARITY);
  info.bitsPerPixel = 1;
  std::snprintf(info.fileName, sizeof info.fileName, "%s", file.c_str());
  ASSERT_EQ(jbig_start_compress(&info), 0);
  EXPECT_EQ(info.state, kJbigCompressStarted);
  EXPECT_EQ(info.linesTaken, 0u);
  EXPECT_EQ(info.options.flags, JBIG_NO_INDEX);

  // Lines past the height are not taken.
  const Bytes line(5, 0x5A);
  const std::uint8_t* lines[5] = {line.data(), line.data(), line.data(), line.data(), line.data()};
  EXPECT_EQ(jbig_write_scanlines(&info, lines, 2), 2);
  EXPECT_EQ(jbig_write_scanlines(&info, lines, 5), 1);
  EXPECT_EQ(jbig_write_scanlines(&info, lines, 5), 0);
  EXPECT_EQ(info.linesTaken, 3u);
  EXPECT_EQ(jbig_finish_compress(&info), 0);
  EXPECT_EQ(info.encoder, kJbigInvalidHandle);
  EXPECT_EQ(jbig_finish_compress(&info), -1) << "the compressor ended with its finish";
  EXPECT_EQ(jbig_write_scanlines(&info, lines, 1), -1);
}

TEST(JbigScanlineCompress, StartRefusesWhatItCannotCode) {
  const std::string dir = ScratchDir("ScanlineRefusals");
  const std::string file = dir + "/out.jbg";
  struct Case {
    const char* what;
    std::uint32_t bits, planes, height, d;
    bool unterminated;
    bool createsFile;
  };
  const Case cases[] = {
      {"no planes", 8, 0, 10, 0, false, false},
      {"more planes than the splitter fills", 8, 9, 10, 0, false, false},
      {"resolution layers", 1, 1, 10, 2, false, false},
      {"a name without its end", 1, 1, 10, 0, true, false},
      {"no lines", 1, 1, 0, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(file);
    JbigCompressInfo info = NewCompressor(16, c.height, c.bits, c.planes, file);
    info.options.d = static_cast<std::uint8_t>(c.d);
    if (c.unterminated) std::memset(info.fileName, 'a', sizeof info.fileName);
    EXPECT_EQ(jbig_start_compress(&info), -1);
    EXPECT_EQ(info.state, kJbigCompressCreated);
    EXPECT_EQ(info.encoder, kJbigInvalidHandle);
    EXPECT_EQ(std::filesystem::exists(file), c.createsFile);
    const Bytes line(16, 0);
    const std::uint8_t* lines[1] = {line.data()};
    EXPECT_EQ(jbig_write_scanlines(&info, lines, 1), -1);
    EXPECT_EQ(jbig_finish_compress(&info), -1);
  }
  JbigCompressInfo info = NewCompressor(16, 4, 1, 1, dir + "/no/such/folder/out.jbg");
  EXPECT_EQ(jbig_start_compress(&info), -1) << "an output that cannot be created";
}

// The depth of the pixels may be set after the start, up to the first scan
// line; a line given while it is unset, or does not fill the planes, is
// refused there and the compressor waits for a depth that does.
TEST(JbigScanlineCompress, TheDepthIsCheckedAtTheFirstScanLine) {
  const std::string file = ScratchDir("ScanlineDepth") + "/out.jbg";
  const Picture pic = MakePicture(20, 5, 4, 8);
  const Lines lines(pic);
  const auto& pointers = lines.pointers;
  JbigCompressInfo info = NewCompressor(20, 5, 0, 3, file);
  ASSERT_EQ(jbig_start_compress(&info), 0) << "the depth is not needed yet";
  for (std::uint32_t bits : {0u, 2u, 3u, 16u}) {
    info.bitsPerPixel = bits;
    EXPECT_EQ(jbig_write_scanlines(&info, pointers.data(), 5), -1) << bits << " bits for 3 planes";
  }
  EXPECT_EQ(info.linesTaken, 0u);
  info.bitsPerPixel = 4;
  EXPECT_EQ(jbig_write_scanlines(&info, pointers.data(), 5), 5);
  ASSERT_EQ(jbig_finish_compress(&info), 0);
  const std::vector<Bytes> planes = PlaneFiles(ReadFileBytes(file));
  ASSERT_EQ(planes.size(), 3u);
  for (std::uint32_t k = 0; k < 3; ++k) EXPECT_EQ(Decode(nullptr, &planes[k]), pic.Plane(k));
}

// Lines never pushed are not coded from whatever the rows held: the finish
// fails and the compressor is gone.
TEST(JbigScanlineCompress, FinishWithMissingLinesFails) {
  const std::string file = ScratchDir("ScanlineMissing") + "/out.jbg";
  for (std::uint32_t given : {0u, 1u, 129u}) {
    SCOPED_TRACE(given);
    JbigCompressInfo info = NewCompressor(24, 300, 8, 2, file);
    ASSERT_EQ(jbig_start_compress(&info), 0);
    const Bytes line(24, 0x3C);
    std::vector<const std::uint8_t*> lines(given, line.data());
    EXPECT_EQ(jbig_write_scanlines(&info, lines.data(), given), static_cast<int>(given));
    EXPECT_EQ(jbig_finish_compress(&info), -1);
    EXPECT_EQ(info.encoder, kJbigInvalidHandle);
    EXPECT_EQ(jbig_write_scanlines(&info, lines.data(), 1), -1);
  }
}

TEST(JbigScanlineCompress, CallerMistakesKeepTheCompressor) {
  const std::string file = ScratchDir("ScanlineMistakes") + "/out.jbg";
  const Picture pic = MakePicture(20, 4, 4, 3);
  JbigCompressInfo info = NewCompressor(20, 4, 4, 4, file);
  ASSERT_EQ(jbig_start_compress(&info), 0);
  const Bytes first = pic.Line(0);
  const std::uint8_t* withNull[2] = {first.data(), nullptr};
  EXPECT_EQ(jbig_write_scanlines(&info, withNull, 2), -1);
  EXPECT_EQ(jbig_write_scanlines(&info, nullptr, 1), -1);
  info.bitsPerPixel = 2;  // fewer bits than the planes started with
  EXPECT_EQ(jbig_write_scanlines(&info, withNull, 1), -1);
  info.bitsPerPixel = 4;
  EXPECT_EQ(info.linesTaken, 0u) << "no line of a refused call was taken";
  const Lines lines(pic);
  const auto& pointers = lines.pointers;
  EXPECT_EQ(jbig_write_scanlines(&info, pointers.data(), 4), 4);
  ASSERT_EQ(jbig_finish_compress(&info), 0);
  const std::vector<Bytes> planes = PlaneFiles(ReadFileBytes(file));
  ASSERT_EQ(planes.size(), 4u);
  for (std::uint32_t k = 0; k < 4; ++k) EXPECT_EQ(Decode(nullptr, &planes[k]), pic.Plane(k));
}

// A write that fails while a stripe is coded ends the compressor: its
// context is released and the record forgets it, so later calls fail
// instead of using freed memory. Run in a child whose file size is capped.
TEST(JbigScanlineCompress, WriteErrorEndsTheCompressor) {
  const std::string file = ScratchDir("ScanlineWriteError") + "/out.jbg";
  const Picture pic = MakePicture(512, 300, 1, 9);
  const Lines lines(pic);
  const auto& pointers = lines.pointers;
  const auto capped = [&] {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit cap{1000, 1000};
    setrlimit(RLIMIT_FSIZE, &cap);
    JbigCompressInfo info = NewCompressor(pic.width, pic.height, 1, 1, file);
    if (jbig_start_compress(&info) != 0) return 2;
    if (jbig_write_scanlines(&info, pointers.data(), 200) != -1) return 3;
    if (info.encoder != kJbigInvalidHandle) return 4;
    if (jbig_write_scanlines(&info, pointers.data() + 200, 100) != -1) return 5;
    if (jbig_finish_compress(&info) != -1) return 6;
    return 0;
  };
  EXPECT_EXIT(_exit(capped()), testing::ExitedWithCode(0), "");
}

// The stdio destination: the compressor only starts it; its callbacks move
// the buffer to the stream for a caller that uses them.
TEST(JbigScanlineCompress, StdioDestination) {
  const std::string dir = ScratchDir("ScanlineStdio");
  const std::string streamFile = dir + "/stream.bin";
  std::FILE* stream = std::fopen(streamFile.c_str(), "w+b");
  ASSERT_NE(stream, nullptr);
  JbigCompressInfo info = NewCompressor(16, 2, 1, 1, dir + "/out.jbg");
  JbigDestination* dest = jbig_stdio_dest(&info, stream);
  ASSERT_NE(dest, nullptr);
  EXPECT_EQ(info.destination, dest);
  EXPECT_EQ(jbig_stdio_dest(&info, stream), dest) << "a second call reuses the record";
  EXPECT_EQ(dest->stream, stream);
  EXPECT_EQ(dest->buffer, nullptr) << "the buffer comes with the start";

  ASSERT_EQ(jbig_start_compress(&info), 0);
  ASSERT_NE(dest->buffer, nullptr);
  EXPECT_EQ(dest->nextByte, dest->buffer);
  EXPECT_EQ(dest->freeBytes, 4096u);
  const Bytes line(2, 0xF0);
  const std::uint8_t* lines[2] = {line.data(), line.data()};
  EXPECT_EQ(jbig_write_scanlines(&info, lines, 2), 2);
  EXPECT_EQ(jbig_finish_compress(&info), 0);
  EXPECT_EQ(std::ftell(stream), 0) << "no coded byte passes through the destination";

  std::memset(dest->buffer, 0x11, 4096);
  EXPECT_EQ(dest->empty(&info), 1);
  EXPECT_EQ(dest->freeBytes, 4096u);
  dest->nextByte = dest->buffer + 10;
  dest->freeBytes = 4096 - 10;
  EXPECT_EQ(dest->term(&info), 0);
  EXPECT_EQ(std::ftell(stream), 4096 + 10);
  std::fclose(stream);

  // A stream that cannot be written.
  std::FILE* readOnly = std::fopen(streamFile.c_str(), "rb");
  ASSERT_NE(readOnly, nullptr);
  dest->stream = readOnly;
  EXPECT_EQ(dest->empty(&info), -1);
  EXPECT_EQ(dest->term(&info), -1);
  std::fclose(readOnly);

  HeapFree(GetProcessHeap(), 0, dest->buffer);
  HeapFree(GetProcessHeap(), 0, dest);
}
