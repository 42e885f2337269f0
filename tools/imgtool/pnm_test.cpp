// PNM exchange: the binary forms read into the buffer convention and back.
#include "tools/imgtool/pnm.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using namespace std::string_literals;

// Reads and writes back through streams in memory. A failed read comes back as text with "error: "
// before it, so tests can compare failures and output alike.
std::string RoundTrip(const std::string& pnm, BufferImage* image) {
  std::FILE* in = fmemopen(const_cast<char*>(pnm.data()), pnm.size(), "rb");
  std::string error;
  const bool ok = ReadPnm(in, image, &error);
  std::fclose(in);
  if (!ok) return "error: " + error;
  char* data = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&data, &size);
  WritePnm(out, *image);
  // open_memstream settles `data` and `size` on a flush or close, so the stream is closed before
  // they are used.
  std::fclose(out);
  std::string written(data, size);
  // The buffer was allocated by open_memstream and is the caller's to free.
  free(data);
  return written;
}

TEST(Pnm, BinaryFormsRoundTripThroughTheBufferConvention) {
  struct Case {
    std::string pnm;
    int bits;
    std::vector<std::uint8_t> first_row;  // in the buffer
  };
  const std::vector<Case> cases = {
      {"P4\n10 1\n\xA5\xC0"s, 1, {0xA5, 0xC0, 0, 0}},
      {"P5\n3 1\n15\n\x01\x0F\x07"s, 4, {0x1F, 0x70, 0, 0}},
      {"P5 # comment\n3 1\n255\n\x01\xFF\x80"s, 8, {0x01, 0xFF, 0x80, 0}},
      {"P6\n1 1\n255\n\x10\x20\x30"s, 24, {0x30, 0x20, 0x10, 0}},
  };
  for (const Case& c : cases) {
    BufferImage image;
    const std::string written = RoundTrip(c.pnm, &image);
    EXPECT_EQ(image.bits_per_pixel, c.bits);
    // Each case's row pads to exactly 4 bytes, so this compares the whole row, padding included.
    EXPECT_EQ(std::vector<std::uint8_t>(image.pixels.begin(), image.pixels.begin() + 4), c.first_row);
    // Written back in its canonical header; the comment is dropped.
    if (c.pnm.find('#') == std::string::npos) {
      EXPECT_EQ(written, c.pnm);
    }
  }
}

TEST(Pnm, MaximumValuesAreScaledOrRefused) {
  BufferImage image;
  // The s suffix keeps the \x00 sample, which would end a plain literal. 3 of 3 becomes 15 of 15.
  EXPECT_EQ(RoundTrip("P5\n2 1\n3\n\x00\x03"s, &image), "P5\n2 1\n15\n\x00\x0F"s);
  // (50 * 255 + 50) / 100 = 128, or 0x80.
  EXPECT_EQ(RoundTrip("P5\n1 1\n100\n\x32"s, &image), "P5\n1 1\n255\n\x80"s);
  EXPECT_EQ(RoundTrip("P5\n1 1\n65535\n\x01\x02", &image), "error: 16-bit PNM is not supported");
  // The header takes the last newline as its separator, leaving no byte for the pixel.
  EXPECT_EQ(RoundTrip("P5\n1 1\n255\n", &image), "error: PNM data cut short");
  EXPECT_EQ(RoundTrip("P2\n1 1\n255\n1", &image), "error: not a binary PBM, PGM or PPM file");
  EXPECT_EQ(RoundTrip("P4\n0 1\n", &image), "error: bad PNM size");
}

}  // namespace
