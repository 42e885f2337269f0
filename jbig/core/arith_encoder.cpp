#include "arith_encoder.h"

#include <cstring>
#include <initializer_list>

void jbigPutByte(JbigOutputBuffer& out, std::uint8_t byte) {
  out.data[out.fill++] = byte;
  if (out.fill == kJbigIoBufferSize) {
    // A short write does not stop coding; the error is reported at the flush.
    if (!out.sink->Write(out.data, out.fill)) out.error = 2;
    out.written += out.fill;
    out.fill = 0;
  }
}

int jbigFlushOutput(JbigOutputBuffer& out) {
  if (out.fill > 0) {
    if (!out.sink->Write(out.data, out.fill)) out.error = 2;
    out.written += out.fill;
    out.fill = 0;
  }
  return out.error ? -1 : 0;
}

namespace {

// A coded byte: 0xFF is always followed by a stuffed 0x00.
void PutCoded(JbigArithEncoder& enc, std::uint32_t byte) {
  jbigPutByte(enc.out, static_cast<std::uint8_t>(byte));
  if ((byte & 0xFF) == 0xFF) jbigPutByte(enc.out, 0x00);
}

// Zero bytes are only written once a nonzero byte follows them, so the zero
// bytes at the end of a stripe are never written.
void ReleaseZeros(JbigArithEncoder& enc) {
  for (; enc.zeros > 0; --enc.zeros) jbigPutByte(enc.out, 0x00);
}

// The first byte of a stripe is always 0 and is dropped instead of written.
bool DropFirst(JbigArithEncoder& enc) {
  if (!enc.first) return false;
  enc.first = false;
  return true;
}

void OutputWithCarry(JbigArithEncoder& enc) {
  if (!DropFirst(enc)) {
    if (enc.buffer == 0xFF) {
      ++enc.zeros;
    } else {
      ReleaseZeros(enc);
      PutCoded(enc, enc.buffer + 1);
    }
  }
  // The stacked 0xFF bytes turn into zeros under the carry.
  for (; enc.sc > 0; --enc.sc)
    if (!DropFirst(enc)) ++enc.zeros;
}

void OutputWithoutCarry(JbigArithEncoder& enc) {
  if (!DropFirst(enc)) {
    if (enc.buffer != 0) {
      ReleaseZeros(enc);
      PutCoded(enc, enc.buffer);
    } else {
      ++enc.zeros;
    }
  }
  for (; enc.sc > 0; --enc.sc) {
    if (!DropFirst(enc)) {
      ReleaseZeros(enc);
      PutCoded(enc, 0xFF);
    }
  }
}

}  // namespace

void jbigArithByteOut(JbigArithEncoder& enc) {
  // The oldest due byte lies under its carry bit, at 27 - ct; every later
  // one 8 bits lower, and a carry has already passed up into those above.
  for (; enc.ct <= 0; enc.ct += 8) {
    const unsigned at = static_cast<unsigned>(19 - enc.ct);
    const std::uint32_t v = static_cast<std::uint32_t>(enc.c >> at);
    enc.c &= (std::uint64_t{1} << at) - 1;
    // The usual byte: no carry, nothing stacked or deferred, and the byte
    // held back (neither 0 nor 0xFF) goes out as it is, with room for it.
    if (v < 0xFF && (enc.sc | enc.zeros | enc.first) == 0 && enc.buffer - 1 < 0xFE &&
        enc.out.fill + 1 < kJbigIoBufferSize) {
      enc.out.data[enc.out.fill++] = static_cast<std::uint8_t>(enc.buffer);
      enc.buffer = v;
      continue;
    }
    if (v > 0xFF) {
      OutputWithCarry(enc);
      enc.buffer = v & 0xFF;
    } else if (v == 0xFF) {
      ++enc.sc;
    } else {
      OutputWithoutCarry(enc);
      enc.buffer = v;
    }
  }
}

void jbigArithEncodeStart(JbigArithEncoder& enc, bool clearStats) {
  if (clearStats) std::fill(enc.mem, enc.mem + kJbigContexts, kJbigDecoderEntryCleared);
  enc.c = 0;
  enc.a = 0x10000;
  enc.sc = 0;
  enc.buffer = 0;
  enc.ct = 11;
  enc.first = true;
  enc.zeros = 0;
}

void jbigArithSelectPlane(JbigArithEncoder& enc, int plane) {
  plane &= 7;
  enc.mem = plane == 0 ? enc.words : enc.planes[plane - 1];
}

int jbigArithEncodeFlush(JbigArithEncoder& enc) {
  if (enc.ct <= 0) jbigArithByteOut(enc);
  std::uint32_t t = (enc.a - 1 + static_cast<std::uint32_t>(enc.c)) & 0xFFFF0000u;
  if (t < enc.c) t += 0x8000;
  enc.c = t << enc.ct;
  if (enc.c > 0x7FFFFFF)
    OutputWithCarry(enc);
  else
    OutputWithoutCarry(enc);
  for (std::uint32_t b : {(enc.c >> 19) & 0xFF, (enc.c >> 11) & 0xFF}) {
    if (DropFirst(enc)) continue;
    if (b != 0) {
      ReleaseZeros(enc);
      PutCoded(enc, b);
    } else {
      ++enc.zeros;
    }
  }
  // The deferred zeros are dropped: the decoder reads past the end as zeros.
  enc.zeros = 0;
  jbigPutByte(enc.out, 0xFF);
  jbigPutByte(enc.out, 0x02);
  return enc.out.error;
}
