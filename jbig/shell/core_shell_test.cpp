// The handle API is a shell around the codec core: through it and through
// the core alone, an image codes to the same bytes and decodes to the same
// layers.
#include <gtest/gtest.h>

#include "core_coding.h"
#include "layer_support.h"

namespace {

using namespace jbigtest;

TEST(CoreAndShell, CodeToTheSameBytesAndLayers) {
  const Bitmap page = Noise(301, 203, 7, 0.08);
  for (int d : {0, 2}) {
    for (bool tp : {false, true}) {
      JbigOptions o = LayeredOptions(page, d, JBIG_MEMORY);
      o.tpbon = o.tpdon = tp;
      const auto shell = EncodeLayers(page, o);
      const auto core = CoreEncode(page, o);
      ASSERT_TRUE(shell && core) << "d " << d << " tp " << tp;
      EXPECT_EQ(shell->coded, *core) << "d " << d << " tp " << tp;
      const std::vector<Bitmap> layers = CoreDecodeLayers(*core);
      ASSERT_EQ(layers.size(), std::size_t(d) + 1);
      EXPECT_EQ(layers, DecodeLayers(nullptr, &shell->coded));
      EXPECT_EQ(layers.back(), page);
    }
  }
}

}  // namespace
