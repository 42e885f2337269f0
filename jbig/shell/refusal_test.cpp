// What the library refuses (-1) and how it treats damaged input: headers from
// files, stripe indexes, memory blocks, handles and calling order.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>

#include "context.h"
#include "decoder.h"
#include "handles.h"
#include "test_support.h"

using namespace jbigtest;

namespace {

// A small valid file (three stripes, with or without the trailer).
Bytes ValidFile(std::int16_t flags = 0, const Bitmap& image = Noise(30, 12, 21, 0.3)) {
  JbigOptions o = DefaultOptions(image, static_cast<std::int16_t>(flags | JBIG_MEMORY));
  o.l0 = 4;
  Bytes coded;
  EXPECT_EQ(Encode(image, o, nullptr, &coded), 0);
  return coded;
}

void PutBe32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

bool Opens(const Bytes& coded) {
  const GlobalCopy block(coded);
  JbigOptions o = block.Options();
  const JbigHandle h = jbigDecodeProlog(nullptr, &o);
  const bool opened = h != kJbigInvalidHandle;
  if (opened) {
    EXPECT_EQ(jbigDecodeEpilog(h), 0);
  }
  return opened;
}

}  // namespace

TEST(JbigRefusals, HeadersThatCannotBeDecoded) {
  struct Case {
    const char* name;
    std::function<void(Bytes&)> damage;
  };
  const Case cases[] = {
      {"XD = 0", [](Bytes& b) { PutBe32(b, 4, 0); }},
      {"YD = 0", [](Bytes& b) { PutBe32(b, 8, 0); }},
      {"L0 = 0", [](Bytes& b) { PutBe32(b, 12, 0); }},
      {"D = 32", [](Bytes& b) { b[1] = 32; }},
      {"D = 255", [](Bytes& b) { b[1] = 255; }},
      {"L0 << D overflows", [](Bytes& b) { b[1] = 2, PutBe32(b, 12, 0x40000000); }},
      {"P = 2", [](Bytes& b) { b[2] = 2; }},
      {"P = 0", [](Bytes& b) { b[2] = 0; }},
      {"DL = 1", [](Bytes& b) { b[0] = 1; }},
      {"DPON with DPPRIV", [](Bytes& b) { b[19] |= 0x06; }},
      {"image past the memory cap", [](Bytes& b) { PutBe32(b, 4, 0xFFFFFFF0); }},
      {"tall image past the cap",
       [](Bytes& b) { PutBe32(b, 4, 40000), PutBe32(b, 8, 0x7FFFFFFF), PutBe32(b, 12, 0x7FFFFFFF); }},
      {"more stripes than the data hold", [](Bytes& b) { PutBe32(b, 8, 100000), PutBe32(b, 12, 1); }},
      {"header cut short", [](Bytes& b) { b.resize(19); }},
  };
  ASSERT_TRUE(Opens(ValidFile()));
  for (const Case& c : cases) {
    for (std::int16_t flags : {std::int16_t{0}, std::int16_t{JBIG_NO_INDEX}}) {
      Bytes b = ValidFile(flags);
      c.damage(b);
      EXPECT_FALSE(Opens(b)) << c.name << (flags ? " without trailer" : "");
    }
  }
}

TEST(JbigRefusals, MemoryInputChecks) {
  const Bytes coded = ValidFile();
  const GlobalCopy copy(coded);
  HGLOBAL block = copy.Handle();
  struct Case {
    const char* name;
    std::int16_t flags;
    std::uint32_t bytes;
    HGLOBAL handle;
  };
  const Case cases[] = {
      {"more bytes than the block holds", JBIG_MEMORY, static_cast<std::uint32_t>(coded.size() + 1), block},
      {"memory with an offset", JBIG_MEMORY | JBIG_OFFSET_VALID, static_cast<std::uint32_t>(coded.size()),
       block},
      {"no block", JBIG_MEMORY, 100, nullptr},
      {"both roles in the flag word", JBIG_MEMORY | JBIG_ENCODER, static_cast<std::uint32_t>(coded.size()),
       block},
  };
  for (const Case& c : cases) {
    JbigOptions o{};
    o.flags = c.flags;
    o.codedBytes = c.bytes;
    o.codedHandle = c.handle;
    EXPECT_EQ(jbigDecodeProlog(nullptr, &o), kJbigInvalidHandle) << c.name;
  }
}

TEST(JbigRefusals, FileInputChecks) {
  const std::string dir = ScratchDir("FileInputChecks");
  const std::string file = dir + "/a.jbg";
  WriteFileBytes(file, ValidFile());
  JbigOptions o{};
  EXPECT_EQ(jbigDecodeProlog((dir + "/missing.jbg").c_str(), &o), kJbigInvalidHandle);
  EXPECT_EQ(jbigDecodeProlog(nullptr, &o), kJbigInvalidHandle);
  o.flags = JBIG_OFFSET_VALID;
  o.imageOffset = static_cast<std::uint32_t>(ReadFileBytes(file).size());
  EXPECT_EQ(jbigDecodeProlog(file.c_str(), &o), kJbigInvalidHandle);
  // A name far longer than the 260 bytes of the old record still works.
  const std::string deep = dir + "/" + std::string(200, 'd') + "/" + std::string(200, 'e');
  std::filesystem::create_directories(deep);
  const std::string longName = deep + "/" + std::string(150, 'f') + ".jbg";
  const Bitmap image = Noise(9, 9, 1);
  ASSERT_EQ(Encode(image, DefaultOptions(image), longName.c_str()), 0);
  EXPECT_EQ(Decode(longName.c_str(), nullptr), image);
}

TEST(JbigRefusals, EncoderOptionsThatCannotBeCoded) {
  const std::string dir = ScratchDir("EncoderOptions");
  const Bitmap image = Noise(16, 8, 2);
  struct Case {
    const char* name;
    std::function<void(JbigOptions&)> change;
  };
  const Case cases[] = {
      {"XD = 0", [](JbigOptions& o) { o.xd = 0; }},
      {"YD = 0", [](JbigOptions& o) { o.yd = 0; }},
      {"L0 = 0", [](JbigOptions& o) { o.l0 = 0; }},
      {"D = 40", [](JbigOptions& o) { o.d = 40; }},
      {"huge image", [](JbigOptions& o) { o.xd = 0xFFFFFFFF, o.yd = 0xFFFFFFFF; }},
      // No private deterministic-prediction table is ever written: a file
      // that announced one would read in no decoder.
      {"DPON with DPPRIV", [](JbigOptions& o) { o.dpon = o.dppriv = 1; }},
      {"DPPRIV", [](JbigOptions& o) { o.dppriv = 1; }},
  };
  for (const Case& c : cases) {
    JbigOptions o = DefaultOptions(image);
    c.change(o);
    const std::string file = dir + "/out.jbg";
    EXPECT_EQ(jbigEncodeProlog(file.c_str(), &o), kJbigInvalidHandle) << c.name;
    EXPECT_FALSE(std::filesystem::exists(file)) << c.name;
  }
}

TEST(JbigRefusals, HandlesAndCallingOrder) {
  const Bitmap image = Noise(16, 8, 3);
  JbigOptions o = DefaultOptions(image, JBIG_MEMORY);
  const JbigHandle enc = jbigEncodeProlog(nullptr, &o);
  ASSERT_NE(enc, kJbigInvalidHandle);
  JbigImage rows{image.width, image.height, 2, 1, 0, 0, const_cast<std::uint8_t*>(image.bits.data())};
  JbigImage record{};
  EXPECT_EQ(jbigEncode(enc), -1);  // no rows yet
  EXPECT_EQ(jbigEncodeGetImageAddress(enc, &record), -1);
  JbigImage deep = rows;
  deep.bitsPerPixel = 8;
  EXPECT_EQ(jbigEncodeSetOrgDataFromRect(enc, &deep), -1);
  ASSERT_EQ(jbigEncodeSetOrgDataFromRect(enc, &rows), 0);
  // Decoder exports refuse an encoder handle.
  EXPECT_EQ(jbigDecodeGetMaxLayer(enc), -1);
  EXPECT_EQ(jbigDecodeEpilog(enc), -1);
  // An epilog before every layer was coded fails and ends the handle.
  EXPECT_EQ(jbigEncodeEpilog(enc), -1);
  EXPECT_EQ(jbigEncode(enc), -1);  // stale now

  const GlobalCopy block(ValidFile());
  JbigOptions in = block.Options();
  const JbigHandle dec = jbigDecodeProlog(nullptr, &in);
  ASSERT_NE(dec, kJbigInvalidHandle);
  std::uint32_t w = 0, h = 0;
  EXPECT_EQ(jbigDecodeGetImageAddress(dec, &record), -1);  // nothing decoded yet
  EXPECT_EQ(jbigDecodeGetImageSize(dec, &w, &h, -1), -1);
  EXPECT_EQ(jbigDecodeGetImageSize(dec, &w, &h, 1), -1);
  EXPECT_EQ(jbigDecodeGetImageSize(dec, &w, &h, 0), 0);
  EXPECT_EQ(w, 30u);
  EXPECT_EQ(h, 12u);
  EXPECT_EQ(jbigDecodeGetDecodedBytes(dec), -1);
  EXPECT_EQ(jbigEncode(dec), -1);
  EXPECT_EQ(jbigDecodeEpilog(dec), 0);
  EXPECT_EQ(jbigDecodeEpilog(dec), -1);  // stale

  // Made-up handles.
  int local = 0;
  for (JbigHandle bogus :
       {JbigHandle{0}, kJbigInvalidHandle, reinterpret_cast<JbigHandle>(&local), JbigHandle{12345}}) {
    EXPECT_EQ(jbigDecodeGetMaxLayer(bogus), -1);
    EXPECT_EQ(jbigEncode(bogus), -1);
    EXPECT_EQ(jbigEncodeEpilog(bogus), -1);
    EXPECT_EQ(jbigDecodeGetImageAddress(bogus, &record), -1);
  }
}

TEST(JbigDamage, StripeIndexEntriesThatCannotBeTrusted) {
  const Bitmap image = Noise(30, 12, 21, 0.3);
  const Bytes good = ValidFile(0, image);
  const std::size_t entries = good.size() - 3 * 8;
  struct Case {
    const char* name;
    std::uint32_t offset;
    std::uint32_t length;
  };
  const Case cases[] = {
      {"length -1", 0, 0xFFFFFFFF},
      {"runs past the file", 0, 0x7FFFFFF0},
      {"offset past the file", 0x7FFFFFF0, 10},
  };
  for (const Case& c : cases) {
    Bytes b = good;
    const std::uint32_t offset = c.offset ? c.offset
                                          : (std::uint32_t{b[entries + 16]} << 24 | b[entries + 17] << 16 |
                                             b[entries + 18] << 8 | b[entries + 19]);
    PutBe32(b, entries + 16, offset);  // stripe 2, lines 8-11
    PutBe32(b, entries + 20, c.length);
    const auto decoded = Decode(nullptr, &b);
    ASSERT_TRUE(decoded.has_value()) << c.name;
    // The stripes before the damaged one are intact.
    EXPECT_TRUE(
        std::equal(image.bits.begin(), image.bits.begin() + 8 * image.Stride(), decoded->bits.begin()))
        << c.name;
  }
}

TEST(JbigDamage, ScannedStripesThatCannotBeDelimited) {
  const std::string dir = ScratchDir("ScannedDamage");
  const Bitmap image = Noise(30, 12, 21, 0.3);
  const Bytes bare = ValidFile(JBIG_NO_INDEX, image);
  struct Case {
    const char* name;
    Bytes segment;
    bool decodes;
  };
  const Case cases[] = {
      {"abort", {0xFF, 0x04}, true},
      {"comment longer than the file", {0xFF, 0x07, 0xFF, 0xFF, 0xFF, 0xFF}, true},
      {"atmove after data", {0xFF, 0x06, 0, 0, 0, 0, 3, 0}, true},
  };
  for (const Case& c : cases) {
    Bytes b = bare;
    b.insert(b.begin() + 22, c.segment.begin(), c.segment.end());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Decode(nullptr, &b).has_value(), c.decodes) << c.name;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20)) << c.name;
    // A rebuilt index with a damaged entry is never written into a trailer.
    const std::string src = dir + "/damaged.jbg", dst = dir + "/added.jbg";
    WriteFileBytes(src, b);
    EXPECT_EQ(jbigAddPatInfo(dst.c_str(), src.c_str()), -1) << c.name;
    EXPECT_FALSE(std::filesystem::exists(dst)) << c.name;
    EXPECT_EQ(jbigAddPatInfo(src.c_str(), src.c_str()), -1) << c.name;
    EXPECT_EQ(ReadFileBytes(src), b) << c.name;
  }
}

TEST(JbigDamage, AdaptivePixelMovesAndNewLengthsFailTheLayer) {
  const Bitmap image = Noise(30, 12, 21, 0.3);
  for (const Bytes& segment : {Bytes{0xFF, 0x06, 0, 0, 0, 0, 4, 0}, Bytes{0xFF, 0x05, 0, 0, 0, 5}}) {
    // Put the marker at the start of stripe 0 and keep the trailer true.
    Bytes b = ValidFile(0, image);
    const std::size_t entries = b.size() - 3 * 8;
    for (int s = 0; s < 3; ++s) {
      const std::size_t at = entries + 8 * s + (s == 0 ? 4 : 0);
      const std::uint32_t v = std::uint32_t{b[at]} << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3];
      PutBe32(b, at, v + static_cast<std::uint32_t>(segment.size()));
    }
    b.insert(b.begin() + 20, segment.begin(), segment.end());
    const GlobalCopy block(b);
    JbigOptions o = block.Options();
    const JbigHandle h = jbigDecodeProlog(nullptr, &o);
    ASSERT_NE(h, kJbigInvalidHandle);
    EXPECT_FALSE(o.flags & JBIG_INDEX_ABSENT);
    EXPECT_EQ(jbigDecodeNextLayer(jbigCheckHandle(h, JBIG_DECODER)), -1);
    JbigImage record{};
    EXPECT_EQ(jbigDecodeGetImageAddress(h, &record), -1);
    EXPECT_EQ(jbigDecodeEpilog(h), 0);
  }
}

TEST(JbigExports, ExactlyThePublicFunctionsAreExported) {
  const std::string lib = std::string(SCANDESK_BINARY_DIR) + "/lib/scandesk/libjbigcodec.so";
  FILE* nm = popen(("nm -D --defined-only '" + lib + "'").c_str(), "r");
  ASSERT_NE(nm, nullptr);
  std::set<std::string> names;
  char line[512];
  while (std::fgets(line, sizeof line, nm)) {
    std::string name = line;
    name = name.substr(name.find_last_of(' ') + 1);
    name.erase(name.find_last_not_of('\n') + 1);
    names.insert(name);
  }
  EXPECT_EQ(pclose(nm), 0);
  const std::set<std::string> expected = {"jbigAddPatInfo",
                                          "jbigDelPatInfo",
                                          "jbigEncodeCreatDefaultOptions",
                                          "jbigEncodeProlog",
                                          "jbigEncodeSetOrgDataFromRect",
                                          "jbigEncode",
                                          "jbigEncodeGetImageAddress",
                                          "jbigEncodeEpilog",
                                          "jbigDecodeProlog",
                                          "jbigDecodeGetMaxLayer",
                                          "jbigDecodeGetImageSize",
                                          "jbigDecodeGetImageAddress",
                                          "jbigDecodeGetDecodedBytes",
                                          "jbigDecodeEpilog",
                                          "jbigEncodeSetOrgDataFromWinBitmap",
                                          "jbigEncodeSetOrgDataFromWinDIB",
                                          "jbigDecodeToWinBitmap",
                                          "jbigDecodeToWinDIB",
                                          "jbigDecodeToWinDIBits",
                                          "jbig_create_compress",
                                          "jbig_stdio_dest",
                                          "jbig_start_compress",
                                          "jbig_write_scanlines",
                                          "jbig_finish_compress"};
  EXPECT_EQ(names, expected);
}
