// The adaptive binary arithmetic encoder of T.82: turns the decisions of one
// stripe into protected stripe coded data (0xFF always followed by 0x00,
// trailing zero bytes dropped) ended by ESC SDNORM. The functions follow the
// standard's flowcharts and carry their names in the comments: INITENC,
// ENCODE (CODEMPS, CODELPS), RENORME, BYTEOUT, FLUSH (CLEARBITS,
// FINALWRITES).
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>

#include "byte_io.h"
#include "prob_table.h"

inline constexpr std::size_t kJbigIoBufferSize = 4096;

// Buffered output of coded bytes, written to the sink 4096 bytes at a time.
struct JbigOutputBuffer {
  std::uint8_t data[kJbigIoBufferSize];
  std::uint32_t fill = 0;
  std::uint64_t written = 0;  // bytes already handed to the sink (plus the start offset)
  JbigByteSink* sink = nullptr;
  int error = 0;  // 2 once a write came out short
};

struct JbigArithEncoder {
  // The contexts of bit plane 0 (every layer of a one-plane image), one word
  // each as the decoder keeps them: a decision reads its interval and symbol
  // in one load, and after a renormalisation its next state from its row of
  // the transitions, with no test of SWTCH. First, so that a context's
  // address is the encoder's plus its number alone. After the 4096, the two
  // contexts no decision changes (kJbigUnchangingContext).
  JbigDecoderEntry words[kJbigContexts + 2];
  // The context memories of bit planes 1 to 7; plane 0's is `words`.
  JbigDecoderMemory planes[7];
  JbigDecoderEntry* mem = words;  // the memory being coded with
  // The code register, wider than the 28 bits of the flowcharts: the bytes
  // that BYTEOUT would have taken stay in it above the others for a while,
  // to go out a few at a time (see jbigArithRenormFrom).
  std::uint64_t c = 0;
  std::uint32_t a = 0;
  std::uint32_t sc = 0;      // stacked 0xFF bytes
  std::uint32_t buffer = 0;  // byte held back for a possible carry
  // Shifts left before the next BYTEOUT of the flowcharts; zero or below
  // when bytes are due, one more for every 8 below zero.
  std::int32_t ct = 0;
  std::uint32_t zeros = 0;  // deferred 0x00 bytes
  bool first = false;       // the first byte of a stripe is never output
  JbigOutputBuffer out;
};

// Two contexts of JbigArithEncoder::words past the others, for pixel 0 and
// pixel 1, with an LPS interval of 0 and that pixel as the more probable
// symbol: a pixel coded in the one of its value leaves the coder as it was,
// for the interval is never below 0x8000 between decisions. A line coder
// that passes over some pixels can code them there instead of testing each.
inline constexpr unsigned kJbigUnchangingContext = kJbigContexts;

// Puts the word contexts in state 0 with MPS 0, and sets the unchanging two.
inline void jbigArithClearWords(JbigArithEncoder& enc) {
  std::fill(enc.words, enc.words + kJbigContexts, kJbigDecoderEntryCleared);
  enc.words[kJbigUnchangingContext] = 0;
  enc.words[kJbigUnchangingContext + 1] = 0x80000000u;
}

// Offset of the next byte to go out, counted from the image start.
inline std::uint64_t jbigOutputOffset(const JbigOutputBuffer& out) {
  return out.written + out.fill;
}

void jbigPutByte(JbigOutputBuffer& out, std::uint8_t byte);
// Writes what the buffer holds; 0, or -1 after a short write.
int jbigFlushOutput(JbigOutputBuffer& out);

// INITENC: starts a stripe; clearStats starts its statistics afresh.
void jbigArithEncodeStart(JbigArithEncoder& enc, bool clearStats);
// Selects the context memory of a bit plane (0 to 7).
void jbigArithSelectPlane(JbigArithEncoder& enc, int plane);
// FLUSH (CLEARBITS, then FINALWRITES): ends the stripe's coded data with
// ESC SDNORM; the output's error code.
int jbigArithEncodeFlush(JbigArithEncoder& enc);

// BYTEOUT for every byte due (ct zero or below): moves them from the code
// register to the output, oldest first, resolving a carry into the bytes
// held back; ct is then 1 to 8.
void jbigArithByteOut(JbigArithEncoder& enc);

// How far below zero ct may go before the due bytes go out. A byte is due
// with its carry bit at bit 27 - ct of C; after a shift of at most 15 from
// above this limit that stays below bit 64.
inline constexpr std::int32_t kJbigDueBytesLimit = -20;

// The registers a decision touches. The line coders keep them in locals for
// a whole line, so that the byte stores into the context memory cannot force
// them back to memory after every pixel.
struct JbigCoderRegs {
  std::uint32_t a;
  std::uint64_t c;
  std::int32_t ct;
};

inline JbigCoderRegs jbigLoadRegs(const JbigArithEncoder& enc) {
  return {enc.a, enc.c, enc.ct};
}
inline void jbigStoreRegs(JbigArithEncoder& enc, const JbigCoderRegs& r) {
  enc.a = r.a;
  enc.c = r.c;
  enc.ct = r.ct;
}

// RENORME from an interval t below 0x8000: shifts A and C left until A is at
// least 0x8000, in one shift. The bytes BYTEOUT would take meanwhile stay in
// C and go out some 3 at a time: a branch taken that seldom is rarely
// mispredicted, where one per byte was, on pages whose decisions
// renormalise often.
inline void jbigArithRenormFrom(JbigArithEncoder& enc, JbigCoderRegs& r, std::uint32_t t) {
  const unsigned shift = static_cast<unsigned>(std::countl_zero(t)) - 16;
  r.a = t << shift;
  r.c <<= shift;
  r.ct -= static_cast<std::int32_t>(shift);
  if (r.ct <= kJbigDueBytesLimit) {
    jbigStoreRegs(enc, r);
    jbigArithByteOut(enc);
    r = jbigLoadRegs(enc);
  }
}

// ENCODE: codes one pixel in context cx (0 to 4095) of memory mem (a word
// memory of JbigArithEncoder), as CODEMPS or CODELPS with the conditional
// exchange of the two intervals when the more probable symbol's would be the
// smaller, then RENORME.
// The pixel is bit 31 of `pixelBits`, the other bits are not read.
inline void jbigArithEncodeWordTop(JbigArithEncoder& enc, JbigCoderRegs& r, JbigDecoderEntry* mem,
                                   unsigned cx, std::uint32_t pixelBits) {
  const JbigDecoderEntry e = mem[cx];
  const std::uint32_t lsz = jbigEntryLsz(e);
  std::uint32_t t = r.a - lsz;
  // The symbol is bit 31 of the word.
  const bool lps = static_cast<std::int32_t>(e ^ pixelBits) < 0;
  if (!lps) {
    if (__builtin_expect(t >= 0x8000, 1)) {
      r.a = t;
      return;
    }
    if (t < lsz) {
      r.c += t;
      t = lsz;
    }
  } else if (t >= lsz) {
    r.c += t;
    t = lsz;
  }
  mem[cx] = jbigEntryAfter(e, lps);
  jbigArithRenormFrom(enc, r, t);
}

// The same with the pixel as 0 or 1.
inline void jbigArithEncodeWord(JbigArithEncoder& enc, JbigCoderRegs& r, JbigDecoderEntry* mem, unsigned cx,
                                unsigned pixel) {
  jbigArithEncodeWordTop(enc, r, mem, cx, pixel << 31);
}

// Codes up to `count` runs of n decisions of `pixel` in context cx at once,
// as many as are the more probable symbol with no renormalisation; how many
// runs that was. The coder state ends exactly as after those decisions one
// at a time.
template <class Entry>
inline std::uint32_t jbigArithEncodeMpsRuns(JbigCoderRegs& r, const Entry* mem, unsigned cx, unsigned pixel,
                                            std::uint32_t n, std::uint32_t count) {
  const Entry e = mem[cx];
  const std::uint32_t span = n * jbigEntryLsz(e);
  if (jbigEntryMps(e) != pixel || r.a < 0x8000 + span) return 0;
  const std::uint32_t runs = std::min(count, (r.a - 0x8000) / span);
  r.a -= runs * span;
  return runs;
}

// Codes n decisions of `pixel` in each of two contexts at once, taken in any
// order, when all of them are the more probable symbol with no
// renormalisation; false, with nothing coded, otherwise.
template <class Entry>
inline bool jbigArithEncodeMpsRun2(JbigCoderRegs& r, const Entry* mem, unsigned cx1, unsigned cx2,
                                   unsigned pixel, std::uint32_t n) {
  const Entry e1 = mem[cx1], e2 = mem[cx2];
  // In 64 bits: a run over about 186,000 pixels would wrap 32 and could pass.
  const std::uint64_t span = std::uint64_t{n} * (jbigEntryLsz(e1) + jbigEntryLsz(e2));
  if (jbigEntryMps(e1) != pixel || jbigEntryMps(e2) != pixel || r.a < 0x8000 + span) return false;
  r.a -= static_cast<std::uint32_t>(span);
  return true;
}

inline void jbigArithEncode(JbigArithEncoder& enc, unsigned cx, unsigned pixel) {
  JbigCoderRegs r = jbigLoadRegs(enc);
  jbigArithEncodeWord(enc, r, enc.mem, cx, pixel);
  jbigStoreRegs(enc, r);
}
