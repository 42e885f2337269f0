#include "lowest_layer.h"

#include <algorithm>
#include <cstring>

#include "row_array.h"
#include "row_words.h"

namespace {

// The context of pixel k (0 to 7) of a byte from three windows: w2 and w1
// hold the lines two above and above as (byte before, byte, byte after),
// cur holds the current line as (byte before, byte). The pixels are those of
// T.82's lowest-resolution-layer templates, three-line or two-line (LRLTWO),
// with the adaptive pixel in its default place (the template's own pixel at
// x - 4 or x - 2 of the line; this coder never moves it).
template <bool kTwoLine>
inline unsigned TemplateContext(std::uint32_t w2, std::uint32_t w1, std::uint32_t cur, int k) {
  if constexpr (kTwoLine) {
    // line y-1: x-3 .. x+2, line y: x-4 .. x-1
    (void)w2;
    return ((w1 >> (9 - k)) & 0x3F0) | ((cur >> (8 - k)) & 0x0F);
  } else {
    // line y-2: x-1 .. x+1, line y-1: x-2 .. x+2, line y: x-2, x-1
    return ((w2 >> (7 - k)) & 0x380) | ((w1 >> (11 - k)) & 0x7C) | ((cur >> (8 - k)) & 0x03);
  }
}

// Pixels go in byte groups: max(1, w / 8) whole bytes, then w mod 8 pixels
// of the next byte. A line narrower than 8 pixels thus codes a whole first
// byte and then w more pixels; stored files rely on it.
struct ByteGroups {
  std::uint32_t whole;
  std::uint32_t rest;
};
inline ByteGroups GroupsOf(std::uint32_t width) {
  return {width >= 8 ? width / 8 : 1, width % 8};
}

// How many bytes from i on (before end) are white in both rows p and q.
inline std::uint32_t WhiteBytes(const std::uint8_t* p, const std::uint8_t* q, std::uint32_t i,
                                std::uint32_t end) {
  const std::uint32_t from = i;
  for (; i + 8 <= end; i += 8) {
    const std::uint64_t both = jbigRowWord(p + i) | jbigRowWord(q + i);
    if (both != 0) return i - from + jbigFirstSetByte(both);
  }
  while (i < end && (p[i] | q[i]) == 0) ++i;
  return i - from;
}

// The lines above as sliding windows of (byte before, byte, byte after).
template <bool kTwoLine>
struct LinesAbove {
  LinesAbove(const std::uint8_t* l2, const std::uint8_t* l1)
      : l2(l2),
        l1(l1),
        w1((std::uint32_t{l1[0]} << 8) | l1[1]),
        w2(kTwoLine ? 0 : (std::uint32_t{l2[0]} << 8) | l2[1]) {}
  // Moves on from byte j to byte j + 1.
  void Slide(std::uint32_t j) {
    w1 = ((w1 << 8) | l1[j + 2]) & 0xFFFFFF;
    if constexpr (!kTwoLine) w2 = ((w2 << 8) | l2[j + 2]) & 0xFFFFFF;
  }
  // Moves to byte j (1 or more).
  void MoveTo(std::uint32_t j) {
    w1 = (std::uint32_t{l1[j - 1]} << 16) | (std::uint32_t{l1[j]} << 8) | l1[j + 1];
    if constexpr (!kTwoLine) w2 = (std::uint32_t{l2[j - 1]} << 16) | (std::uint32_t{l2[j]} << 8) | l2[j + 1];
  }
  unsigned ContextOf(std::uint32_t cur, int k) const { return TemplateContext<kTwoLine>(w2, w1, cur, k); }
  // Whether every pixel of the byte has context 0, given a current-line
  // window (byte before, byte) of zeros under kQuietCurrent.
  bool Quiet(std::uint32_t cur) const {
    if constexpr (kTwoLine) return ((w1 & 0x7FFC0) | (cur & kQuietCurrent)) == 0;
    return ((w2 & 0x1FF80) | (w1 & 0x3FFC0) | (cur & kQuietCurrent)) == 0;
  }
  // Given that byte j is quiet, how many bytes from j on are quiet: those
  // whose pixels above are white, up to the first pixels of the byte after
  // them. The run stops before byte end, which must be readable.
  std::uint32_t QuietRun(std::uint32_t j, std::uint32_t end) const {
    std::uint32_t i = j + 1 + WhiteBytes(l1, kTwoLine ? l1 : l2, j + 1, end);
    // The last byte of the run sees the first pixels of the byte after it.
    if (((l1[i] & 0xC0) | (kTwoLine ? 0 : l2[i] & 0x80)) != 0) --i;
    return i - j;
  }
  static constexpr std::uint32_t kQuietCurrent = kTwoLine ? 0xFFF : 0x3FF;
  const std::uint8_t* l2;
  const std::uint8_t* l1;
  std::uint32_t w1;
  std::uint32_t w2;
};

// On a cache line of its own, so that the branches of its unrolled decisions
// fall the same way on the lines whatever else moves in the binary: their
// placement alone changed the coding time of some pages by up to a tenth.
template <bool kTwoLine>
__attribute__((aligned(64))) void EncodeLine(JbigArithEncoder& enc, JbigCoderRegs& regs,
                                             const std::uint8_t* l2, const std::uint8_t* l1,
                                             const std::uint8_t* line, std::uint32_t width) {
  JbigDecoderEntry* const mem = enc.mem;
  JbigCoderRegs r = regs;
  const ByteGroups g = GroupsOf(width);
  LinesAbove<kTwoLine> above(l2, l1);
  std::uint32_t cur = 0;
  std::uint32_t j = 0;
  while (j < g.whole) {
    cur = ((cur << 8) | line[j]) & 0xFFFF;
    // White bytes among white neighbours are the bulk of a page: a run of
    // them takes one step while no decision renormalises.
    if (above.Quiet(cur)) {
      const std::uint32_t run = std::min(above.QuietRun(j, g.whole), WhiteBytes(line, line, j, g.whole));
      const std::uint32_t n = jbigArithEncodeMpsRuns(r, mem, 0, 0, 8, run);
      if (n > 0) {
        j += n;
        above.MoveTo(j);
        cur = 0;
        if (n == run) continue;
      }
    }
#pragma GCC unroll 8
    for (int k = 0; k < 8; ++k) jbigArithEncodeWordTop(enc, r, mem, above.ContextOf(cur, k), cur << (24 + k));
    above.Slide(j++);
  }
  cur = ((cur << 8) | line[j]) & 0xFFFF;
  for (int k = 0; k < static_cast<int>(g.rest); ++k)
    jbigArithEncodeWordTop(enc, r, mem, above.ContextOf(cur, k), cur << (24 + k));
  regs = r;
}

// The part of the eight pixels' contexts that the lines above give, one
// 16-bit lane per pixel (lane k for pixel k of the byte): each line's bits
// move by one place from pixel to pixel, so a multiply by 2^k moves lane k's
// copy of the line into place. Every bit a lane needs stays below bit 16.
using ContextLanes = std::uint16_t __attribute__((vector_size(16)));

template <bool kTwoLine>
inline ContextLanes ContextsAbove(const LinesAbove<kTwoLine>& above) {
  constexpr ContextLanes kPerPixel = {1, 2, 4, 8, 16, 32, 64, 128};
  const ContextLanes w1 = ContextLanes{} + static_cast<std::uint16_t>(above.w1 >> 6);
  if constexpr (kTwoLine) {
    return ((w1 * kPerPixel) >> 3) & 0x3F0;
  } else {
    const ContextLanes w2 = ContextLanes{} + static_cast<std::uint16_t>(above.w2 >> 7);
    return ((w2 * kPerPixel) & 0x380) | (((w1 * kPerPixel) >> 5) & 0x7C);
  }
}

template <bool kTwoLine>
void DecodeLine(JbigArithDecoder& dec, JbigDecoderRegs& regs, const std::uint8_t* l2, const std::uint8_t* l1,
                std::uint8_t* __restrict line, std::uint32_t width) {
  // The pixels of the current line left of x that the template reads.
  constexpr unsigned kLeft = kTwoLine ? 0x0F : 0x03;
  JbigDecoderRegs r = regs;
  const ByteGroups g = GroupsOf(width);
  LinesAbove<kTwoLine> above(l2, l1);
  std::uint32_t acc = 0;  // the pixels decoded so far, the latest in bit 0
  std::uint32_t j = 0;
  while (j < g.whole) {
    // White bytes among white neighbours are the bulk of a page: a run of
    // them takes one step while no decision renormalises.
    if (above.Quiet(acc << 8)) {
      const std::uint32_t run = above.QuietRun(j, g.whole);
      const std::uint32_t n = jbigArithDecodeMpsRuns(dec, r, 0, 0, 8, run);
      if (n > 0) {
        // The row came zeroed (jbigAllocRows) and is decoded once: white
        // bytes are already in place.
        acc = 0;
        j += n;
        above.MoveTo(j);
        if (n == run) continue;
      }
    }
    jbigArithDecodeTopUp(dec, r);
    // Kept in memory (the empty asm stops the compiler from taking them
    // back into a vector register), each pixel's part of the context is
    // one plain load rather than a lane extraction.
    std::uint16_t cx[8];
    const ContextLanes lanes = ContextsAbove(above);
    std::memcpy(cx, &lanes, sizeof cx);
    asm("" : "+m"(cx));
    // The context's left pixels but the nearest are known a pixel earlier
    // than the nearest (`last`).
    std::uint32_t left = (acc >> 1) & kLeft, last = acc & 1;
#pragma GCC unroll 8
    for (int k = 0; k < 8; ++k) {
      const unsigned even = (left << 1) & kLeft;
      const unsigned pixel = jbigArithDecodeAfter(dec, r, cx[k] | even, last);
      left = even | last;
      acc = acc * 2 + pixel;
      last = pixel;
    }
    line[j] = static_cast<std::uint8_t>(acc);
    above.Slide(j++);
  }
  if (g.rest > 0) {
    const ContextLanes cx = ContextsAbove(above);
    for (int k = 0; k < static_cast<int>(g.rest); ++k)
      acc = acc * 2 + jbigArithDecodeWith(dec, r, cx[k] | (acc & kLeft));
    line[j++] = static_cast<std::uint8_t>(acc << (8 - g.rest));
  }
  // The byte after the last one written stays zero for the templates.
  line[j] = 0;
  regs = r;
}

void AdvanceLines(JbigImageBlock& im) {
  im.line2 = im.line1;
  im.line1 = im.line;
  im.line = im.rows[im.nextLine++];
}

// The same when the image is the caller's: the next line is copied into the
// row the line three above had, its pixels past the width cleared and a zero
// byte after it, as the templates and the typical-line test expect.
void AdvanceSourceLines(JbigImageBlock& im) {
  const std::uint32_t bytes = (im.width + 7) / 8;
  std::uint8_t* row = im.rows[im.nextLine % 3];
  std::memcpy(row, im.source + im.sourceStride * im.nextLine, bytes);
  if (im.width % 8) row[bytes - 1] &= static_cast<std::uint8_t>(0xFF << (8 - im.width % 8));
  row[bytes] = 0;
  ++im.nextLine;
  im.line2 = im.line1;
  im.line1 = im.line;
  im.line = row;
}

template <bool kTwoLine, bool kTp, bool kSource>
void EncodeLines(JbigContext* ctx, std::uint32_t n) {
  JbigImageBlock& im = ctx->current;
  JbigArithEncoder& enc = ctx->enc;
  const std::uint32_t compared = (im.width + 7) / 8;
  JbigCoderRegs r = jbigLoadRegs(enc);
  for (std::uint32_t i = 0; i < n; ++i) {
    if constexpr (kSource)
      AdvanceSourceLines(im);
    else
      AdvanceLines(im);
    // Typical prediction (TPBON): a line equal to the one above is typical;
    // the pseudo-pixel SLNTP, coded in its fixed context, says whether
    // typicality changed (LNTP, the previous line's "not typical", starts at 1).
    if constexpr (kTp) {
      const std::uint32_t notTypical = std::memcmp(im.line, im.line1, compared) != 0;
      jbigArithEncodeWord(enc, r, enc.mem, kTwoLine ? kJbigTpContextTwoLine : kJbigTpContextThreeLine,
                          notTypical == ctx->ltp);
      ctx->ltp = notTypical;
      if (!notTypical) continue;
    }
    EncodeLine<kTwoLine>(enc, r, im.line2, im.line1, im.line, im.width);
  }
  jbigStoreRegs(enc, r);
}

template <bool kTwoLine, bool kTp>
void DecodeLines(JbigContext* ctx, std::uint32_t n) {
  JbigImageBlock& im = ctx->current;
  JbigArithDecoder& dec = ctx->dec;
  JbigDecoderRegs r = jbigLoadRegs(dec);
  for (std::uint32_t i = 0; i < n; ++i) {
    AdvanceLines(im);
    if constexpr (kTp) {
      const unsigned slntp =
          jbigArithDecodeWith(dec, r, kTwoLine ? kJbigTpContextTwoLine : kJbigTpContextThreeLine);
      if (slntp != ctx->ltp) {
        // A typical line: a copy of the line above, its spare byte included.
        std::memcpy(im.line, im.line1, im.bytesPerRow);
        ctx->ltp = 0;
        continue;
      }
      ctx->ltp = 1;
    }
    // The line coder leaves white bytes as it finds them.
    if (im.reusedRows) std::memset(im.line, 0, im.bytesPerRow);
    DecodeLine<kTwoLine>(dec, r, im.line2, im.line1, im.line, im.width);
  }
  jbigStoreRegs(dec, r);
}

using LinesCoder = void (*)(JbigContext*, std::uint32_t);

template <bool kSource>
LinesCoder PickEncoder(std::uint32_t options) {
  const bool two = options & kJbigLrltwo;
  const bool tp = options & kJbigTpbon;
  if (two) return tp ? EncodeLines<true, true, kSource> : EncodeLines<true, false, kSource>;
  return tp ? EncodeLines<false, true, kSource> : EncodeLines<false, false, kSource>;
}

LinesCoder PickDecoder(std::uint32_t options) {
  const bool two = options & kJbigLrltwo;
  const bool tp = options & kJbigTpbon;
  if (two) return tp ? DecodeLines<true, true> : DecodeLines<true, false>;
  return tp ? DecodeLines<false, true> : DecodeLines<false, false>;
}

// Lines of stripe s of a layer of h lines in stripes of l lines.
std::uint32_t StripeLines(std::uint32_t s, std::uint32_t stripes, std::uint32_t h, std::uint32_t l) {
  return s + 1 < stripes ? l : h - (stripes - 1) * l;
}

// Starts a layer: the zero guard row stands for the lines above the first.
void StartLayer(JbigContext* ctx) {
  JbigImageBlock& im = ctx->current;
  im.nextLine = 0;
  im.stripesBegun = 0;
  ctx->ltp = 1;
  std::uint8_t* guard = im.rows[im.guardRow];
  std::memset(guard, 0, im.stride);
  im.line = im.line1 = im.line2 = guard;
}

}  // namespace

void jbigArithEncodeInit(JbigContext* ctx) {
  jbigArithEncodeStart(ctx->enc, ctx->current.stripesBegun == 0);
  ++ctx->current.stripesBegun;
}

int jbigEncodeStripeLines(JbigContext* ctx, JbigStripeEntry* entry, std::uint32_t n) {
  const std::uint64_t start = jbigOutputOffset(ctx->enc.out);
  (ctx->current.source ? PickEncoder<true>(ctx->options) : PickEncoder<false>(ctx->options))(ctx, n);
  if (jbigArithEncodeFlush(ctx->enc) != 0) return -1;
  const std::uint64_t end = jbigOutputOffset(ctx->enc.out);
  *entry = {static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(end - start)};
  return 0;
}

int jbigEncodeLowestLayer(JbigContext* ctx) {
  StartLayer(ctx);
  JbigImageBlock& im = ctx->current;
  const std::uint32_t stripes = ctx->indexStripes;
  for (std::uint32_t s = 0; s < stripes; ++s) {
    jbigArithEncodeInit(ctx);
    if (jbigEncodeStripeLines(ctx, &ctx->index[0][s],
                              StripeLines(s, stripes, im.height, im.linesPerStripe)) != 0)
      return -1;
  }
  return jbigFlushOutput(ctx->enc.out);
}

namespace {

// Layer 0 of the context's image with a row array of `rows` rows, the last
// the guard row.
void SetUpLowestLayer(JbigContext* ctx, std::uint32_t rows) {
  JbigImageBlock& im = ctx->current;
  im = JbigImageBlock{};
  im.width = jbigHalve(ctx->xd, ctx->d);
  im.height = jbigHalve(ctx->yd, ctx->d);
  im.linesPerStripe = ctx->l0;
  im.layer = 0;
  im.stride = static_cast<std::uint32_t>(jbigImageStride(im.width));
  im.bytesPerRow = (im.width + 15) / 8;
  im.splitWhole = im.width / 8;
  im.splitRest = im.width % 8;
  im.guardRow = rows - 1;
  im.rows = jbigAllocRows(rows, im.stride);
}

}  // namespace

int jbigEncodeOneLayerFrom(JbigContext* ctx, const std::uint8_t* top, std::int64_t stride) {
  JbigImageBlock& im = ctx->current;
  if (ctx->d != 0 || im.rows || !top) return -1;
  // Three lines and the guard row.
  SetUpLowestLayer(ctx, 4);
  if (!im.rows) return -1;
  im.source = top;
  im.sourceStride = stride;
  const int coded = jbigEncodeLowestLayer(ctx);
  jbigFreeRows(im.rows);
  im = JbigImageBlock{};
  return coded;
}

void jbigArithDecodeInit(JbigContext* ctx) {
  JbigImageBlock& im = ctx->current;
  JbigArithDecoder& dec = ctx->dec;
  const JbigStripeEntry entry = ctx->index[im.layer][im.stripesBegun];
  std::uint64_t length = entry.length;
  // A damaged entity (or one that cannot be reached) decodes from zeros.
  if (length == kJbigDamagedStripe || !ctx->stream.SeekTo(entry.offset)) length = 0;
  jbigSdeBegin(dec, length);
  ctx->layerBytes += length;
  const bool clear = im.stripesBegun == 0 || dec.sdrst;
  dec.sdrst = false;
  jbigArithDecodeStart(dec, clear);
  ++im.stripesBegun;
}

std::int64_t jbigDecodeOneLayer(JbigContext* ctx, JbigBandSink sink, void* user) {
  if (ctx->d != 0 || ctx->layerCounter != -1) return -1;
  // The band: a stripe's lines, the two lines above them, the guard row.
  const std::uint32_t band = std::min(ctx->l0, ctx->yd);
  SetUpLowestLayer(ctx, band + 3);
  JbigImageBlock& im = ctx->current;
  if (!im.rows) return -1;
  im.reusedRows = true;
  ctx->layerBytes = 0;
  StartLayer(ctx);
  std::uint8_t* const above2 = im.rows[band];
  std::uint8_t* const above1 = im.rows[band + 1];
  const LinesCoder decode = PickDecoder(ctx->options);
  const std::uint32_t stripes = ctx->indexStripes;
  bool done = true;
  for (std::uint32_t s = 0; s < stripes && done; ++s) {
    im.nextLine = 0;
    im.line1 = s == 0 ? im.rows[im.guardRow] : above2;
    im.line = s == 0 ? im.rows[im.guardRow] : above1;
    if (ctx->dec.sdrst) {
      ctx->ltp = 1;
      im.line = im.line1 = im.rows[im.guardRow];
    }
    jbigArithDecodeInit(ctx);
    const std::uint32_t lines = StripeLines(s, stripes, im.height, im.linesPerStripe);
    decode(ctx, lines);
    done = !ctx->dec.failed && sink(user, im.rows[0], im.stride, lines);
    // The stripe's last two lines are the lines above the next one.
    if (lines == 1) std::memcpy(above2, above1, im.stride);
    if (lines >= 2) std::memcpy(above2, im.rows[lines - 2], im.stride);
    std::memcpy(above1, im.rows[lines - 1], im.stride);
  }
  jbigFreeRows(im.rows);
  im = JbigImageBlock{};
  if (!done) return -1;
  ctx->layerCounter = 0;
  return static_cast<std::int64_t>(ctx->layerBytes);
}

std::int64_t jbigDecodeLowestLayer(JbigContext* ctx) {
  SetUpLowestLayer(ctx, jbigHalve(ctx->yd, ctx->d) + 1);
  JbigImageBlock& im = ctx->current;
  if (!im.rows) return -1;
  StartLayer(ctx);

  const LinesCoder decode = PickDecoder(ctx->options);
  const std::uint32_t stripes = ctx->indexStripes;
  for (std::uint32_t s = 0; s < stripes; ++s) {
    // After a stripe that ended with SDRST the coder starts again as at the
    // top of the layer: typical prediction afresh and white lines above.
    if (ctx->dec.sdrst) {
      ctx->ltp = 1;
      im.line = im.line1 = im.rows[im.guardRow];
    }
    jbigArithDecodeInit(ctx);
    decode(ctx, StripeLines(s, stripes, im.height, im.linesPerStripe));
    if (ctx->dec.failed) {
      jbigFreeRows(im.rows);
      im = JbigImageBlock{};
      return -1;
    }
  }
  return static_cast<std::int64_t>(ctx->layerBytes);
}
