// The arithmetic coder on its own: output rules (byte stuffing, the dropped
// first byte, trailing zeros left out, the end marker), round trips of random
// decisions, and how the decoder reads the markers inside coded data.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "arith_decoder.h"
#include "arith_encoder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class VectorSink final : public JbigByteSink {
 public:
  bool Write(const std::uint8_t* bytes, std::size_t n) override {
    data.insert(data.end(), bytes, bytes + n);
    return true;
  }
  Bytes data;
};

class VectorSource final : public JbigByteSource {
 public:
  explicit VectorSource(Bytes bytes) : data_(std::move(bytes)) {}
  std::int64_t Read(std::uint8_t* buffer, std::size_t n) override {
    const std::size_t count = std::min(n, data_.size() - pos_);
    std::copy_n(data_.begin() + static_cast<std::ptrdiff_t>(pos_), count, buffer);
    pos_ += count;
    return static_cast<std::int64_t>(count);
  }
  bool SeekTo(std::uint64_t position) override {
    if (position > data_.size()) return false;
    pos_ = position;
    return true;
  }
  std::uint64_t Position() const override { return pos_; }

 private:
  Bytes data_;
  std::size_t pos_ = 0;
};

struct Decision {
  unsigned cx;
  unsigned pixel;
};

// ENCODE as T.82 draws it: a context's state and more probable symbol in
// two bytes, the interval from the table, SWTCH tested, and RENORME one shift
// at a time with a BYTEOUT after every eighth.
void PlainEncode(JbigArithEncoder& enc, JbigCoderRegs& r, JbigCxEntry* mem, unsigned cx, unsigned pixel) {
  JbigCxEntry& e = mem[cx];
  const JbigProbState& s = jbigProbTable[e.st];
  std::uint32_t t = r.a - s.lsz;
  if (pixel == e.mps) {
    if (t >= 0x8000) {
      r.a = t;
      return;
    }
    if (t < s.lsz) {
      r.c += t;
      t = s.lsz;
    }
    e.st = s.nmps;
  } else {
    if (t >= s.lsz) {
      r.c += t;
      t = s.lsz;
    }
    if (s.swtch) e.mps = static_cast<std::uint8_t>(pixel);
    e.st = s.nlps;
  }
  r.a = t;
  do {
    r.a <<= 1;
    r.c <<= 1;
    if (--r.ct == 0) {
      jbigStoreRegs(enc, r);
      jbigArithByteOut(enc);
      r = jbigLoadRegs(enc);
    }
  } while (r.a < 0x8000);
}

// Codes the decisions as one stripe; the stripe data entity. plain: with
// PlainEncode rather than the encoder's own word contexts.
Bytes Encode(const std::vector<Decision>& decisions, bool plain = false) {
  auto enc = std::make_unique<JbigArithEncoder>();
  VectorSink sink;
  enc->out.sink = &sink;
  jbigArithEncodeStart(*enc, true);
  std::vector<JbigCxEntry> plainContexts(kJbigContexts);  // state 0, MPS 0
  JbigCoderRegs r = jbigLoadRegs(*enc);
  for (const Decision& d : decisions) {
    if (plain)
      PlainEncode(*enc, r, plainContexts.data(), d.cx, d.pixel);
    else
      jbigArithEncodeWord(*enc, r, enc->mem, d.cx, d.pixel);
  }
  jbigStoreRegs(*enc, r);
  EXPECT_EQ(jbigArithEncodeFlush(*enc), 0);
  EXPECT_EQ(jbigFlushOutput(enc->out), 0);
  return sink.data;
}

struct Decoded {
  std::vector<unsigned> pixels;
  bool failed;
};

Decoded Decode(const Bytes& entity, const std::vector<Decision>& decisions) {
  auto dec = std::make_unique<JbigArithDecoder>();
  VectorSource source(entity);
  dec->source = &source;
  jbigSdeBegin(*dec, entity.size());
  jbigArithDecodeStart(*dec, true);
  Decoded out{{}, false};
  for (const Decision& d : decisions) out.pixels.push_back(jbigArithDecode(*dec, d.cx));
  out.failed = dec->failed;
  return out;
}

std::vector<unsigned> PixelsOf(const std::vector<Decision>& decisions) {
  std::vector<unsigned> p;
  for (const Decision& d : decisions) p.push_back(d.pixel);
  return p;
}

// Skewed random decisions over a few contexts, like the pixels of a page.
std::vector<Decision> RandomDecisions(unsigned seed, std::size_t n, double blackShare, unsigned contexts) {
  std::mt19937 rng(seed);
  std::bernoulli_distribution black(blackShare);
  std::uniform_int_distribution<unsigned> cx(0, contexts - 1);
  std::vector<Decision> d(n);
  for (auto& x : d) x = {cx(rng), black(rng) ? 1u : 0u};
  return d;
}

}  // namespace

TEST(ArithEncoder, EmptyStripeIsOnlyTheEndMarker) {
  EXPECT_EQ(Encode({}), (Bytes{0xFF, 0x02}));
}

namespace {

// The end marker closes the entity, every 0xFF inside the coded data is
// followed by a stuffed 0x00, and the last coded byte is never a zero
// (unless it is a stuffed one).
void ExpectEndRules(const Bytes& out) {
  ASSERT_GE(out.size(), 3u);
  ASSERT_EQ(out[out.size() - 2], 0xFF);
  ASSERT_EQ(out.back(), 0x02);
  for (std::size_t i = 0; i + 2 < out.size(); ++i) {
    if (out[i] == 0xFF) {
      ASSERT_EQ(out[i + 1], 0x00) << "at " << i;
      ++i;
    }
  }
  const std::size_t last = out.size() - 3;
  EXPECT_TRUE(out[last] != 0 || (last > 0 && out[last - 1] == 0xFF));
}

}  // namespace

TEST(ArithEncoder, OutputFollowsTheStuffingAndEndRules) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    ExpectEndRules(Encode(RandomDecisions(seed, 20000, 0.3 + seed * 0.02, 4)));
  }
  // A stripe that ends in a long run of the more probable symbol, as one
  // ending in white lines does, leaves its last bytes zero: they are dropped,
  // however many of them there are.
  for (std::size_t run : {300u, 3000u, 30000u, 300000u}) {
    SCOPED_TRACE(run);
    auto decisions = RandomDecisions(run, 5000, 0.3, 4);
    decisions.insert(decisions.end(), run, {0, 0});
    const Bytes out = Encode(decisions);
    ExpectEndRules(out);
    EXPECT_EQ(Decode(out, decisions).pixels, PixelsOf(decisions));
  }
}

namespace {

// Long MPS runs followed by a burst of LPS drive the states to both ends of
// the table and produce carries into stacked 0xFF bytes.
std::vector<Decision> LongRuns() {
  std::vector<Decision> d;
  for (int round = 0; round < 50; ++round) {
    d.insert(d.end(), 3000, {7, 1});
    d.insert(d.end(), 40, {7, 0});
    d.insert(d.end(), 500, {9, static_cast<unsigned>(round & 1)});
  }
  return d;
}

}  // namespace

TEST(ArithEncoder, WordContextsCodeTheSameBytes) {
  // Rare symbols in well-learnt contexts renormalise by up to 15 bits at
  // once, across one or two output bytes.
  const std::vector<Decision> cases[] = {
      RandomDecisions(1, 200000, 0.0005, 2), RandomDecisions(2, 100000, 0.01, 8),
      RandomDecisions(3, 50000, 0.3, 1024),  RandomDecisions(4, 20000, 0.5, 1),
      RandomDecisions(5, 100000, 0.97, 16),  LongRuns()};
  for (const auto& decisions : cases) EXPECT_EQ(Encode(decisions), Encode(decisions, true));
}

TEST(ArithCoder, RandomDecisionsRoundTrip) {
  struct Case {
    double blackShare;
    unsigned contexts;
    std::size_t n;
  };
  const Case cases[] = {
      {0.5, 1, 10000}, {0.02, 16, 50000}, {0.98, 4096, 50000}, {0.3, 1024, 100000}, {0.0, 1, 1}};
  unsigned seed = 100;
  for (const Case& c : cases) {
    const auto decisions = RandomDecisions(++seed, c.n, c.blackShare, c.contexts);
    const Bytes entity = Encode(decisions);
    const Decoded got = Decode(entity, decisions);
    EXPECT_FALSE(got.failed);
    EXPECT_EQ(got.pixels, PixelsOf(decisions)) << "black share " << c.blackShare;
  }
}

TEST(ArithCoder, LongRunsOfOneSymbolRoundTrip) {
  const auto d = LongRuns();
  EXPECT_EQ(Decode(Encode(d), d).pixels, PixelsOf(d));
}

namespace {

// The coded data of an entity (without its end marker) and the position
// after the n-th coded byte, on a byte boundary that is not inside a stuffed pair.
std::size_t BoundaryAfter(const Bytes& entity, std::size_t n) {
  std::size_t i = 0;
  for (std::size_t seen = 0; seen < n && i + 2 < entity.size(); ++seen) i += entity[i] == 0xFF ? 2 : 1;
  return i;
}

Bytes Insert(Bytes entity, std::size_t at, const Bytes& segment) {
  entity.insert(entity.begin() + static_cast<std::ptrdiff_t>(at), segment.begin(), segment.end());
  return entity;
}

}  // namespace

TEST(ArithDecoder, MarkersInsideCodedData) {
  const auto decisions = RandomDecisions(7, 4000, 0.4, 8);
  const Bytes entity = Encode(decisions);
  ASSERT_GT(entity.size(), 40u);
  const std::size_t mid = BoundaryAfter(entity, 10);
  const auto expected = PixelsOf(decisions);

  struct Case {
    const char* name;
    Bytes segment;
    bool samePixels;
    bool failed;
  };
  const Case cases[] = {
      {"empty comment", {0xFF, 0x07, 0, 0, 0, 0}, true, false},
      {"comment", {0xFF, 0x07, 0, 0, 0, 3, 0xFF, 0x02, 0x11}, true, false},
      {"atmove to the default place", {0xFF, 0x06, 0, 0, 0, 0, 0, 0}, true, false},
      {"atmove that moves the pixel", {0xFF, 0x06, 0, 0, 0, 0, 5, 0}, false, true},
      {"newlen", {0xFF, 0x05, 0, 0, 0, 9}, false, true},
      {"abort", {0xFF, 0x04}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Decoded got = Decode(Insert(entity, mid, c.segment), decisions);
    EXPECT_EQ(got.failed, c.failed);
    if (c.samePixels) {
      EXPECT_EQ(got.pixels, expected);
    }
  }
}

TEST(ArithDecoder, CommentLongerThanTheEntityEndsItsData) {
  const auto decisions = RandomDecisions(8, 2000, 0.4, 8);
  Bytes entity = Insert(Encode(decisions), 0, {0xFF, 0x07, 0xFF, 0xFF, 0xFF, 0xF0});
  const Decoded got = Decode(entity, decisions);
  EXPECT_FALSE(got.failed);
  EXPECT_EQ(got.pixels.size(), decisions.size());
}

TEST(ArithDecoder, CutOrMissingDataDecodeAsZeros) {
  const auto decisions = RandomDecisions(9, 3000, 0.5, 2);
  const Bytes entity = Encode(decisions);
  for (std::size_t keep : {std::size_t{0}, std::size_t{1}, entity.size() / 2}) {
    const Bytes cut(entity.begin(), entity.begin() + static_cast<std::ptrdiff_t>(keep));
    const Decoded got = Decode(cut, decisions);
    EXPECT_FALSE(got.failed);
    EXPECT_EQ(got.pixels.size(), decisions.size());
  }
}

namespace {

// The decoder as T.82 draws it: a 32-bit code register, one bit per shift
// and a byte read whenever the bit count runs out. It reads the entity
// through the same marker handling, so the two must agree on every pixel
// and on when a refused marker is met.
struct PlainDecoder {
  JbigArithDecoder io;
  JbigCxEntry mem[kJbigContexts] = {};
  std::uint32_t c = 0, a = 0, ct = 0;

  PlainDecoder(JbigByteSource* source, std::uint64_t length) {
    io.source = source;
    jbigSdeBegin(io, length);
    const std::uint32_t b1 = jbigReadPscdByte(io), b2 = jbigReadPscdByte(io), b3 = jbigReadPscdByte(io);
    c = (b1 << 24) | (b2 << 16) | (b3 << 8);
    a = 0x10000;
    ct = 8;
  }
  unsigned Decode(unsigned cx) {
    JbigCxEntry& e = mem[cx];
    const JbigProbState& s = jbigProbTable[e.st];
    const std::uint32_t t = a - s.lsz;
    const bool lower = (c >> 16) < t;
    if (lower && t >= 0x8000) {
      a = t;
      return e.mps;
    }
    if (!lower) c -= t << 16;
    const bool lps = lower == (t < s.lsz);
    const unsigned pixel = lps ? 1u - e.mps : e.mps;
    a = lower ? t : s.lsz;
    if (lps && s.swtch) e.mps = static_cast<std::uint8_t>(pixel);
    e.st = lps ? s.nlps : s.nmps;
    do {
      if (ct == 0) {
        c |= jbigReadPscdByte(io) << 8;
        ct = 8;
      }
      a <<= 1;
      c <<= 1;
      --ct;
    } while (a < 0x8000);
    if (ct == 0) {
      c |= jbigReadPscdByte(io) << 8;
      ct = 8;
    }
    return pixel;
  }
};

// Coded bytes with what a decoder's reading may meet at any point: 0xFF
// with and without stuffing, the markers it passes over and those that end
// or refuse the data, and an end of data in the middle.
Bytes RoughEntity(std::mt19937& rng, std::size_t n) {
  static const Bytes kSegments[] = {
      {0xFF, 0x00},
      {0xFF, 0x00, 0xFF, 0x00},
      {0xFF, 0x07, 0, 0, 0, 2, 0xFF, 0xFF},
      {0xFF, 0x06, 0, 0, 0, 1, 0, 0},
      {0xFF, 0x06, 0, 0, 0, 1, 3, 0},
      {0xFF, 0x05, 0, 0, 1, 0},
      {0xFF, 0x02},
      {0xFF, 0x03},
      {0xFF, 0x04},
      {0xFF, 0x09},
  };
  std::uniform_int_distribution<int> byte(0, 255), pick(0, 9), segment(0, 199);
  Bytes out;
  while (out.size() < n) {
    const int s = segment(rng);
    if (s < 10) {
      const Bytes& seg = kSegments[s < 2 ? s : pick(rng)];
      out.insert(out.end(), seg.begin(), seg.end());
    } else {
      out.push_back(s < 14 ? 0xFF : static_cast<std::uint8_t>(byte(rng)));
    }
  }
  return out;
}

}  // namespace

TEST(ArithDecoder, AgreesWithThePlainDecoderOnAnyBytes) {
  std::mt19937 rng(21);
  for (int round = 0; round < 300; ++round) {
    // Long enough for several of the source's 4096-byte reads, or short.
    const std::size_t size = round % 3 == 0 ? 9000 + rng() % 4000 : 1 + rng() % 64;
    Bytes entity = RoughEntity(rng, size);
    // The entity may be cut anywhere, inside a marker too.
    const std::size_t length = round % 4 == 0 ? rng() % (entity.size() + 1) : entity.size();
    VectorSource plainSource(entity), ourSource(entity);
    PlainDecoder plain(&plainSource, length);
    auto ours = std::make_unique<JbigArithDecoder>();
    ours->source = &ourSource;
    jbigSdeBegin(*ours, length);
    jbigArithDecodeStart(*ours, true);
    // Few contexts, so that the states move and both symbols come up.
    const unsigned contexts = 1u << (round % 5);
    JbigDecoderRegs r = jbigLoadRegs(*ours);
    std::int16_t spare = 0;
    for (int i = 0; i < 40000; ++i) {
      const unsigned cx = rng() % contexts;
      const unsigned expected = plain.Decode(cx);
      // Every way into the decoder: the plain one and the one that reads
      // both neighbouring contexts ahead, topped up now and then, both with
      // the registers in locals; and, in stretches, the one that keeps only
      // `spare` in a local.
      const bool spareOnly = (i / 64) % 3 == 2;
      if (spareOnly && i % 64 == 0) {
        jbigStoreRegs(*ours, r);
        spare = jbigArithDecodeBeginSpare(*ours);
      }
      unsigned got;
      if (spareOnly) {
        got = jbigArithDecodeSpare(*ours, spare, cx) >> 31;
        if (i % 64 == 63) {
          jbigArithDecodeEndSpare(*ours, spare);
          r = jbigLoadRegs(*ours);
        }
      } else if (i % 3 == 0) {
        got = jbigArithDecodeAfter(*ours, r, cx & ~1u, cx & 1);
        if (i % 7 == 0) jbigArithDecodeTopUp(*ours, r);
      } else {
        got = jbigArithDecodeWith(*ours, r, cx);
      }
      ASSERT_EQ(got, expected) << "round " << round << ", decision " << i;
      ASSERT_EQ(ours->failed, plain.io.failed) << "round " << round << ", decision " << i;
    }
    EXPECT_EQ(ours->sdrst, plain.io.sdrst) << "round " << round;
  }
}
