// Images of several resolution layers through the encoder and the decoder:
// every layer decodes to the encoder's image of that layer, the top layer to
// the source, with and without stripes and prediction.
#include <gtest/gtest.h>

#include "layer_support.h"

using namespace jbigtest;

namespace {

struct Variant {
  int d;
  std::uint32_t l0;  // 0: one stripe for the whole image
  bool tp;
  bool dp;
  bool memory;
};

std::string Describe(const Variant& v) {
  return "D " + std::to_string(v.d) + " l0 " + std::to_string(v.l0) + " tp " + std::to_string(v.tp) + " dp " +
         std::to_string(v.dp) + (v.memory ? " memory" : " file");
}

// Encodes and decodes every layer; checks each decoded layer against the
// encoder's image of it and the top one against the source.
void ExpectRoundTrip(const Bitmap& image, const Variant& v, const std::string& dir) {
  SCOPED_TRACE(Describe(v) + " image " + std::to_string(image.width) + "x" + std::to_string(image.height));
  JbigOptions o = LayeredOptions(image, v.d, v.memory ? JBIG_MEMORY : 0);
  // One stripe: the lowest layer's stripe height covers the whole image.
  o.l0 = v.l0 ? v.l0 : (image.height >> v.d) + 1;
  o.tpdon = v.tp;
  o.dpon = v.dp;
  const std::string file = dir + "/layers.jbg";
  const auto encoded = EncodeLayers(image, o, v.memory ? nullptr : file.c_str());
  ASSERT_TRUE(encoded);
  const std::vector<Bitmap> decoded =
      DecodeLayers(v.memory ? nullptr : file.c_str(), v.memory ? &encoded->coded : nullptr);
  ASSERT_EQ(decoded.size(), std::size_t(v.d) + 1);
  EXPECT_EQ(decoded.back(), image);
  for (int d = 0; d <= v.d; ++d) {
    ASSERT_EQ(decoded[d].width, (image.width + (1u << (v.d - d)) - 1) >> (v.d - d)) << "layer " << d;
    EXPECT_EQ(decoded[d], encoded->layers[d]) << "layer " << d;
  }
}

}  // namespace

TEST(JbigLayers, FullPagesWithOneToFourLayers) {
  const std::string dir = ScratchDir("FullPages");
  const Bitmap text = TextPage();
  ASSERT_EQ(text.width, 1728u) << "ImageMagick could not render the page";
  const Bitmap pages[] = {text, Noise(1728, 2376, 5, 0.5), Blank(1728, 2376), Black(1728, 2376)};
  int round = 0;
  for (const Bitmap& page : pages) {
    for (int d = 1; d <= 4; ++d, ++round) {
      // Sequential (one stripe per layer) and striped, the prediction options
      // taking turns.
      ExpectRoundTrip(page, {d, 0, round % 2 == 0, round % 4 < 2, round % 3 == 0}, dir);
      ExpectRoundTrip(page, {d, 8u << (round % 3), round % 2 == 1, round % 4 >= 2, round % 3 == 1}, dir);
    }
  }
}

TEST(JbigLayers, TextPageWithEveryPrediction) {
  const std::string dir = ScratchDir("TextPrediction");
  const Bitmap text = TextPage();
  ASSERT_EQ(text.width, 1728u) << "ImageMagick could not render the page";
  for (bool tp : {false, true})
    for (bool dp : {false, true}) ExpectRoundTrip(text, {3, 8, tp, dp, true}, dir);
}

TEST(JbigLayers, OddAndNarrowImages) {
  // Widths on both sides of every multiple of 16, heights that leave single
  // lines in the last pair and the last stripe, reduced widths that do not
  // fill a group of eight.
  const std::string dir = ScratchDir("OddAndNarrow");
  const std::uint32_t heights[] = {1, 2, 3, 5, 9, 17, 30, 33};
  for (std::uint32_t w = 1; w <= 70; ++w) {
    const std::uint32_t h = heights[w % 8];
    const Variant v{1 + static_cast<int>(w % 4), w % 3 + 0u, (w / 2) % 2 == 0, (w / 4) % 2 == 0, w % 5 == 0};
    const Bitmap images[] = {Noise(w, h, w), Noise(w, h, w + 100, 0.05), Black(w, h), Blank(w, h),
                             Noise(w, h, w + 200, 0.95)};
    for (const Bitmap& image : images) {
      ExpectRoundTrip(image, v, dir);
      if (HasFatalFailure()) return;
    }
  }
  ExpectRoundTrip(Black(1, 1), {1, 1, true, true, true}, dir);
  ExpectRoundTrip(Noise(1729, 2377, 9, 0.1), {2, 16, true, true, true}, dir);
}

TEST(JbigLayers, VeryWideWhiteLinesWithoutTypicalPrediction) {
  // Without typical prediction a white stretch of a layer is decoded as one
  // run of white bytes when the interval allows it. Over about 93,000 pixels
  // the run's share of the interval, while the contexts are still new, no
  // longer fits 31 bits.
  // The encoder takes such a run the same way; its share, over about
  // 186,000 pixels, no longer fits 32 bits, and at 930,896 pixels it wraps to
  // a share small enough to pass for a run the interval allows.
  const std::string dir = ScratchDir("VeryWide");
  for (std::uint32_t width : {100000u, 930896u}) {
    SCOPED_TRACE(width);
    Bitmap image = Blank(width, 8);
    for (std::uint32_t y = 4; y < 8; ++y) image.bits[std::size_t{y} * image.Stride() + width / 16] = 0xF0;
    ExpectRoundTrip(image, {1, 0, false, false, true}, dir);
  }
}
