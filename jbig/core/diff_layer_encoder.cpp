// Encoding of one differential layer: the layer is reduced to half its
// resolution one reduced line ahead of the coding, and each line pair is
// coded against the reduced lines around it.
#include <cstring>
#include <new>

#include "diff_layer.h"
#include "diff_line_coder.h"
#include "diff_rows.h"
#include "diff_typical.h"
#include "lowest_layer.h"
#include "resolution_reduction.h"
#include "row_array.h"

namespace {

// The encoder's Side for jbigCodeDiffPair. `r` is a working copy of the coder's registers, newer
// than those in `enc` while a pair is being coded. Code returns 0 because the pixel is known
// beforehand and the result goes unused.
struct EncodeSide {
  static constexpr bool kEncoder = true;
  JbigArithEncoder& enc;
  JbigCoderRegs r;
  // The pixel in bit 31 of `pixelBits`.
  unsigned Code(unsigned cx, std::uint32_t pixelBits) {
    jbigArithEncodeWordTop(enc, r, enc.words, cx, pixelBits);
    return 0;
  }
  bool CodeWhiteBytes(unsigned label, std::uint32_t bytes) {
    // 0x80 is x mod 2 in the encoder's labels (kJbigDiffLabelBit[10] is 7), so the run alternates
    // between the contexts of even and odd pixels, four times a byte: 3 bytes take 12 rounds, 24
    // pixels.
    return jbigArithEncodeMpsRun2(r, enc.words, label, label | 0x80, 0, 4 * bytes);
  }
};

template <bool kTypical, bool kDp>
void EncodePair(JbigContext* ctx, bool singleLine, bool lastPairOfStripe) {
  // The registers are loaded and stored once per pair. The store must come before EncodeStripe
  // loads them for the next typical decision and before the stripe's flush, or the state this pair
  // reached would be lost.
  EncodeSide side{ctx->enc, jbigLoadRegs(ctx->enc)};
  jbigCodeDiffPair<EncodeSide, kTypical, kDp>(side, ctx, singleLine, lastPairOfStripe);
  jbigStoreRegs(ctx->enc, side.r);
}

template <bool kTp, bool kDp>
void EncodeStripe(JbigContext* ctx, std::uint32_t lines, bool lastStripe) {
  const std::uint32_t pairs = (lines + 1) / 2;
  for (std::uint32_t i = 0; i < pairs; ++i) {
    const bool lastPair = i + 1 == pairs;
    // This comes first because it advances diff.pair to this pair and yields the reduced line
    // below it, which the typical check and the contexts read. At the end of a stripe before the
    // last it still runs, giving the next stripe its first reduced line.
    jbigReduceLine(ctx, lastPair && lastStripe);
    const bool singleLine = lastPair && lastStripe && (lines & 1);
    if constexpr (kTp) {
      // The check fills the marks that the typical pair coder reads, and its result is coded ahead
      // of the pixels so that the decoder knows how to read them.
      const int notTypical = jbigCheckTypicalDiff(ctx, lastPair);
      JbigCoderRegs r = jbigLoadRegs(ctx->enc);
      jbigArithEncodeWord(ctx->enc, r, ctx->enc.words, kJbigTpdLabel, static_cast<unsigned>(notTypical));
      jbigStoreRegs(ctx->enc, r);
      if (!notTypical) {
        (kDp ? jbigEncodeDiffLinePairDpTp : jbigEncodeDiffLinePairTp)(ctx, singleLine, lastPair);
        continue;
      }
    }
    (kDp ? jbigEncodeDiffLinePairDp : jbigEncodeDiffLinePair)(ctx, singleLine, lastPair);
  }
}

}  // namespace

// The prediction choices are template arguments, so each of these four functions carries just the
// steps its combination needs.
void jbigEncodeDiffLinePair(JbigContext* ctx, bool singleLine, bool lastPairOfStripe) {
  EncodePair<false, false>(ctx, singleLine, lastPairOfStripe);
}
void jbigEncodeDiffLinePairTp(JbigContext* ctx, bool singleLine, bool lastPairOfStripe) {
  EncodePair<true, false>(ctx, singleLine, lastPairOfStripe);
}
void jbigEncodeDiffLinePairDp(JbigContext* ctx, bool singleLine, bool lastPairOfStripe) {
  EncodePair<false, true>(ctx, singleLine, lastPairOfStripe);
}
void jbigEncodeDiffLinePairDpTp(JbigContext* ctx, bool singleLine, bool lastPairOfStripe) {
  EncodePair<true, true>(ctx, singleLine, lastPairOfStripe);
}

void jbigEncodeDiffStripe(JbigContext* ctx, std::uint32_t lines, bool lastStripe) {
  EncodeStripe<false, false>(ctx, lines, lastStripe);
}
void jbigEncodeDiffStripeTp(JbigContext* ctx, std::uint32_t lines, bool lastStripe) {
  EncodeStripe<true, false>(ctx, lines, lastStripe);
}
void jbigEncodeDiffStripeDp(JbigContext* ctx, std::uint32_t lines, bool lastStripe) {
  EncodeStripe<false, true>(ctx, lines, lastStripe);
}
void jbigEncodeDiffStripeDpTp(JbigContext* ctx, std::uint32_t lines, bool lastStripe) {
  EncodeStripe<true, true>(ctx, lines, lastStripe);
}

namespace {

using StripeCoder = void (*)(JbigContext*, std::uint32_t, bool);

StripeCoder PickStripeCoder(std::uint32_t options) {
  const bool tp = options & kJbigTpdon;
  const bool dp = options & kJbigDpon;
  if (dp) return tp ? jbigEncodeDiffStripeDpTp : jbigEncodeDiffStripeDp;
  return tp ? jbigEncodeDiffStripeTp : jbigEncodeDiffStripe;
}

}  // namespace

void jbigReduceLine(JbigContext* ctx, bool last) {
  // From the starting value -2, the first call sets pair to -1 and k to 0, the next sets pair to 0
  // and k to 1. Row k is built from reduced line k - 1 of the call before, so no line may be
  // skipped.
  const std::int64_t k = ++ctx->diff.pair + 1;  // the reduced line below the pair
  // The pair has already moved on, which the last pair needs too. Row k would be the guard row
  // here, which has to stay zero.
  if (last) return;
  const JbigImageBlock& hi = ctx->current;
  const JbigImageBlock& low = ctx->other;
  jbigReduceRow(jbigDiffRow(hi, 2 * k - 1), jbigDiffRow(hi, 2 * k), jbigDiffRow(hi, 2 * k + 1),
                jbigDiffRow(low, k - 1), low.rows[k], low.width);
}

int jbigCheckTypicalDiff(JbigContext* ctx, bool lastPairOfStripe) {
  const JbigImageBlock& hi = ctx->current;
  const JbigImageBlock& low = ctx->other;
  const std::int64_t k = ctx->diff.pair;
  const std::uint8_t* own = low.rows[k];
  return jbigCheckTypicalRows(ctx->diff.neighbours, jbigDiffRow(low, k - 1), own,
                              lastPairOfStripe ? own : low.rows[k + 1], hi.rows[2 * k],
                              jbigDiffRow(hi, 2 * k + 1), ctx->diff.uniform.get());
}

// A failed allocation returns with the current image still in place. A failed flush also gives -1,
// but by then the image's rows are freed and its reduction, perhaps incomplete, has become
// current.
int jbigEncodeDiffLayer(JbigContext* ctx) {
  const JbigImageBlock hi = ctx->current;
  JbigImageBlock low{};
  // Rounded up, so an odd last column or line keeps a parent: width 5 gives 3.
  low.width = (hi.width + 1) / 2;
  low.height = (hi.height + 1) / 2;
  low.stride = static_cast<std::uint32_t>(jbigImageStride(low.width));
  low.bytesPerRow = (low.width + 15) / 8;
  low.guardRow = low.height;
  low.linesPerStripe = hi.linesPerStripe / 2;
  low.layer = hi.layer - 1;
  low.rows = jbigAllocRows(std::uint64_t{low.height} + 1, low.stride);
  if (!low.rows) return -1;
  std::memset(low.rows[low.guardRow], 0, low.stride);

  ctx->diff.Release();
  // Either option needs arrays here: typical prediction the marks, deterministic prediction the
  // dpCodes that a pair's first line leaves for its second.
  if (ctx->options & (kJbigTpdon | kJbigDpon)) {
    if (!ctx->diff.Allocate(low.width, true)) {
      jbigFreeRows(low.rows);
      return -1;
    }
  }
  std::memset(hi.rows[hi.guardRow], 0, hi.stride);
  ctx->current.stripesBegun = 0;
  ctx->other = low;
  ctx->diff.pair = -2;
  jbigReduceLine(ctx, false);  // reduced line 0

  const StripeCoder codeStripe = PickStripeCoder(ctx->options);
  const std::uint32_t stripes = ctx->indexStripes;
  JbigStripeEntry* const entries = ctx->index[hi.layer];
  int result = 0;
  std::uint64_t start = jbigOutputOffset(ctx->enc.out);
  for (std::uint32_t s = 0; s < stripes; ++s) {
    const bool lastStripe = s + 1 == stripes;
    // The context words are cleared before the first stripe alone, while jbigArithEncodeInit runs
    // for each.
    if (s == 0) jbigArithClearWords(ctx->enc);
    jbigArithEncodeInit(ctx);
    codeStripe(ctx, lastStripe ? hi.height - s * hi.linesPerStripe : hi.linesPerStripe, lastStripe);
    if (jbigArithEncodeFlush(ctx->enc) != 0) {
      result = -1;
      break;
    }
    const std::uint64_t end = jbigOutputOffset(ctx->enc.out);
    // Stripes follow each other without a gap: one from offset 100 to 340 is entered as {100,
    // 240}, and the next starts at 340.
    entries[s] = {static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(end - start)};
    start = end;
  }

  // The reduced image is the next layer's image.
  jbigFreeRows(hi.rows);
  ctx->current = ctx->other;
  ctx->other = JbigImageBlock{};
  ctx->diff.Release();
  return result;
}
