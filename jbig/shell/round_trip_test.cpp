// Single-layer images through the encoder and decoder, file and memory.
#include <gtest/gtest.h>

#include <cstring>

#include "context.h"
#include "decoder.h"
#include "handles.h"
#include "test_support.h"

using namespace jbigtest;

namespace {

struct Variant {
  bool tp;
  bool twoLine;
  std::uint32_t l0;  // 0: the default (one stripe)
  bool memory;
};

// Encodes and decodes one image; the decoded image (empty on a failure).
Bitmap RoundTrip(const Bitmap& image, const Variant& v, const std::string& dir) {
  JbigOptions o = DefaultOptions(image, v.memory ? JBIG_MEMORY : 0);
  o.tpbon = v.tp;
  o.lrltwo = v.twoLine;
  if (v.l0) o.l0 = v.l0;
  const std::string file = dir + "/rt.jbg";
  if (v.memory) {
    Bytes coded;
    if (Encode(image, o, nullptr, &coded) != 0) return {};
    return Decode(nullptr, &coded).value_or(Bitmap{});
  }
  if (Encode(image, o, file.c_str()) != 0) return {};
  return Decode(file.c_str(), nullptr).value_or(Bitmap{});
}

}  // namespace

TEST(JbigRoundTrip, NarrowAndOddImages) {
  const std::string dir = ScratchDir("NarrowAndOdd");
  const std::uint32_t heights[] = {1, 3, 7, 13, 29};
  for (std::uint32_t w = 1; w <= 70; ++w) {
    const std::uint32_t h = heights[w % 5];
    const Variant v{w % 2 == 0, (w / 2) % 2 == 0, (w % 4 == 0) ? 0u : w % 4, w % 3 == 0};
    const Bitmap images[] = {Noise(w, h, w), Noise(w, h, w + 100, 0.05), Black(w, h), Blank(w, h)};
    for (const Bitmap& image : images) {
      ASSERT_EQ(RoundTrip(image, v, dir), image) << "width " << w << " height " << h << " tp " << v.tp
                                                 << " two-line " << v.twoLine << " l0 " << v.l0;
    }
  }
}

TEST(JbigRoundTrip, EveryTemplateAndPredictionOnTextAndNoise) {
  const std::string dir = ScratchDir("Templates");
  const Bitmap text = TextPage(640, 480);
  ASSERT_EQ(text.width, 640u) << "ImageMagick could not render the page";
  const Bitmap noise = Noise(301, 77, 11, 0.1);
  for (bool tp : {false, true})
    for (bool two : {false, true})
      for (std::uint32_t l0 : {0u, 1u, 37u}) {
        SCOPED_TRACE(testing::Message() << "tp " << tp << " two-line " << two << " l0 " << l0);
        EXPECT_EQ(RoundTrip(text, {tp, two, l0, l0 == 37}, dir), text);
        EXPECT_EQ(RoundTrip(noise, {tp, two, l0, l0 == 1}, dir), noise);
      }
}

TEST(JbigRoundTrip, FullTextPage) {
  const std::string dir = ScratchDir("FullTextPage");
  const Bitmap page = TextPage();
  ASSERT_EQ(page.width, 1728u) << "ImageMagick could not render the page";
  EXPECT_EQ(RoundTrip(page, {true, true, 0, false}, dir), page);
  EXPECT_EQ(RoundTrip(page, {true, true, 128, true}, dir), page);
  EXPECT_EQ(RoundTrip(page, {false, false, 100, false}, dir), page);
}

TEST(JbigRoundTrip, MemoryOutputEqualsTheFile) {
  const std::string dir = ScratchDir("MemoryEqualsFile");
  const Bitmap image = Noise(1000, 200, 12, 0.4);  // several 4096-byte buffers of output
  JbigOptions o = DefaultOptions(image);
  o.l0 = 10;
  const std::string file = dir + "/a.jbg";
  ASSERT_EQ(Encode(image, o, file.c_str()), 0);
  Bytes memory;
  o.flags = JBIG_MEMORY;
  ASSERT_EQ(Encode(image, o, nullptr, &memory), 0);
  EXPECT_GT(memory.size(), 3u * 4096);
  EXPECT_EQ(memory, ReadFileBytes(file));
}

TEST(JbigRoundTrip, TypicalPredictionCodesBlankLinesAsOneDecision) {
  // A blank page codes one decision per line: its data shrink to a few bytes.
  Bytes coded;
  const Bitmap blank = Blank(1728, 2376);
  ASSERT_EQ(Encode(blank, DefaultOptions(blank, JBIG_MEMORY | JBIG_NO_INDEX), nullptr, &coded), 0);
  EXPECT_LT(coded.size(), 20u + 40);
  EXPECT_EQ(Decode(nullptr, &coded), blank);
}

TEST(JbigRoundTrip, RowsGivenInSeveralCallsAndPastTheEnd) {
  const Bitmap image = Noise(45, 20, 13, 0.3);
  JbigOptions o = DefaultOptions(image, JBIG_MEMORY);
  const JbigHandle h = jbigEncodeProlog(nullptr, &o);
  ASSERT_NE(h, kJbigInvalidHandle);
  // Rows 0-6, then 7-19 from a source 30 rows high with garbage past the width
  // (its last byte has every bit set).
  Bitmap wide = Blank(48, 30);
  for (std::uint32_t y = 0; y < 20; ++y) std::copy_n(image.Row(y), image.Stride(), &wide.bits[y * 6]);
  for (std::uint32_t y = 0; y < 30; ++y) wide.bits[y * 6 + 5] |= 0x07;
  JbigImage part{45, 7, 6, 1, 0, 0, wide.bits.data()};
  ASSERT_EQ(jbigEncodeSetOrgDataFromRect(h, &part), 0);
  JbigImage rest{48, 23, 6, 1, 0, 0, wide.bits.data() + 7 * 6};
  ASSERT_EQ(jbigEncodeSetOrgDataFromRect(h, &rest), 0);
  ASSERT_EQ(jbigEncode(h), 0);
  EXPECT_EQ(jbigEncode(h), -1);  // the (D + 2)-th call
  ASSERT_EQ(jbigEncodeEpilog(h), 0);
  Bytes coded(o.codedData, o.codedData + o.codedBytes);
  HeapFree(GetProcessHeap(), 0, o.codedData);
  EXPECT_EQ(Decode(nullptr, &coded), image);
}

TEST(JbigRoundTrip, TwoEncodersAndTwoDecodersAtOnce) {
  const Bitmap a = Noise(77, 40, 14, 0.2), b = TextPage(200, 60);
  JbigOptions oa = DefaultOptions(a, JBIG_MEMORY), ob = DefaultOptions(b, JBIG_MEMORY);
  oa.l0 = ob.l0 = 8;
  Bytes aAlone, bAlone;
  ASSERT_EQ(Encode(a, oa, nullptr, &aAlone), 0);
  ASSERT_EQ(Encode(b, ob, nullptr, &bAlone), 0);

  const JbigHandle ha = jbigEncodeProlog(nullptr, &oa), hb = jbigEncodeProlog(nullptr, &ob);
  ASSERT_NE(ha, kJbigInvalidHandle);
  ASSERT_NE(hb, kJbigInvalidHandle);
  JbigImage ia{a.width, a.height, static_cast<std::int32_t>(a.Stride()),   1,
               0,       0,        const_cast<std::uint8_t*>(a.bits.data())};
  JbigImage ib{b.width, b.height, static_cast<std::int32_t>(b.Stride()),   1,
               0,       0,        const_cast<std::uint8_t*>(b.bits.data())};
  ASSERT_EQ(jbigEncodeSetOrgDataFromRect(ha, &ia), 0);
  ASSERT_EQ(jbigEncodeSetOrgDataFromRect(hb, &ib), 0);
  ASSERT_EQ(jbigEncode(ha), 0);
  ASSERT_EQ(jbigEncode(hb), 0);
  ASSERT_EQ(jbigEncodeEpilog(hb), 0);
  ASSERT_EQ(jbigEncodeEpilog(ha), 0);
  EXPECT_EQ(Bytes(oa.codedData, oa.codedData + oa.codedBytes), aAlone);
  EXPECT_EQ(Bytes(ob.codedData, ob.codedData + ob.codedBytes), bAlone);
  HeapFree(GetProcessHeap(), 0, oa.codedData);
  HeapFree(GetProcessHeap(), 0, ob.codedData);

  // Two decoders alive at once, stepped in turn.
  const std::string dir = ScratchDir("TwoDecoders");
  WriteFileBytes(dir + "/a.jbg", aAlone);
  WriteFileBytes(dir + "/b.jbg", bAlone);
  JbigOptions da{}, db{};
  const JbigHandle hda = jbigDecodeProlog((dir + "/a.jbg").c_str(), &da);
  const JbigHandle hdb = jbigDecodeProlog((dir + "/b.jbg").c_str(), &db);
  ASSERT_GE(jbigDecodeNextLayer(jbigCheckHandle(hdb, JBIG_DECODER)), 0);
  ASSERT_GE(jbigDecodeNextLayer(jbigCheckHandle(hda, JBIG_DECODER)), 0);
  for (auto [h, expected] : {std::pair{hda, &a}, std::pair{hdb, &b}}) {
    JbigImage out{};
    ASSERT_NE(jbigDecodeGetImageAddress(h, &out), -1);
    for (std::uint32_t y = 0; y < expected->height; ++y)
      ASSERT_EQ(std::memcmp(out.topRow + y * out.stride, expected->Row(y), expected->Stride()), 0)
          << "row " << y;
    EXPECT_EQ(jbigDecodeEpilog(h), 0);
  }
}
