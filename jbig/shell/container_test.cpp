// The file the encoder writes, byte by byte, and the stripe index: its
// trailer, the scan that rebuilds it, and the exports that add or strip it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "context.h"
#include "decoder.h"
#include "handles.h"
#include "layer_support.h"
#include "test_support.h"

using namespace jbigtest;

namespace {

std::uint32_t Be32(const Bytes& b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) |
         b[at + 3];
}

struct Entry {
  std::uint32_t offset;
  std::uint32_t length;
  bool operator==(const Entry&) const = default;
};

// The index a decoder holds after its prolog (loaded or rebuilt).
std::vector<Entry> IndexOf(const char* file, JbigOptions options = {}) {
  JbigContext* ctx = jbigOpenDecoder(file, &options);
  if (!ctx) return {};
  std::vector<Entry> out;
  for (std::uint32_t l = 0; l < ctx->indexLayers; ++l)
    for (std::uint32_t s = 0; s < ctx->indexStripes; ++s)
      out.push_back({ctx->index[l][s].offset, ctx->index[l][s].length});
  jbigDestroyContext(ctx);
  return out;
}

// Writes the image twice, with the trailer and without it.
void EncodeWithAndWithout(const Bitmap& image, JbigOptions o, const std::string& with,
                          const std::string& without) {
  o.flags = 0;
  ASSERT_EQ(Encode(image, o, with.c_str()), 0);
  o.flags = JBIG_NO_INDEX;
  ASSERT_EQ(Encode(image, o, without.c_str()), 0);
}

}  // namespace

TEST(JbigFile, HeaderStripesAndTrailerOfASmallImage) {
  const std::string dir = ScratchDir("HeaderStripesAndTrailer");
  const Bitmap image = Noise(13, 5, 3);
  JbigOptions o = DefaultOptions(image);
  o.l0 = 2;  // three stripes: 2, 2 and 1 lines
  const std::string file = dir + "/a.jbg";
  ASSERT_EQ(Encode(image, o, file.c_str()), 0);
  const Bytes b = ReadFileBytes(file);

  const Bytes bih = {0, 0, 1, 0, 0, 0, 0, 13, 0, 0, 0, 5, 0, 0, 0, 2, 8, 0, 0x08, 0x78};
  ASSERT_GT(b.size(), 20u + 10 + 24);
  EXPECT_EQ(Bytes(b.begin(), b.begin() + 20), bih);

  const std::size_t trailer = b.size() - (10 + 3 * 8);
  EXPECT_EQ(b[trailer], 0xFF);
  EXPECT_EQ(b[trailer + 1], 0x07);
  EXPECT_EQ(Be32(b, trailer + 2), 3u * 8 + 4);
  EXPECT_EQ(std::memcmp(&b[trailer + 6], "QPat", 4), 0);
  // The entries chain the stripe data entities from the end of the header
  // to the trailer, each ending with ESC SDNORM.
  std::uint32_t expected = 20;
  for (int s = 0; s < 3; ++s) {
    const std::uint32_t offset = Be32(b, trailer + 10 + 8 * s);
    const std::uint32_t length = Be32(b, trailer + 14 + 8 * s);
    EXPECT_EQ(offset, expected) << "stripe " << s;
    ASSERT_GE(length, 2u);
    EXPECT_EQ(b[offset + length - 2], 0xFF);
    EXPECT_EQ(b[offset + length - 1], 0x02);
    expected = offset + length;
  }
  EXPECT_EQ(expected, trailer);
}

TEST(JbigFile, OptionBitsReachTheHeader) {
  const std::string dir = ScratchDir("OptionBits");
  const Bitmap image = Blank(8, 3);
  JbigOptions o = DefaultOptions(image, JBIG_NO_INDEX);
  o.hitolo = 0;
  o.lrltwo = 0;
  o.vlength = 0;
  o.tpdon = 0;
  o.dplast = 3;  // only bit 0 counts
  o.mx = 0;
  const std::string file = dir + "/a.jbg";
  ASSERT_EQ(Encode(image, o, file.c_str()), 0);
  const Bytes b = ReadFileBytes(file);
  EXPECT_EQ(b[16], 0);
  EXPECT_EQ(b[18], 0x00);
  EXPECT_EQ(b[19], 0x08 | 0x01);
  EXPECT_EQ(Be32(b, 12), 4u);  // YD rounded up to an even number
}

TEST(JbigFile, NoIndexFileRebuildsTheIndexTheTrailerHolds) {
  const std::string dir = ScratchDir("NoIndex");
  const Bitmap image = Noise(40, 23, 5, 0.2);
  JbigOptions o = DefaultOptions(image);
  o.l0 = 4;
  const std::string with = dir + "/with.jbg", without = dir + "/without.jbg";
  EncodeWithAndWithout(image, o, with, without);

  const Bytes a = ReadFileBytes(with), b = ReadFileBytes(without);
  ASSERT_EQ(a.size(), b.size() + 10 + 6 * 8);
  EXPECT_TRUE(std::equal(b.begin(), b.end(), a.begin()));

  EXPECT_EQ(IndexOf(with.c_str()), IndexOf(without.c_str()));
  JbigOptions reported{};
  EXPECT_EQ(Decode(without.c_str(), nullptr, &reported), image);
  EXPECT_TRUE(reported.flags & JBIG_INDEX_ABSENT);
  reported = {};
  EXPECT_EQ(Decode(with.c_str(), nullptr, &reported), image);
  EXPECT_FALSE(reported.flags & JBIG_INDEX_ABSENT);
}

TEST(JbigFile, ImageInsideALargerFile) {
  const std::string dir = ScratchDir("ImageInside");
  const Bitmap image = Noise(33, 17, 6, 0.3);
  JbigOptions o = DefaultOptions(image);
  o.l0 = 5;
  for (std::int16_t flags : {std::int16_t{0}, std::int16_t{JBIG_NO_INDEX}}) {
    o.flags = flags;
    Bytes coded;
    o.flags = static_cast<std::int16_t>(flags | JBIG_MEMORY);
    ASSERT_EQ(Encode(image, o, nullptr, &coded), 0);
    // 37 bytes before and 11 after, markers that would mislead a scan from 0.
    Bytes wrapped(37 + coded.size() + 11, 0xFF);
    std::copy(coded.begin(), coded.end(), wrapped.begin() + 37);
    const std::string file = dir + "/wrapped.jbg";
    WriteFileBytes(file, wrapped);

    JbigOptions in{};
    in.flags = JBIG_OFFSET_VALID;
    in.imageOffset = 37;
    in.imageLength = static_cast<std::uint32_t>(coded.size());
    EXPECT_EQ(Decode(file.c_str(), nullptr, &in), image) << "flags " << flags;
    // Offsets in the trailer count from the image start; in memory from the file start.
    const auto index = IndexOf(file.c_str(), in);
    ASSERT_FALSE(index.empty());
    EXPECT_EQ(index[0].offset, 37u + 20);
  }
}

TEST(JbigFile, HeaderOrderAlwaysDescribesTheData) {
  // Every order the caller can ask for, with one layer and with three: the
  // data follow the order bits written, so the file decodes to the source
  // whether the trailer is there or the walk finds the stripes.
  const std::string dir = ScratchDir("Orders");
  const Bitmap image = Noise(37, 29, 7, 0.3);
  for (int d : {0, 2}) {
    for (std::uint8_t bits = 0; bits < 16; ++bits) {
      JbigOptions o = d == 0 ? DefaultOptions(image) : LayeredOptions(image, d);
      o.l0 = 2;  // several stripes in every layer
      o.hitolo = bits >> 3 & 1;
      o.seq = bits >> 2 & 1;
      o.ileave = bits >> 1 & 1;
      o.smid = bits & 1;
      SCOPED_TRACE("D " + std::to_string(d) + " order bits asked " + std::to_string(bits));
      const std::string with = dir + "/with.jbg", without = dir + "/without.jbg";
      o.flags = 0;
      ASSERT_TRUE(EncodeLayers(image, o, with.c_str()));
      o.flags = JBIG_NO_INDEX;
      ASSERT_TRUE(EncodeLayers(image, o, without.c_str()));
      o.flags = JBIG_MEMORY;
      const auto memory = EncodeLayers(image, o);
      ASSERT_TRUE(memory);
      EXPECT_EQ(memory->coded, ReadFileBytes(with)) << "memory output equals the file";
      // Written as asked, but SEQ with SMID, which names no order.
      const std::uint8_t order = ReadFileBytes(with)[18];
      EXPECT_EQ(order, (bits & 0x05) == 0x05 ? bits & ~0x01 : bits);
      for (const std::string& file : {with, without}) {
        const std::vector<Bitmap> layers = DecodeLayers(file.c_str(), nullptr);
        ASSERT_EQ(layers.size(), std::size_t(d) + 1) << file;
        EXPECT_EQ(layers.back(), image) << file;
      }
    }
  }
}

TEST(JbigFile, SeqWithSmidOpensOnlyThroughTheTrailer) {
  // Such a header names no order: without the trailer nothing says where the
  // stripes lie and the file is refused; with it the walk is not needed.
  const std::string dir = ScratchDir("SeqSmid");
  const Bitmap image = Noise(20, 9, 7, 0.3);
  JbigOptions o = DefaultOptions(image);
  o.l0 = 2;
  const std::string with = dir + "/with.jbg", without = dir + "/without.jbg";
  EncodeWithAndWithout(image, o, with, without);
  for (std::uint8_t order : {0x05, 0x07}) {
    for (const std::string& file : {with, without}) {
      Bytes b = ReadFileBytes(file);
      b[18] = order;
      WriteFileBytes(file, b);
    }
    EXPECT_EQ(Decode(with.c_str(), nullptr), image) << int(order);
    EXPECT_FALSE(Decode(without.c_str(), nullptr).has_value()) << int(order);
  }
}

TEST(JbigFile, AddAndDeletePatInfoRoundTrip) {
  const std::string dir = ScratchDir("PatInfo");
  const Bitmap image = Noise(50, 31, 8, 0.25);
  JbigOptions o = DefaultOptions(image);
  o.l0 = 6;
  const std::string with = dir + "/with.jbg", bare = dir + "/bare.jbg";
  EncodeWithAndWithout(image, o, with, bare);

  const std::string added = dir + "/added.jbg", removed = dir + "/removed.jbg";
  EXPECT_EQ(jbigAddPatInfo(added.c_str(), bare.c_str()), 0);
  EXPECT_EQ(ReadFileBytes(added), ReadFileBytes(with));
  EXPECT_EQ(jbigDelPatInfo(removed.c_str(), added.c_str()), 0);
  EXPECT_EQ(ReadFileBytes(removed), ReadFileBytes(bare));

  // A file that has the trailer gets none added, and no destination appears.
  const std::string none = dir + "/none.jbg";
  EXPECT_EQ(jbigAddPatInfo(none.c_str(), with.c_str()), -1);
  EXPECT_FALSE(std::filesystem::exists(none));
  // Nothing to strip from a file without it; equal names are refused at once.
  EXPECT_EQ(jbigDelPatInfo(none.c_str(), bare.c_str()), -1);
  EXPECT_EQ(jbigDelPatInfo(with.c_str(), with.c_str()), -1);
  EXPECT_EQ(ReadFileBytes(with).size(), ReadFileBytes(bare).size() + 10 + 6 * 8);

  // With equal names the trailer is appended in place.
  EXPECT_EQ(jbigAddPatInfo(bare.c_str(), bare.c_str()), 0);
  EXPECT_EQ(ReadFileBytes(bare), ReadFileBytes(with));
  EXPECT_EQ(jbigAddPatInfo(dir.c_str(), (dir + "/missing.jbg").c_str()), -1);
}

TEST(JbigFile, TrailerIsUsedToFindStripes) {
  // Bytes between the stripe data entities would be read as stripe data by a
  // scan: only the trailer's offsets lead the decoder past them.
  const std::string dir = ScratchDir("TrailerSeeks");
  const Bitmap image = Noise(24, 10, 9, 0.3);
  JbigOptions o = DefaultOptions(image);
  o.l0 = 5;
  const std::string file = dir + "/a.jbg";
  ASSERT_EQ(Encode(image, o, file.c_str()), 0);
  Bytes b = ReadFileBytes(file);
  const auto index = IndexOf(file.c_str());
  ASSERT_EQ(index.size(), 2u);
  // Move stripe 1 back by 8 bytes of padding and fix its trailer entry.
  const Bytes gap(8, 0x5A);
  b.insert(b.begin() + index[1].offset, gap.begin(), gap.end());
  const std::size_t entry1 = b.size() - 8;
  const std::uint32_t moved = index[1].offset + 8;
  b[entry1] = static_cast<std::uint8_t>(moved >> 24);
  b[entry1 + 1] = static_cast<std::uint8_t>(moved >> 16);
  b[entry1 + 2] = static_cast<std::uint8_t>(moved >> 8);
  b[entry1 + 3] = static_cast<std::uint8_t>(moved);
  WriteFileBytes(file, b);
  EXPECT_EQ(Decode(file.c_str(), nullptr), image);
  EXPECT_EQ(Decode(nullptr, &b), image);
}
