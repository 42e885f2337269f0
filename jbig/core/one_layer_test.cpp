// Coding an image of one layer without holding it: the encoder that reads
// the caller's rows where they lie must write the bytes of the encoder that
// takes a copy, and the decoder that works in a band of one stripe must give
// the lines of the decoder that builds the whole image, whatever the stripe
// height, the templates and typical prediction.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "context.h"
#include "core_coding.h"
#include "decoder.h"
#include "encoder.h"
#include "lowest_layer.h"
#include "test_images.h"
#include "testing/outside_tool.h"
#include "testing/pnm.h"

using namespace jbigtest;

namespace {

// Black stripes between white ones: a band reused after black lines must
// not show them again where the next stripe is white.
Bitmap Bands(std::uint32_t w, std::uint32_t h) {
  Bitmap b = Blank(w, h);
  for (std::uint32_t y = 0; y < h; ++y) {
    if (y % 11 >= 4) continue;
    std::uint8_t* row = b.bits.data() + std::size_t{y} * b.Stride();
    std::memset(row, y % 2 ? 0xFF : 0xA5, b.Stride());
    if (w % 8) row[b.Stride() - 1] &= static_cast<std::uint8_t>(0xFF << (8 - w % 8));  // pad bits stay 0
  }
  return b;
}

std::vector<Bitmap> Images() {
  return {TextPage(320, 200), Noise(61, 40, 5, 0.03), Noise(5, 9, 6, 0.5), Noise(130, 57, 8, 0.5),
          Blank(17, 4),       Black(24, 6),           Bands(75, 60)};
}

// Codes the rows given (one layer) as they lie; nothing when refused.
std::optional<Bytes> EncodeFrom(const JbigOptions& options, const JbigImage& rows) {
  JbigContext* ctx = jbigNewContext(JBIG_ENCODER | options.flags);
  jbigSetEncoderHeader(ctx, options);
  std::optional<Bytes> coded;
  if (jbigStartEncoder(ctx) == 0 && jbigEncodeOneLayer(ctx, rows) == 0 && jbigFinishEncoder(ctx) == 0)
    coded.emplace(ctx->stream.outBlock, ctx->stream.outBlock + ctx->stream.outSize);
  jbigDeleteContext(ctx);
  return coded;
}

struct Collected {
  Bitmap image;
  std::uint32_t lines = 0;
  std::uint32_t calls = 0;
  std::uint32_t stopAfter = 0xFFFFFFFF;  // calls
};

bool Collect(void* user, const std::uint8_t* first, std::uint32_t stride, std::uint32_t count) {
  Collected& c = *static_cast<Collected*>(user);
  for (std::uint32_t i = 0; i < count; ++i)
    std::memcpy(c.image.bits.data() + std::size_t{c.lines + i} * c.image.Stride(),
                first + std::size_t{i} * stride, c.image.Stride());
  c.lines += count;
  return ++c.calls < c.stopAfter;
}

// Decodes a one-layer file through the band decoder; the result and what the
// sink saw.
std::int64_t DecodeInBands(const Bytes& coded, Collected* c) {
  JbigContext* ctx = jbigNewContext(JBIG_DECODER);
  ctx->stream.SetMemoryInput(coded.data(), coded.size());
  std::int64_t result = -1;
  if (jbigStartDecoder(ctx, 0, 0) == 0) {
    c->image = Blank(ctx->xd, ctx->yd);
    result = jbigDecodeOneLayer(ctx, Collect, c);
  }
  jbigDeleteContext(ctx);
  return result;
}

// One layer in stripes of l0 lines; mode bit 0 typical prediction, bit 1
// the two-line template.
JbigOptions Options(const Bitmap& image, std::uint32_t l0, int mode) {
  JbigOptions o = CoreOptions(image, 0);
  o.l0 = l0;
  o.tpbon = mode & 1;
  o.lrltwo = static_cast<std::uint8_t>(mode >> 1);
  return o;
}

std::string CaseName(const Bitmap& image, std::uint32_t l0, int mode) {
  return std::to_string(image.width) + "x" + std::to_string(image.height) + " l0 " + std::to_string(l0) +
         " tp " + std::to_string(mode & 1) + " two-line " + std::to_string(mode >> 1);
}

TEST(OneLayer, CodedFromTheCallersRowsAsFromACopy) {
  for (const Bitmap& image : Images()) {
    for (std::uint32_t l0 : {1u, 3u, 128u}) {
      for (int mode = 0; mode < 4; ++mode) {
        const JbigOptions o = Options(image, l0, mode);
        SCOPED_TRACE(CaseName(image, l0, mode));
        const auto copied = CoreEncode(image, o);
        ASSERT_TRUE(copied);
        // The rows further apart than they need be, bottom-up, with every
        // bit past the width set: none of it is the image's.
        const std::size_t stride = image.Stride() + 3;
        Bytes rows(stride * image.height, 0xFF);
        for (std::uint32_t y = 0; y < image.height; ++y) {
          std::uint8_t* row = rows.data() + (image.height - 1 - y) * stride;
          std::memcpy(row, image.Row(y), image.Stride());
          if (image.width % 8) row[image.Stride() - 1] |= 0xFF >> (image.width % 8);
        }
        const JbigImage given{image.width,
                              image.height,
                              -static_cast<std::int32_t>(stride),
                              1,
                              0,
                              0,
                              rows.data() + (image.height - 1) * stride};
        const auto direct = EncodeFrom(o, given);
        ASSERT_TRUE(direct);
        EXPECT_EQ(*direct, *copied);
      }
    }
  }
}

// Coded data held in memory starts in a small block, moves to a mapping
// past 64 KB and grows it past 2 MB: whatever the size, every byte written
// must be there at the end, in order.
TEST(OneLayer, CodedDataOfEverySizeComesBackWhole) {
  struct Case {
    std::uint32_t side;
    std::size_t atLeast;  // coded bytes, to be sure the block grew that far
  };
  for (const Case c : {Case{300, 8 << 10}, Case{1200, 128 << 10}, Case{4300, 2200 << 10}}) {
    SCOPED_TRACE(c.side);
    const Bitmap image = Noise(c.side, c.side, c.side, 0.5);
    const auto coded = CoreEncode(image, Options(image, 128, 1));
    ASSERT_TRUE(coded);
    EXPECT_GE(coded->size(), c.atLeast);
    Collected got;
    ASSERT_GE(DecodeInBands(*coded, &got), 0);
    EXPECT_TRUE(got.image == image);
  }
}

TEST(OneLayer, RefusesWhatItCannotCodeInPlace) {
  const Bitmap image = Noise(40, 30, 3, 0.2);
  const JbigImage rows{image.width,
                       image.height,
                       static_cast<std::int32_t>(image.Stride()),
                       1,
                       0,
                       0,
                       const_cast<std::uint8_t*>(image.bits.data())};
  EXPECT_FALSE(EncodeFrom(CoreOptions(image, 2), rows)) << "differential layers need the image";
  JbigImage narrow = rows;
  narrow.width = 39;
  EXPECT_FALSE(EncodeFrom(CoreOptions(image, 0), narrow)) << "narrower than the header";
  JbigImage shorter = rows;
  shorter.height = 29;
  EXPECT_FALSE(EncodeFrom(CoreOptions(image, 0), shorter)) << "fewer rows than the header";
  JbigImage close = rows;
  close.stride = 4;
  EXPECT_FALSE(EncodeFrom(CoreOptions(image, 0), close)) << "rows overlapping";
}

TEST(OneLayer, DecodedInBandsAsWhole) {
  for (const Bitmap& image : Images()) {
    for (std::uint32_t l0 : {1u, 2u, 3u, 5u, image.height, image.height + 7}) {
      for (int mode = 0; mode < 4; ++mode) {
        const JbigOptions o = Options(image, l0, mode);
        SCOPED_TRACE(CaseName(image, l0, mode));
        const auto coded = CoreEncode(image, o);
        ASSERT_TRUE(coded);
        Collected bands;
        ASSERT_GE(DecodeInBands(*coded, &bands), 0);
        EXPECT_EQ(bands.lines, image.height);
        EXPECT_EQ(bands.calls, (image.height + l0 - 1) / l0);
        EXPECT_TRUE(bands.image == image);
      }
    }
  }
}

// Stripes ended by SDRST start again with white lines above and typical
// prediction afresh; the peer encoder writes such files on request.
TEST(OneLayer, DecodedInBandsAfterStripesThatReset) {
  const Bitmap image = Bands(75, 60);
  const std::string dir = ScratchDir("one_layer_sdrst");
  test_support::WritePnmFile(dir + "/in.pbm",
                             test_support::PbmFromRows(image.bits.data(), image.Stride(), 75, 60));
  ASSERT_EQ(test_support::RunTool("pbmtojbg -q -r -s 7 " + dir + "/in.pbm " + dir + "/in.jbg 2>/dev/null"),
            0);
  const Bytes coded = ReadFileBytes(dir + "/in.jbg");
  ASSERT_FALSE(coded.empty());
  Collected bands;
  ASSERT_GE(DecodeInBands(coded, &bands), 0);
  EXPECT_TRUE(bands.image == image);
  const std::vector<Bitmap> whole = CoreDecodeLayers(coded);
  ASSERT_EQ(whole.size(), 1u);
  EXPECT_TRUE(whole[0] == image);
}

TEST(OneLayer, BandDecodingStopsWhenTheSinkDoes) {
  const Bitmap image = Noise(61, 40, 5, 0.1);
  JbigOptions o = CoreOptions(image, 0);
  o.l0 = 8;
  const auto coded = CoreEncode(image, o);
  ASSERT_TRUE(coded);
  Collected bands;
  bands.stopAfter = 2;
  EXPECT_EQ(DecodeInBands(*coded, &bands), -1);
  EXPECT_EQ(bands.calls, 2u);
  // A layered file is not decoded this way.
  const auto layered = CoreEncode(image, CoreOptions(image, 2));
  ASSERT_TRUE(layered);
  Collected none;
  EXPECT_EQ(DecodeInBands(*layered, &none), -1);
  EXPECT_EQ(none.calls, 0u);
}

}  // namespace
