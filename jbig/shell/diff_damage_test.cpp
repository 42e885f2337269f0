// Differential layers from damaged or hostile input, and coding that cannot
// write its output: every layer still comes out at its size, refused markers
// fail only their layer, and write errors fail the encoding call.
#include <gtest/gtest.h>

#include "context.h"
#include "decoder.h"
#include "handles.h"
#include "layer_support.h"

using namespace jbigtest;

namespace {

// Opens a decoder over the bytes and decodes upwards until a layer fails;
// the layers decoded and each one's byte count.
struct Stepped {
  std::vector<Bitmap> layers;
  std::vector<std::int64_t> bytes;
  std::vector<std::int64_t> indexBytes;  // per layer, what the stripe index gives
  int lastLayer = -2;                    // the decoder's idea of the last layer decoded
  bool opened = false;
};

Stepped StepLayers(const Bytes& coded) {
  Stepped out;
  const GlobalCopy block(coded);
  JbigOptions o = block.Options();
  const JbigHandle h = jbigDecodeProlog(nullptr, &o);
  if (h == kJbigInvalidHandle) return out;
  out.opened = true;
  JbigContext* ctx = jbigCheckHandle(h, JBIG_DECODER);
  for (std::uint32_t layer = 0; layer <= ctx->d; ++layer) {
    std::int64_t sum = 0;
    for (std::uint32_t s = 0; s < ctx->indexStripes; ++s)
      if (ctx->index[layer][s].length != kJbigDamagedStripe) sum += ctx->index[layer][s].length;
    out.indexBytes.push_back(sum);
  }
  for (std::uint32_t layer = 0; layer <= ctx->d; ++layer) {
    const std::int64_t n = jbigDecodeNextLayer(ctx);
    if (n < 0) break;
    JbigImage image{};
    EXPECT_NE(jbigDecodeGetImageAddress(h, &image), -1);
    out.layers.push_back(FromImage(image));
    out.bytes.push_back(n);
  }
  std::uint32_t w = 0, hgt = 0;
  out.lastLayer = ctx->layerCounter;
  if (out.lastLayer >= 0) {
    EXPECT_EQ(jbigDecodeGetImageSize(h, &w, &hgt, -1), 0);
    JbigImage image{};
    EXPECT_NE(jbigDecodeGetImageAddress(h, &image), -1);
    EXPECT_EQ(image.width, w);
    EXPECT_EQ(image.height, hgt);
  }
  EXPECT_EQ(jbigDecodeEpilog(h), 0);
  return out;
}

void PutBe32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

std::uint32_t LayerWidth(std::uint32_t xd, int d, int layer) {
  return (xd + (1u << (d - layer)) - 1) >> (d - layer);
}

}  // namespace

TEST(JbigLayerDamage, FileCutInsideALayerStillYieldsEveryLayer) {
  const Bitmap text = TextPage(640, 480);
  ASSERT_EQ(text.width, 640u) << "ImageMagick could not render the page";
  JbigOptions o = LayeredOptions(text, 2, JBIG_MEMORY | JBIG_NO_INDEX);
  o.l0 = 16;
  const auto encoded = EncodeLayers(text, o);
  ASSERT_TRUE(encoded);
  // The top layer comes first in the file: cut through it, and through the
  // middle layer.
  for (double share : {0.3, 0.8}) {
    SCOPED_TRACE(share);
    const Bytes cut(encoded->coded.begin(),
                    encoded->coded.begin() + static_cast<std::ptrdiff_t>(encoded->coded.size() * share));
    const Stepped s = StepLayers(cut);
    ASSERT_TRUE(s.opened);
    ASSERT_EQ(s.layers.size(), 3u);
    for (int layer = 0; layer <= 2; ++layer) {
      EXPECT_EQ(s.layers[layer].width, LayerWidth(640, 2, layer));
      EXPECT_EQ(s.layers[layer].height, LayerWidth(480, 2, layer));
      EXPECT_EQ(s.bytes[layer], s.indexBytes[layer]) << "layer " << layer;
    }
  }
}

TEST(JbigLayerDamage, DamagedStripeDataDecodeWithoutHarmToOtherLayers) {
  const Bitmap image = Noise(300, 200, 31, 0.2);
  JbigOptions o = LayeredOptions(image, 2, JBIG_MEMORY);
  o.l0 = 10;
  const auto encoded = EncodeLayers(image, o);
  ASSERT_TRUE(encoded);
  // Overwrite bytes in the middle of the top layer's data (the file's first
  // entities) with zeros.
  Bytes damaged = encoded->coded;
  for (std::size_t i = 200; i < 1200; ++i) damaged[i] = 0;
  const Stepped s = StepLayers(damaged);
  ASSERT_EQ(s.layers.size(), 3u);
  EXPECT_EQ(s.layers[0], encoded->layers[0]);
  EXPECT_EQ(s.layers[1], encoded->layers[1]);
  EXPECT_EQ(s.layers[2].width, 300u);
  EXPECT_NE(s.layers[2], encoded->layers[2]);
}

TEST(JbigLayerDamage, RefusedMarkerFailsItsLayerAndKeepsTheLowerImage) {
  const Bitmap image = Noise(64, 48, 32, 0.3);
  JbigOptions o = LayeredOptions(image, 2, JBIG_MEMORY);
  o.l0 = 48;  // one stripe per layer
  const auto encoded = EncodeLayers(image, o);
  ASSERT_TRUE(encoded);
  // Layer 1's entity is the second in the file: after the top layer's.
  const Stepped whole = StepLayers(encoded->coded);
  ASSERT_EQ(whole.layers.size(), 3u);
  Bytes damaged = encoded->coded;
  const std::size_t layer1 = 20 + static_cast<std::size_t>(whole.indexBytes[2]);
  // ATMOVE to a column this decoder does not support, in place of its first bytes.
  const std::uint8_t atmove[] = {0xFF, 0x06, 0, 0, 0, 0, 3, 0};
  std::copy(std::begin(atmove), std::end(atmove), damaged.begin() + static_cast<std::ptrdiff_t>(layer1));
  const Stepped s = StepLayers(damaged);
  ASSERT_EQ(s.layers.size(), 1u);
  EXPECT_EQ(s.layers[0], encoded->layers[0]);
  EXPECT_EQ(s.lastLayer, 0);
}

TEST(JbigLayerDamage, HeadersThatClaimLayers) {
  // A single-layer file whose header claims more layers: the index no longer
  // fits the trailer and is rebuilt by scanning; missing entities decode
  // from zeros and every layer comes out at its size.
  const Bitmap image = Noise(64, 64, 33, 0.3);
  JbigOptions o = LayeredOptions(image, 0, JBIG_MEMORY);
  const auto single = EncodeLayers(image, o);
  ASSERT_TRUE(single);
  for (int d : {1, 3, 6}) {
    SCOPED_TRACE(d);
    Bytes claimed = single->coded;
    claimed[1] = static_cast<std::uint8_t>(d);
    const Stepped s = StepLayers(claimed);
    ASSERT_TRUE(s.opened);
    ASSERT_EQ(s.layers.size(), std::size_t(d) + 1);
    for (int layer = 0; layer <= d; ++layer) EXPECT_EQ(s.layers[layer].width, LayerWidth(64, d, layer));
  }
  // Thirty-one layers over a single pixel: every layer is 1 x 1.
  Bytes tiny = single->coded;
  tiny[1] = 31;
  PutBe32(tiny, 4, 1);
  PutBe32(tiny, 8, 1);
  PutBe32(tiny, 12, 1);
  const Stepped s = StepLayers(tiny);
  ASSERT_TRUE(s.opened);
  EXPECT_EQ(s.layers.size(), 32u);
  EXPECT_EQ(s.layers.back().width, 1u);
}

TEST(JbigLayerDamage, WriteErrorInADifferentialLayerFailsTheCall) {
  // Coded output that cannot be written, from the first buffer of the top layer on.
  struct FullDisk final : JbigByteSink {
    bool Write(const std::uint8_t*, std::size_t) override { return false; }
  } full;
  const Bitmap image = Noise(800, 400, 34, 0.5);  // more than one output buffer per layer
  for (bool tp : {false, true}) {
    for (bool dp : {false, true}) {
      SCOPED_TRACE(testing::Message() << "tp " << tp << " dp " << dp);
      JbigOptions o = LayeredOptions(image, 2, JBIG_MEMORY);
      o.tpdon = tp;
      o.dpon = dp;
      const JbigHandle h = jbigEncodeProlog(nullptr, &o);
      ASSERT_NE(h, kJbigInvalidHandle);
      jbigCheckHandle(h, JBIG_ENCODER)->enc.out.sink = &full;
      JbigImage src{image.width,
                    image.height,
                    static_cast<std::int32_t>(image.Stride()),
                    1,
                    0,
                    0,
                    const_cast<std::uint8_t*>(image.bits.data())};
      ASSERT_EQ(jbigEncodeSetOrgDataFromRect(h, &src), 0);
      EXPECT_EQ(jbigEncode(h), -1);
      // The reduced image still became current.
      JbigImage reduced{};
      ASSERT_NE(jbigEncodeGetImageAddress(h, &reduced), -1);
      EXPECT_EQ(reduced.width, 400u);
      EXPECT_EQ(jbigEncodeEpilog(h), -1);
    }
  }
}
