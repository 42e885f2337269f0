// The codec against an independent T.82 implementation, Debian's jbigkit
// tools run as separate processes: the files we write decode there to the
// source pixels, and the files its encoder writes decode here to its pixels,
// over the options this library reads; what this library does not read it
// refuses without harm.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "layer_support.h"
#include "test_support.h"
#include "testing/outside_tool.h"
#include "testing/pnm.h"

using namespace jbigtest;

namespace {

const char* const kPeerEncoder = "/usr/bin/pbmtojbg";
const char* const kPeerDecoder = "/usr/bin/jbgtopbm";

void WritePbm(const Bitmap& image, const std::string& path) {
  test_support::WritePnmFile(
      path, test_support::PbmFromRows(image.bits.data(), image.Stride(), static_cast<int>(image.width),
                                      static_cast<int>(image.height)));
}

bool RunTool(const std::string& command) {
  return test_support::RunTool(command + " 2>/dev/null") == 0;
}

class JbigOracle : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(kPeerEncoder) && std::filesystem::exists(kPeerDecoder))
        << "the JBIG oracle needs jbigkit-bin (scripts/install-deps.sh)";
    dir_ = ScratchDir(testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  std::string dir_;
};

struct OurCase {
  const char* what;
  int d;
  std::uint32_t l0;  // 0: the library's default
  std::uint8_t order;
  bool tp, dp, twoLine, index;
};

TEST_F(JbigOracle, OurFilesDecodeInThePeerToTheSource) {
  const Bitmap text = TextPage(640, 480);
  ASSERT_EQ(text.width, 640u) << "ImageMagick could not render the page";
  const Bitmap images[] = {text, Noise(301, 77, 11, 0.1)};
  // The peer decodes layers lowest first, not with SEQ and not with SMID
  // alone, so layered files ask for the orders it reads; a single layer
  // takes the library's defaults.
  const OurCase cases[] = {
      {"defaults, one layer", 0, 0, 0x08, true, false, true, true},
      {"no prediction, three-line template, stripes", 0, 5, 0x00, false, false, false, true},
      {"stripe-major order, no index", 0, 7, 0x04, true, false, true, false},
      {"three layers", 3, 8, 0x03, true, false, true, true},
      {"two layers, every prediction", 2, 4, 0x00, true, true, true, true},
      {"one layer more, no index", 1, 3, 0x03, false, true, false, false},
      {"four layers, planes interleaved", 4, 2, 0x02, true, true, false, true},
  };
  for (const Bitmap& image : images) {
    const std::string source = Path("source.pbm"), coded = Path("ours.jbg"), decoded = Path("peer.pbm");
    WritePbm(image, source);
    for (const OurCase& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(image.width) + " pixels wide");
      JbigOptions o = LayeredOptions(image, c.d, c.index ? 0 : JBIG_NO_INDEX);
      if (c.l0) o.l0 = c.l0;
      o.hitolo = c.order >> 3 & 1;
      o.seq = c.order >> 2 & 1;
      o.ileave = c.order >> 1 & 1;
      o.smid = c.order & 1;
      o.tpbon = o.tpdon = c.tp;
      o.dpon = c.dp;
      o.lrltwo = c.twoLine;
      ASSERT_TRUE(EncodeLayers(image, o, coded.c_str()));
      ASSERT_TRUE(RunTool(std::string(kPeerDecoder) + " '" + coded + "' '" + decoded + "'"));
      EXPECT_EQ(ReadPbm(decoded), image);
    }
  }
}

struct PeerCase {
  const char* options;
  bool read;  // false: the file uses what this library does not read
};

TEST_F(JbigOracle, PeerFilesDecodeHereToTheirPixels) {
  const Bitmap text = TextPage(640, 480);
  ASSERT_EQ(text.width, 640u) << "ImageMagick could not render the page";
  const Bitmap images[] = {text, Noise(301, 77, 12, 0.3)};
  const PeerCase cases[] = {
      {"-q", true},
      {"-q -p 0", true},
      {"-q -p 8 -m 0", true},
      {"-q -p 64", true},
      {"-q -p 72 -s 7", true},
      {"-q -s 3", true},
      {"-q -r", true},  // every stripe ends with SDRST
      {"-d 2 -r -s 3", true},
      {"-d 3 -r -p 92", true},
      {"-q -C 'a comment'", true},
      {"-d 1", true},
      {"-d 3", true},
      {"-d 3 -p 0", true},
      {"-d 2 -p 4", true},
      {"-d 2 -p 16", true},
      {"-d 3 -p 28 -s 3", true},
      {"-d 2 -o 0", true},
      {"-d 2 -o 1", true},
      {"-d 2 -o 2", true},
      {"-d 2 -o 4", true},
      {"-d 2 -o 6", true},
      {"-d 2 -o 8", true},
      {"-d 2 -o 11", true},
      {"-d 2 -o 12 -s 2", true},
      {"-d 2 -m 0", true},
      {"-q -o 5", false},       // SEQ with SMID: no walk finds the stripes
      {"-d 3 -l 1", false},     // the lowest layer left out: DL is not 0
      {"-q -Y 100000", false},  // NEWLEN shortens the image
  };
  for (const Bitmap& image : images) {
    const std::string source = Path("source.pbm"), coded = Path("peer.jbg");
    WritePbm(image, source);
    for (const PeerCase& c : cases) {
      SCOPED_TRACE(std::string("pbmtojbg ") + c.options + ", " + std::to_string(image.width) +
                   " pixels wide");
      ASSERT_TRUE(RunTool(std::string(kPeerEncoder) + " " + c.options + " '" + source + "' '" + coded + "'"));
      const std::vector<Bitmap> layers = DecodeLayers(coded.c_str(), nullptr);
      if (c.read) {
        ASSERT_FALSE(layers.empty());
        EXPECT_EQ(layers.back(), image);
      } else {
        EXPECT_TRUE(layers.empty() || !(layers.back() == image)) << "decoded what it cannot read";
      }
    }
  }
}

TEST_F(JbigOracle, SeveralBitPlanesAreRefused) {
  const std::string grey = Path("grey.pgm"), coded = Path("planes.jbg");
  {
    std::ofstream out(grey, std::ios::binary);
    out << "P5\n16 4\n255\n";
    for (int i = 0; i < 64; ++i) out.put(static_cast<char>(i * 4));
  }
  ASSERT_TRUE(RunTool(std::string(kPeerEncoder) + " '" + grey + "' '" + coded + "'"));
  EXPECT_TRUE(DecodeLayers(coded.c_str(), nullptr).empty());
}

}  // namespace
