// The adaptive binary arithmetic decoder and the reader of one stripe data
// entity under it. Damaged or short data read as zeros; the decoder then goes
// on producing pixels. Markers the decoder cannot follow (ATMOVE that moves
// the adaptive pixel, NEWLEN) mark the stripe as failed instead.
#pragma once

#include <algorithm>
#include <cstdint>

#include "arith_encoder.h"
#include "byte_io.h"
#include "prob_table.h"

struct JbigArithDecoder {
  JbigDecoderMemory mem;
  // The code register: C_high (compared with A) in bits 48-63 and, below it,
  // ct (at most 47) bits of coded data already read; zeros further down.
  std::uint64_t c = 0;
  std::uint32_t a = 0;
  std::uint32_t ct = 0;

  // The stripe data entity being read.
  JbigByteSource* source = nullptr;
  std::uint8_t buf[kJbigIoBufferSize];
  std::uint32_t pos = 0;        // next unread byte in buf
  std::uint32_t avail = 0;      // valid bytes in buf
  std::uint64_t remaining = 0;  // bytes of the entity not yet read into buf
  bool endOfData = false;
  bool sdrst = false;           // the last entity ended with SDRST
  bool failed = false;          // the entity holds a marker this decoder refuses
  std::uint32_t atmoveYat = 0;  // parameters of the last ATMOVE read
  std::uint32_t atmoveTxTy = 0;
};

// Begins reading an entity of `length` bytes at the source's current position.
void jbigSdeBegin(JbigArithDecoder& dec, std::uint64_t length);
// The next raw byte of the entity; 0 (and the end-of-data flag) past its end.
std::uint8_t jbigReadSdeByte(JbigArithDecoder& dec);
// Four bytes of the entity, big-endian.
std::uint32_t jbigReadUint32(JbigArithDecoder& dec);
// The next coded byte with the markers removed; 0 after the end of the data.
std::uint32_t jbigReadPscdByte(JbigArithDecoder& dec);

// INITDEC: starts decoding the entity begun with jbigSdeBegin; clearStats
// starts the statistics afresh.
void jbigArithDecodeStart(JbigArithDecoder& dec, bool clearStats);

// The registers a decision touches, kept in locals by the line coders. A is
// held as `spare`, its distance above the floor: the least A - LSZ that
// decodes the more probable symbol with no renormalisation, because A stays
// at or above 0x8000 and C_high below it. The common decision is thus one
// subtraction and a test of its sign.
struct JbigDecoderRegs {
  std::uint64_t c;
  std::int32_t spare;
  std::uint32_t ct;
};

inline std::uint32_t jbigDecoderFloor(std::uint64_t c) {
  const std::uint32_t above = static_cast<std::uint32_t>(c >> 48) + 1;
  return above > 0x8000 ? above : 0x8000;
}

inline JbigDecoderRegs jbigLoadRegs(const JbigArithDecoder& dec) {
  return {dec.c, static_cast<std::int32_t>(dec.a - jbigDecoderFloor(dec.c)), dec.ct};
}
inline void jbigStoreRegs(JbigArithDecoder& dec, const JbigDecoderRegs& r) {
  dec.a = static_cast<std::uint32_t>(r.spare) + jbigDecoderFloor(r.c);
  dec.c = r.c;
  dec.ct = r.ct;
}

// Takes the next four coded bytes straight from the buffer when they are
// there and plain (no 0xFF, which may begin a marker) and the register has
// room; otherwise leaves the bytes to be read one at a time as they are due.
// Reading plain bytes early changes nothing: only markers act, and they are
// read at their time. Once the data ended the buffer holds nothing.
inline void jbigArithDecodeTopUp(JbigArithDecoder& dec, JbigDecoderRegs& r) {
  if (r.ct >= 16 || dec.avail - dec.pos < 4) return;
  const std::uint8_t* p = dec.buf + dec.pos;
  const std::uint32_t word =
      std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
  // A byte of the word is 0xFF exactly when the same byte of ~word is zero.
  if (((~word - 0x01010101u) & word & 0x80808080u) != 0) return;
  r.c |= std::uint64_t{word} << (16 - r.ct);
  r.ct += 32;
  dec.pos += 4;
}

// The code register and its count of held bits, passed by value so that
// the line coders' registers never need an address.
struct JbigCodeBits {
  std::uint64_t c;
  std::uint32_t ct;
};

// Shifts n bits (1 to 15) out of the code register when fewer are held:
// each byte comes in at the moment the held bits run out, as RENORMD's
// BYTEIN does, so markers take effect exactly where they stand.
JbigCodeBits jbigArithDecodeShiftIn(JbigArithDecoder& dec, JbigCodeBits bits, std::uint32_t n);

// Shifts n bits (1 to 15) out of the code register, the coded bytes coming
// in one at a time when the bits held run out (jbigArithDecodeShiftIn).
inline void jbigArithDecodeShift(JbigArithDecoder& dec, JbigDecoderRegs& r, std::uint32_t n) {
  if (n < r.ct) {
    r.c <<= n;
    r.ct -= n;
  } else {
    const JbigCodeBits bits = jbigArithDecodeShiftIn(dec, {r.c, r.ct}, n);
    r.c = bits.c;
    r.ct = bits.ct;
  }
}

// MPS_EXCHANGE or LPS_EXCHANGE of T.82 once the fast test failed (spare is
// already A - LSZ - floor): where the code register lies, the interval left
// (1 to 0x7FFF) and whether that was the less probable symbol.
struct JbigExchange {
  std::uint64_t c;
  std::uint32_t a;
  bool lps;
};
inline JbigExchange jbigArithDecodeExchange(std::uint64_t c, std::int32_t spare, std::uint32_t lsz) {
  const std::uint32_t chigh = static_cast<std::uint32_t>(c >> 48);
  const std::uint32_t t = static_cast<std::uint32_t>(spare) + (chigh >= 0x8000 ? chigh + 1 : 0x8000);
  // The code register lies in the upper sub-interval (of size LSZ); with the
  // conditional exchange, the less probable symbol takes the smaller one.
  const bool upper = chigh >= t;
  c -= (std::uint64_t{t} << 48) & (0 - std::uint64_t{upper});  // no branch: `upper` is a coin toss
  return {c, upper ? lsz : t, upper != (t < lsz)};
}

// The rest of DECODE of T.82 once the fast test failed: the exchange, the
// context's new state, then RENORMD as one shift by the interval's leading
// zeros.
inline unsigned jbigArithDecodeRenorm(JbigArithDecoder& dec, JbigDecoderRegs& r, JbigDecoderEntry& slot) {
  const JbigDecoderEntry e = slot;
  const JbigExchange x = jbigArithDecodeExchange(r.c, r.spare, jbigEntryLsz(e));
  r.c = x.c;
  slot = jbigEntryAfter(e, x.lps);
  const std::uint32_t n = static_cast<std::uint32_t>(__builtin_clz(x.a)) - 16;
  jbigArithDecodeShift(dec, r, n);
  r.spare = static_cast<std::int32_t>((x.a << n) - jbigDecoderFloor(r.c));
  return jbigEntryMps(e) ^ static_cast<unsigned>(x.lps);
}

// DECODE of T.82: decodes one pixel in context cx (0 to 4095), with the
// registers in locals (see JbigDecoderRegs).
inline unsigned jbigArithDecodeWith(JbigArithDecoder& dec, JbigDecoderRegs& r, unsigned cx) {
  JbigDecoderEntry& slot = dec.mem[cx];
  r.spare -= static_cast<std::int32_t>(jbigEntryLsz(slot));
  if (r.spare >= 0) [[likely]]
    return jbigEntryMps(slot);
  const unsigned pixel = jbigArithDecodeRenorm(dec, r, slot);
  jbigArithDecodeTopUp(dec, r);
  return pixel;
}

// DECODE in context cxEven | last, for a context whose lowest bit is the
// pixel decoded just before (last) and cxEven the rest of it: both entries
// the context can name are read before that pixel is known, which takes the
// memory read off the chain from one pixel to the next. The caller tops the
// code register up (jbigArithDecodeTopUp) now and then, say once a byte;
// without it the coded bytes come in one at a time, which is only slower.
inline unsigned jbigArithDecodeAfter(JbigArithDecoder& dec, JbigDecoderRegs& r, unsigned cxEven,
                                     unsigned last) {
  JbigDecoderEntry* const pair = dec.mem + cxEven;
  const JbigDecoderEntry ifWhite = pair[0];
  const JbigDecoderEntry ifBlack = pair[1];
  const JbigDecoderEntry e = last ? ifBlack : ifWhite;
  r.spare -= static_cast<std::int32_t>(jbigEntryLsz(e));
  if (r.spare >= 0) [[likely]]
    return jbigEntryMps(e);
  return jbigArithDecodeRenorm(dec, r, pair[last]);
}

// Decodes up to `count` runs of n decisions in context cx at once, as many
// as come out as the more probable symbol `pixel` without renormalisation;
// how many runs that was. The state ends exactly as after those decisions
// one at a time.
inline std::uint32_t jbigArithDecodeMpsRuns(const JbigArithDecoder& dec, JbigDecoderRegs& r, unsigned cx,
                                            unsigned pixel, std::uint32_t n, std::uint32_t count) {
  const JbigDecoderEntry e = dec.mem[cx];
  const std::uint32_t span = n * jbigEntryLsz(e);
  if (jbigEntryMps(e) != pixel || r.spare < static_cast<std::int32_t>(span)) return 0;
  const std::uint32_t runs = std::min(count, static_cast<std::uint32_t>(r.spare) / span);
  r.spare -= static_cast<std::int32_t>(runs * span);
  return runs;
}

// Decodes n decisions in each of two contexts at once, taken in any order,
// when all of them come out as `pixel` without renormalisation; false, with
// nothing decoded, otherwise. Only `spare` moves.
inline bool jbigArithDecodeMpsRun2(const JbigArithDecoder& dec, std::int16_t& spare, unsigned cx1,
                                   unsigned cx2, unsigned pixel, std::uint32_t n) {
  const JbigDecoderEntry e1 = dec.mem[cx1], e2 = dec.mem[cx2];
  const std::int64_t span = std::int64_t{n} * (jbigEntryLsz(e1) + jbigEntryLsz(e2));
  if (jbigEntryMps(e1) != pixel || jbigEntryMps(e2) != pixel || spare < span) return false;
  spare = static_cast<std::int16_t>(spare - span);
  return true;
}

// Decoding with only `spare` in a register: the code register and its bit
// count stay in `dec` (c, ct), since only a renormalisation reads them, and
// `dec.a` is set again by jbigArithDecodeEndSpare. Coders with many values
// of their own to hold (the differential layers) then keep those in
// registers across the common decision. Between decisions `spare` lies in
// 0 .. 0x7FFF and one LSZ takes it down to -0x5A1D at the least, so it is
// held in 16 bits and LSZ, the low half of an entry, is subtracted as it is.
inline std::int16_t jbigArithDecodeBeginSpare(const JbigArithDecoder& dec) {
  return static_cast<std::int16_t>(dec.a - jbigDecoderFloor(dec.c));
}
inline void jbigArithDecodeEndSpare(JbigArithDecoder& dec, std::int16_t spare) {
  dec.a = static_cast<std::uint32_t>(spare) + jbigDecoderFloor(dec.c);
}

struct JbigDecodeStep {
  std::uint32_t top;  // the pixel in bit 31, the other bits anything
  std::int32_t spare;
};
// The rare end of a renormalisation from the register held in `dec`: the
// shift needs more bits than the register holds, or leaves it short enough
// to top up.
[[gnu::noinline]] JbigDecodeStep jbigArithDecodeShiftAndRefill(JbigArithDecoder& dec, std::uint64_t c,
                                                               std::uint32_t ct, std::uint32_t n,
                                                               std::uint32_t a, std::uint32_t top);

// jbigArithDecodeRenorm and a top-up on the code register held in `dec`.
inline JbigDecodeStep jbigArithDecodeSlow(JbigArithDecoder& dec, JbigDecoderEntry& slot, std::int32_t spare) {
  const JbigDecoderEntry e = slot;
  const JbigExchange x = jbigArithDecodeExchange(dec.c, spare, jbigEntryLsz(e));
  slot = jbigEntryAfter(e, x.lps);
  // The entry's MPS, in bit 31, turned over for the less probable symbol.
  const std::uint32_t top = e ^ (std::uint32_t{x.lps} << 31);
  const std::uint32_t n = static_cast<std::uint32_t>(__builtin_clz(x.a)) - 16;
  const std::uint32_t ct = dec.ct;
  if (n + 16 > ct) [[unlikely]]
    return jbigArithDecodeShiftAndRefill(dec, x.c, ct, n, x.a, top);
  dec.c = x.c << n;
  dec.ct = ct - n;
  return {top, static_cast<std::int32_t>((x.a << n) - jbigDecoderFloor(dec.c))};
}

// DECODE with only `spare` in a register. The pixel comes back in bit 31,
// the other bits anything: the common decision hands back the context's
// entry, which keeps the MPS there, with nothing taken out of it.
inline std::uint32_t jbigArithDecodeSpare(JbigArithDecoder& dec, std::int16_t& spare, unsigned cx) {
  JbigDecoderEntry& slot = dec.mem[cx];
  const JbigDecoderEntry e = slot;
  spare = static_cast<std::int16_t>(static_cast<std::uint16_t>(spare) - static_cast<std::uint16_t>(e));
  if (spare >= 0) [[likely]]
    return e;
  const JbigDecodeStep step = jbigArithDecodeSlow(dec, slot, spare);
  spare = static_cast<std::int16_t>(step.spare);
  return step.top;
}

// 2 * recent + bit 31 of `top`: the line coders' shift of a pixel from
// jbigArithDecodeSpare into their register of recent pixels. A bit test and
// an add with carry leave `top` as it is, where taking the bit out needs a
// copy of it first.
inline std::uint32_t jbigPushTopBit(std::uint32_t recent, std::uint32_t top) {
#if defined(__x86_64__) && defined(__GNUC__)
  asm("btl $31, %k1\n\tadcl %k0, %k0" : "+r"(recent) : "r"(top) : "cc");
  return recent;
#else
  return 2 * recent + (top >> 31);
#endif
}

inline unsigned jbigArithDecode(JbigArithDecoder& dec, unsigned cx) {
  JbigDecoderRegs r = jbigLoadRegs(dec);
  const unsigned pixel = jbigArithDecodeWith(dec, r, cx);
  jbigStoreRegs(dec, r);
  return pixel;
}
