// Differential layers against a reference written pixel by pixel from the
// rules of the format: the reduction, the coded bytes of every stripe (context
// of each pixel, the pair decisions, the pixels passed over) and deterministic
// prediction, which must never be wrong.
#include <gtest/gtest.h>

#include <memory>

#include "arith_encoder.h"
#include "dp_tables.h"
#include "layer_support.h"
#include "resolution_reduction.h"

using namespace jbigtest;

namespace {

unsigned Px(const Bitmap& b, std::int64_t x, std::int64_t y) {
  if (x < 0 || y < 0 || x >= b.width || y >= b.height) return 0;
  return (b.Row(static_cast<std::uint32_t>(y))[x / 8] >> (7 - x % 8)) & 1;
}

void SetPx(Bitmap& b, std::uint32_t x, std::uint32_t y) {
  b.bits[std::size_t{y} * b.Stride() + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
}

// Line y of the higher layer as the reduction and typicality read it: the line
// below an image of odd height repeats its last line.
std::int64_t Below(const Bitmap& hi, std::int64_t y) {
  return y == hi.height ? y - 1 : y;
}

Bitmap ReferenceReduce(const Bitmap& hi) {
  Bitmap lo = Blank((hi.width + 1) / 2, (hi.height + 1) / 2);
  for (std::uint32_t k = 0; k < lo.height; ++k) {
    for (std::uint32_t X = 0; X < lo.width; ++X) {
      unsigned index =
          (Px(lo, X - 1LL, k - 1LL) << 11) | (Px(lo, X, k - 1LL) << 10) | (Px(lo, X - 1LL, k) << 9);
      int bit = 8;
      for (std::int64_t y = 2LL * k - 1; y <= 2LL * k + 1; ++y)
        for (std::int64_t x = 2LL * X - 1; x <= 2LL * X + 1; ++x) index |= Px(hi, x, Below(hi, y)) << bit--;
      if (jbigReductionTable[index]) SetPx(lo, X, k);
    }
  }
  return lo;
}

// The deterministic-prediction index of pixel (x, y) of pair k.
unsigned DpIndex(const Bitmap& hi, const Bitmap& lo, std::uint32_t x, std::uint32_t y) {
  const std::int64_t X = x / 2, k = y / 2;
  unsigned index =
      (Px(lo, X - 1, k - 1) << 3) | (Px(lo, X, k - 1) << 2) | (Px(lo, X - 1, k) << 1) | Px(lo, X, k);
  // The parent's window in raster order, up to the target.
  const int target = 3 * static_cast<int>(y % 2 + 1) + static_cast<int>(x % 2 + 1);
  for (int pos = 0; pos < target; ++pos)
    index = (index << 1) | Px(hi, 2 * X - 1 + pos % 3, 2 * k - 1 + pos / 3);
  return index;
}

struct Layout {
  bool tp;
  bool dp;
  std::uint32_t linesPerStripe;  // at this layer
};

// The stripe data of one differential layer, stripe after stripe, as the
// format defines them.
Bytes ReferenceLayerData(const Bitmap& hi, const Bitmap& lo, const Layout& layout) {
  struct Sink final : JbigByteSink {
    bool Write(const std::uint8_t* bytes, std::size_t n) override {
      data.insert(data.end(), bytes, bytes + n);
      return true;
    }
    Bytes data;
  } sink;
  auto enc = std::make_unique<JbigArithEncoder>();
  enc->out.sink = &sink;
  const std::uint32_t stripes = (hi.height + layout.linesPerStripe - 1) / layout.linesPerStripe;
  for (std::uint32_t s = 0; s < stripes; ++s) {
    jbigArithEncodeStart(*enc, s == 0);
    const std::uint32_t first = s * layout.linesPerStripe;
    const std::uint32_t end = std::min(hi.height, first + layout.linesPerStripe);
    for (std::uint32_t y0 = first; y0 < end; y0 += 2) {
      const std::int64_t k = y0 / 2;
      const std::int64_t kk = y0 + 2 >= end ? k : k + 1;  // the last pair of a stripe reads its own line
      auto uniform = [&](std::int64_t X) {
        unsigned ones = 0;
        for (std::int64_t line : {k - 1, k, kk})
          for (std::int64_t c = X - 1; c <= X + 1; ++c) ones += Px(lo, c, line);
        return ones == 0 || ones == 9;
      };
      bool typical = true;
      if (layout.tp) {
        for (std::int64_t X = 0; X < lo.width && typical; ++X) {
          if (!uniform(X)) continue;
          for (std::int64_t y : {2 * k, Below(hi, 2 * k + 1)})
            for (std::int64_t x : {2 * X, 2 * X + 1}) typical = typical && Px(hi, x, y) == Px(lo, X, k);
        }
        jbigArithEncode(*enc, 0xC3F, typical ? 0 : 1);
      }
      for (std::uint32_t y = y0; y < y0 + 2 && y < hi.height; ++y) {
        for (std::uint32_t x = 0; x < hi.width; ++x) {
          if (layout.tp && typical && uniform(x / 2)) continue;
          const unsigned phase = 2 * (y % 2) + x % 2;
          if (layout.dp && jbigDpTables[phase][DpIndex(hi, lo, x, y)] != kJbigDpCoded) continue;
          const std::int64_t xr = (x + 1) / 2;
          const unsigned cx = Px(hi, x - 1LL, y) | Px(hi, x - 2LL, y) << 1 | Px(hi, x + 1LL, y - 1LL) << 2 |
                              Px(hi, x, y - 1LL) << 3 | Px(hi, x - 1LL, y - 1LL) << 4 |
                              Px(hi, x, y - 2LL) << 5 | Px(lo, xr, k) << 6 | Px(lo, xr - 1, k) << 7 |
                              Px(lo, xr, kk) << 8 | Px(lo, xr - 1, kk) << 9 | (x % 2) << 10 | (y % 2) << 11;
          jbigArithEncode(*enc, cx, Px(hi, x, y));
        }
      }
    }
    jbigArithEncodeFlush(*enc);
  }
  jbigFlushOutput(enc->out);
  return sink.data;
}

// The bytes of layer d's stripes in a file with a stripe-index trailer.
Bytes LayerBytes(const Bytes& file, int layers, std::uint32_t stripes, int d) {
  const std::size_t entries = std::size_t(layers) * stripes;
  const std::size_t table = file.size() - 8 * entries;
  auto be32 = [&](std::size_t at) {
    return std::uint32_t{file[at]} << 24 | std::uint32_t{file[at + 1]} << 16 |
           std::uint32_t{file[at + 2]} << 8 | file[at + 3];
  };
  const std::size_t firstEntry = table + 8 * (std::size_t(d) * stripes);
  const std::size_t lastEntry = firstEntry + 8 * (stripes - 1);
  const std::uint32_t begin = be32(firstEntry), end = be32(lastEntry) + be32(lastEntry + 4);
  return Bytes(file.begin() + begin, file.begin() + end);
}

struct Case {
  const char* name;
  Bitmap image;
  int d;
  std::uint32_t l0;
  bool tp;
  bool dp;
};

}  // namespace

TEST(JbigDiffReference, ReductionAndCodedBytesFollowTheFormat) {
  const Bitmap text = TextPage(203, 157);
  ASSERT_EQ(text.width, 203u) << "ImageMagick could not render the page";
  // Lines of several 128-pixel groups, the widest stretch the typical
  // coders pass over at once, with a white margin before the text and a
  // ragged rest: long white runs for the coders without prediction.
  const Bitmap wide = TextPage(401, 300);
  ASSERT_EQ(wide.width, 401u) << "ImageMagick could not render the page";
  const Case cases[] = {
      {"noise, one stripe", Noise(61, 45, 1, 0.3), 1, 23, false, false},
      {"noise, stripes, TP", Noise(61, 45, 2, 0.5), 2, 2, true, false},
      {"sparse noise, DP", Noise(70, 33, 3, 0.08), 2, 3, false, true},
      {"sparse noise, TP and DP", Noise(33, 70, 4, 0.08), 3, 1, true, true},
      {"text, TP and DP", text, 3, 4, true, true},
      {"text, TP", text, 1, 8, true, false},
      {"text, no prediction", text, 2, 4, false, false},
      {"wide text, TP", wide, 2, 8, true, false},
      {"wide text, TP and DP", wide, 2, 4, true, true},
      {"wide text, no prediction", wide, 2, 4, false, false},
      {"black, TP and DP", Black(37, 21), 2, 1, true, true},
      {"one pixel", Black(1, 1), 1, 1, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JbigOptions o = LayeredOptions(c.image, c.d, JBIG_MEMORY);
    o.l0 = c.l0;
    o.tpdon = c.tp;
    o.dpon = c.dp;
    const auto encoded = EncodeLayers(c.image, o);
    ASSERT_TRUE(encoded);
    const std::uint32_t stripes = (c.image.height + (c.l0 << c.d) - 1) / (c.l0 << c.d);
    for (int d = c.d; d >= 1; --d) {
      const Bitmap& hi = encoded->layers[d];
      const Bitmap& lo = encoded->layers[d - 1];
      ASSERT_EQ(lo, ReferenceReduce(hi)) << "layer " << d - 1;
      EXPECT_EQ(LayerBytes(encoded->coded, c.d + 1, stripes, d),
                ReferenceLayerData(hi, lo, {c.tp, c.dp, c.l0 << d}))
          << "layer " << d;
    }
  }
}

TEST(JbigDiffReference, DeterministicPredictionIsNeverWrong) {
  // Every pixel the tables fix has the value they give, on images of every
  // density; and the tables do fix pixels of each phase.
  long fixed[4] = {};
  for (unsigned seed = 0; seed < 24; ++seed) {
    const Bitmap hi = Noise(37 + seed, 29 + 2 * seed, seed, 0.04 * seed);
    const Bitmap lo = ReferenceReduce(hi);
    for (std::uint32_t y = 0; y < hi.height; ++y) {
      for (std::uint32_t x = 0; x < hi.width; ++x) {
        const unsigned phase = 2 * (y % 2) + x % 2;
        const std::uint8_t entry = jbigDpTables[phase][DpIndex(hi, lo, x, y)];
        if (entry == kJbigDpCoded) continue;
        ++fixed[phase];
        ASSERT_EQ(entry, Px(hi, x, y)) << "seed " << seed << " pixel " << x << "," << y;
      }
    }
  }
  for (int phase = 0; phase < 4; ++phase) EXPECT_GT(fixed[phase], 0) << "phase " << phase;
}
