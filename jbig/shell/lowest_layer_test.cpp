// The lowest-layer coder against a plain pixel-by-pixel model of the
// templates and typical prediction: the coded data must be the same bytes
// that coding every decision one at a time gives.
#include <gtest/gtest.h>

#include <memory>

#include "arith_encoder.h"
#include "core_coding.h"
#include "lowest_layer.h"
#include "test_support.h"

using namespace jbigtest;

namespace {

class VectorSink final : public JbigByteSink {
 public:
  bool Write(const std::uint8_t* bytes, std::size_t n) override {
    data.insert(data.end(), bytes, bytes + n);
    return true;
  }
  Bytes data;
};

int Pixel(const Bitmap& b, long x, long y) {
  if (x < 0 || y < 0 || x >= static_cast<long>(b.width)) return 0;
  return (b.Row(static_cast<std::uint32_t>(y))[x / 8] >> (7 - x % 8)) & 1;
}

// One stripe of the whole image, decision by decision.
Bytes ModelEntity(const Bitmap& b, bool tp, bool twoLine) {
  auto enc = std::make_unique<JbigArithEncoder>();
  VectorSink sink;
  enc->out.sink = &sink;
  jbigArithEncodeStart(*enc, true);
  // Pixels go in whole bytes, at least one, then the rest of the width.
  const long coded = (b.width >= 8 ? b.width / 8 : 1) * 8 + b.width % 8;
  int ltp = 1;
  for (long y = 0; y < static_cast<long>(b.height); ++y) {
    if (tp) {
      bool typical = true;
      for (long x = 0; x < static_cast<long>(b.width); ++x) typical &= Pixel(b, x, y) == Pixel(b, x, y - 1);
      const int notTypical = typical ? 0 : 1;
      jbigArithEncode(*enc, twoLine ? 0x195 : 0x0E5, notTypical == ltp);
      ltp = notTypical;
      if (typical) continue;
    }
    for (long x = 0; x < coded; ++x) {
      unsigned cx = 0;
      auto add = [&](long dx, long dy) { cx = (cx << 1) | Pixel(b, x + dx, y + dy); };
      if (twoLine) {
        for (long dx = -3; dx <= 2; ++dx) add(dx, -1);
        for (long dx = -4; dx <= -1; ++dx) add(dx, 0);
      } else {
        for (long dx = -1; dx <= 1; ++dx) add(dx, -2);
        for (long dx = -2; dx <= 2; ++dx) add(dx, -1);
        for (long dx = -2; dx <= -1; ++dx) add(dx, 0);
      }
      jbigArithEncode(*enc, cx, Pixel(b, x, y));
    }
  }
  jbigArithEncodeFlush(*enc);
  jbigFlushOutput(enc->out);
  return sink.data;
}

}  // namespace

TEST(LowestLayer, CodesTheSameBytesAsOneDecisionAtATime) {
  const Bitmap images[] = {TextPage(320, 200), Noise(61, 40, 5, 0.03), Noise(5, 9, 6, 0.5), Blank(17, 4),
                           Black(24, 6)};
  for (const Bitmap& image : images) {
    for (bool tp : {false, true}) {
      for (bool two : {false, true}) {
        JbigOptions o = DefaultOptions(image, JBIG_MEMORY | JBIG_NO_INDEX);
        o.tpbon = tp;
        o.lrltwo = two;
        Bytes file;
        ASSERT_EQ(Encode(image, o, nullptr, &file), 0);
        EXPECT_EQ(Bytes(file.begin() + 20, file.end()), ModelEntity(image, tp, two))
            << image.width << "x" << image.height << " tp " << tp << " two-line " << two;
      }
    }
  }
}

// White bytes under white lines above go in runs; a run must end before the
// byte whose template sees the one black pixel above, wherever it lies: in
// a whole byte, at a byte's edge, or in the last part byte of the line. The
// white rows first move context 0 to a state where runs are taken at all.
TEST(LowestLayer, WhiteRunsStopAtAPixelAbove) {
  for (bool two : {false, true}) {
    for (std::uint32_t width : {72u, 75u, 130u}) {
      for (std::uint32_t x = 0; x < width; ++x) {
        Bitmap image = Blank(width, 40);
        image.bits[std::size_t{37} * image.Stride() + x / 8] = static_cast<std::uint8_t>(0x80 >> x % 8);
        JbigOptions o = CoreOptions(image, 0);
        o.tpbon = false;
        o.lrltwo = two;
        const auto coded = CoreEncode(image, o);
        ASSERT_TRUE(coded);
        const std::vector<Bitmap> decoded = CoreDecodeLayers(*coded);
        ASSERT_EQ(decoded.size(), 1u);
        ASSERT_EQ(decoded[0], image) << "width " << width << ", black pixel at " << x << ", two-line " << two;
      }
    }
  }
}
