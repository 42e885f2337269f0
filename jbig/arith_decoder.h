// The adaptive binary arithmetic decoder and the reader of one stripe data
// entity under it. Damaged or short data read as zeros; the decoder then goes
// on producing pixels. Markers the decoder cannot follow (ATMOVE that moves
// the adaptive pixel, NEWLEN) mark the stripe as failed instead.
#pragma once

#include <cstdint>

#include "arith_encoder.h"
#include "byte_io.h"
#include "prob_table.h"

struct JbigArithDecoder {
  JbigContextMemory mem;
  std::uint32_t c = 0;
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

// The registers a decision touches, kept in locals by the line coders.
using JbigDecoderRegs = JbigCoderRegs;

inline JbigDecoderRegs jbigLoadRegs(const JbigArithDecoder& dec) {
  return {dec.a, dec.c, dec.ct};
}
inline void jbigStoreRegs(JbigArithDecoder& dec, const JbigDecoderRegs& r) {
  dec.a = r.a;
  dec.c = r.c;
  dec.ct = r.ct;
}

// DECODE of T.82: decodes one pixel in context cx (0 to 4095), with the
// registers in locals (see JbigDecoderRegs): MPS_EXCHANGE or LPS_EXCHANGE as
// the code register falls, then RENORMD (a BYTEIN whenever the bit counter
// runs out).
inline unsigned jbigArithDecodeWith(JbigArithDecoder& dec, JbigDecoderRegs& r, unsigned cx) {
  JbigCxEntry& e = dec.mem[cx];
  const JbigProbState& s = jbigProbTable[e.st];
  const std::uint32_t t = r.a - s.lsz;
  unsigned result;
  if ((r.c >> 16) < t) {
    if (t >= 0x8000) {
      r.a = t;
      return e.mps;
    }
    if (t < s.lsz) {
      result = 1u - e.mps;
      if (s.swtch) e.mps = static_cast<std::uint8_t>(result);
      e.st = s.nlps;
    } else {
      result = e.mps;
      e.st = s.nmps;
    }
    r.a = t;
  } else {
    r.c -= t << 16;
    if (t < s.lsz) {
      result = e.mps;
      e.st = s.nmps;
    } else {
      result = 1u - e.mps;
      if (s.swtch) e.mps = static_cast<std::uint8_t>(result);
      e.st = s.nlps;
    }
    r.a = s.lsz;
  }
  do {
    if (r.ct == 0) {
      r.c |= jbigReadPscdByte(dec) << 8;
      r.ct = 8;
    }
    r.a <<= 1;
    r.c <<= 1;
    --r.ct;
  } while (r.a < 0x8000);
  if (r.ct == 0) {
    r.c |= jbigReadPscdByte(dec) << 8;
    r.ct = 8;
  }
  return result;
}

// Decodes n decisions in context cx at once when every one of them comes out
// as the more probable symbol `pixel` without renormalisation; the state ends
// exactly as after n single calls. False, with nothing decoded, otherwise.
inline bool jbigArithDecodeMpsRun(const JbigArithDecoder& dec, JbigDecoderRegs& r, unsigned cx,
                                  unsigned pixel, std::uint32_t n) {
  const JbigCxEntry e = dec.mem[cx];
  const std::uint32_t span = n * jbigProbTable[e.st].lsz;
  if (e.mps != pixel || r.a < 0x8000 + span || (r.c >> 16) >= r.a - span) return false;
  r.a -= span;
  return true;
}

// The same for n decisions in each of two contexts, taken in any order.
inline bool jbigArithDecodeMpsRun2(const JbigArithDecoder& dec, JbigDecoderRegs& r, unsigned cx1,
                                   unsigned cx2, unsigned pixel, std::uint32_t n) {
  const JbigCxEntry e1 = dec.mem[cx1], e2 = dec.mem[cx2];
  const std::uint32_t span = n * (jbigProbTable[e1.st].lsz + jbigProbTable[e2.st].lsz);
  if (e1.mps != pixel || e2.mps != pixel || r.a < 0x8000 + span || (r.c >> 16) >= r.a - span) return false;
  r.a -= span;
  return true;
}

inline unsigned jbigArithDecode(JbigArithDecoder& dec, unsigned cx) {
  JbigDecoderRegs r = jbigLoadRegs(dec);
  const unsigned pixel = jbigArithDecodeWith(dec, r, cx);
  jbigStoreRegs(dec, r);
  return pixel;
}
