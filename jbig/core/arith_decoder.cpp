/*
 * Reads a stripe data entity through a buffer, strips its markers and feeds the remaining bytes to
 * the arithmetic decoder's code register. jbigSdeBegin comes first, then jbigArithDecodeStart,
 * which loads the opening bytes; later renormalisations come back here when the register runs low.
 * Once endOfData is set, jbigReadPscdByte returns zeros until the next jbigSdeBegin, so decoding
 * can continue past damage.
 */
#include "arith_decoder.h"

#include <algorithm>
#include <iterator>

void jbigSdeBegin(JbigArithDecoder& dec, std::uint64_t length) {
  dec.remaining = length;
  dec.pos = 0;
  dec.avail = 0;
  dec.endOfData = false;
}

std::uint8_t jbigReadSdeByte(JbigArithDecoder& dec) {
  if (dec.pos < dec.avail) return dec.buf[dec.pos++];
  if (dec.remaining == 0) {
    dec.endOfData = true;
    return 0;
  }
  const std::size_t want =
      static_cast<std::size_t>(std::min<std::uint64_t>(dec.remaining, kJbigIoBufferSize));
  const std::int64_t got = dec.source->Read(dec.buf, want);
  // A short read counts as the end of the entity: even the bytes that did arrive are dropped.
  if (got != static_cast<std::int64_t>(want)) {
    dec.remaining = 0;
    dec.pos = dec.avail = 0;
    dec.endOfData = true;
    return 0;
  }
  dec.remaining -= want;
  dec.avail = static_cast<std::uint32_t>(want);
  dec.pos = 1;
  return dec.buf[0];
}

std::uint32_t jbigReadUint32(JbigArithDecoder& dec) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = (v << 8) | jbigReadSdeByte(dec);
  return v;
}

namespace {

// Skips n bytes of the entity: what the buffer holds, then by seeking. A
// length that runs past the entity is damage and ends its data.
void SkipSdeBytes(JbigArithDecoder& dec, std::uint64_t n) {
  const std::uint32_t inBuffer = dec.avail - dec.pos;
  if (n <= inBuffer) {
    dec.pos += static_cast<std::uint32_t>(n);
    return;
  }
  n -= inBuffer;
  dec.pos = dec.avail = 0;
  // The source already stands after the buffered bytes, so only the rest of n is sought. Testing
  // remaining first keeps the seek inside the entity.
  if (n > dec.remaining || !dec.source->SeekTo(dec.source->Position() + n)) {
    dec.remaining = 0;
    dec.endOfData = true;
    return;
  }
  dec.remaining -= n;
}

std::uint32_t EndData(JbigArithDecoder& dec, bool failed) {
  dec.endOfData = true;
  dec.avail = dec.pos;  // nothing after the end is read, not even ahead
  if (failed) dec.failed = true;
  return 0;
}

}  // namespace

std::uint32_t jbigReadPscdByte(JbigArithDecoder& dec) {
  if (dec.endOfData) return 0;
  std::uint32_t byte = jbigReadSdeByte(dec);
  for (;;) {
    if (dec.endOfData) return 0;
    if (byte != 0xFF) return byte;
    const std::uint32_t marker = jbigReadSdeByte(dec);
    // An 0xFF that is the entity's last byte has no partner and reads as 0, not as 0xFF.
    if (dec.endOfData) return 0;
    switch (marker) {
      case 0x00:  // STUFF
        return 0xFF;
      case 0x02:  // SDNORM
        dec.sdrst = false;
        return EndData(dec, false);
      case 0x03:  // SDRST
        dec.sdrst = true;
        return EndData(dec, false);
      case 0x01:
      case 0x04:  // ABORT
        return EndData(dec, false);
      case 0x05:  // NEWLEN: the image height would change under us
        return EndData(dec, true);
      case 0x06: {  // ATMOVE: only the default adaptive pixel is supported
        dec.atmoveYat = jbigReadUint32(dec);
        const std::uint32_t tx = jbigReadSdeByte(dec);
        const std::uint32_t ty = jbigReadSdeByte(dec);
        dec.atmoveTxTy = (tx << 8) | ty;
        // Checked before tx and ty, so an ATMOVE cut short ends the data without marking the
        // stripe as failed.
        if (dec.endOfData) return 0;
        if (tx != 0 || ty != 0) return EndData(dec, true);
        byte = jbigReadSdeByte(dec);
        break;
      }
      case 0x07: {  // COMMENT
        const std::uint32_t length = jbigReadUint32(dec);
        if (dec.endOfData) return 0;
        SkipSdeBytes(dec, length);
        byte = jbigReadSdeByte(dec);
        break;
      }
      default:  // reserved: reads as one zero byte, the data go on
        return 0;
    }
  }
}

JbigCodeBits jbigArithDecodeShiftIn(JbigArithDecoder& dec, JbigCodeBits bits, std::uint32_t n) {
  // Equality also enters the loop, so ct never leaves as 0. With ct 3 and n 5, three bits go out,
  // a byte enters just below C_high (bits 40-47), then two more go out and ct is 6.
  while (n >= bits.ct) {
    bits.c <<= bits.ct;
    n -= bits.ct;
    bits.c |= std::uint64_t{jbigReadPscdByte(dec)} << 40;
    bits.ct = 8;
  }
  bits.c <<= n;
  bits.ct -= n;
  return bits;
}

JbigDecodeStep jbigArithDecodeShiftAndRefill(JbigArithDecoder& dec, std::uint64_t c, std::uint32_t ct,
                                             std::uint32_t n, std::uint32_t a, std::uint32_t top) {
  // The 0 only fills the spare field, which neither the shift nor the top-up reads.
  JbigDecoderRegs r{c, 0, ct};
  jbigArithDecodeShift(dec, r, n);
  jbigArithDecodeTopUp(dec, r);
  dec.c = r.c;
  dec.ct = r.ct;
  // The floor needs C_high after the shift; the top-up adds bits only below it.
  return {top, static_cast<std::int32_t>((a << n) - jbigDecoderFloor(r.c))};
}

void jbigArithDecodeStart(JbigArithDecoder& dec, bool clearStats) {
  if (clearStats) jbigClearDecoderMemory(dec.mem);
  // Cleared before the first reads, since a refused marker among them sets it again.
  dec.failed = false;
  const std::uint64_t b1 = jbigReadPscdByte(dec);
  const std::uint64_t b2 = jbigReadPscdByte(dec);
  const std::uint64_t b3 = jbigReadPscdByte(dec);
  // Two bytes fill C_high and the third supplies the 8 held bits: 0x12, 0x34, 0x56 give C_high
  // 0x1234 with 0x56 below it.
  dec.c = (b1 << 56) | (b2 << 48) | (b3 << 40);
  dec.a = 0x10000;
  dec.ct = 8;
  // With A at 0x10000, spare cannot start negative: even C_high 0xFFFF has floor 0x10000, which
  // leaves 0.
  JbigDecoderRegs r = jbigLoadRegs(dec);
  jbigArithDecodeTopUp(dec, r);
  jbigStoreRegs(dec, r);
}
