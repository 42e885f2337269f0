// Decoding of one differential layer: the image of the layer below is given,
// and each line pair is decoded against the reduced lines around it.
#include <cstring>
#include <new>

#include "diff_layer.h"
#include "diff_line_coder.h"
#include "diff_rows.h"
#include "diff_typical.h"
#include "lowest_layer.h"
#include "row_array.h"

namespace {

// The decoder's Side for jbigCodeDiffPair. `spare` comes from jbigArithDecodeBeginSpare and goes
// back through jbigArithDecodeEndSpare, so between the two the decoder has to be driven through
// this object.
struct DecodeSide {
  static constexpr bool kEncoder = false;
  JbigArithDecoder* dec;
  std::int16_t spare;
  std::uint32_t Code(unsigned cx, unsigned) { return jbigArithDecodeSpare(*dec, spare, cx); }
  bool CodeWhiteBytes(unsigned label, std::uint32_t bytes) {
    // A byte is four pairs of pixels with x mod 2 = 0, then 1, hence the two labels and 4 * bytes:
    // 2 bytes make 8 pairs, 16 pixels.
    return jbigArithDecodeMpsRun2(*dec, spare, label, label | kJbigDiffDecoderPhaseX, 0, 4 * bytes);
  }
};

template <bool kTypical, bool kDp>
void DecodePair(JbigContext* ctx, bool singleLine, bool lastPairOfStripe) {
  // side.spare changes as pixels are decoded and must be handed back before DecodeStripe reads the
  // next pair's typical decision straight from ctx->dec.
  DecodeSide side{&ctx->dec, jbigArithDecodeBeginSpare(ctx->dec)};
  jbigCodeDiffPair<DecodeSide, kTypical, kDp>(side, ctx, singleLine, lastPairOfStripe);
  jbigArithDecodeEndSpare(ctx->dec, side.spare);
}

template <bool kTp, bool kDp>
void DecodeStripe(JbigContext* ctx, std::uint32_t lines, bool lastStripe) {
  // Rounded up: 5 lines make 3 pairs, the third of a single line.
  const std::uint32_t pairs = (lines + 1) / 2;
  for (std::uint32_t i = 0; i < pairs; ++i) {
    const bool lastPair = i + 1 == pairs;
    // Stripes before the last hold low.linesPerStripe * 2 lines, so an odd count can arise in the
    // last one alone.
    const bool singleLine = lastPair && lastStripe && (lines & 1);
    bool typical = false;
    if constexpr (kTp) {
      // The decision precedes the pair's pixels in the coded data, and 0 means typical. With Tp on
      // it has to be decoded for each pair, or the decoder falls out of step.
      typical = jbigArithDecode(ctx->dec, kJbigTpdDecoderLabel) == 0;
      if (typical) {
        // The marks come from the reduced lines alone, so they can be worked out before any pixel
        // of this pair is known.
        const JbigLowerLines lower = jbigLowerLines(ctx, lastPair);
        jbigMarkUniformParents(ctx->diff.neighbours, lower.above, lower.own, lower.below,
                               ctx->diff.uniform.get());
      }
    }
    if (typical)
      (kDp ? jbigDecodeDiffLinePairDpTp : jbigDecodeDiffLinePairTp)(ctx, singleLine, lastStripe, lastPair);
    else
      (kDp ? jbigDecodeDiffLinePairDp : jbigDecodeDiffLinePair)(ctx, singleLine, lastStripe, lastPair);
    // Counts through the whole layer, not per stripe: the pair's lines are rows 2 * pair and 2 *
    // pair + 1 of the image.
    ++ctx->diff.pair;
  }
}

using StripeDecoder = void (*)(JbigContext*, std::uint32_t, bool);

StripeDecoder PickStripeDecoder(std::uint32_t options) {
  const bool tp = options & kJbigTpdon;
  const bool dp = options & kJbigDpon;
  if (dp) return tp ? jbigDecodeDiffStripeDpTp : jbigDecodeDiffStripeDp;
  return tp ? jbigDecodeDiffStripeTp : jbigDecodeDiffStripe;
}

// Ends the layer: the kept image becomes current and the other is released.
void EndLayer(JbigContext* ctx, bool decoded) {
  // This is a reference, so the rows must be freed before ctx->current is overwritten; the other
  // way round, a failed layer would free the lower image it has to keep.
  JbigImageBlock& released = decoded ? ctx->other : ctx->current;
  jbigFreeRows(released.rows);
  if (!decoded) ctx->current = ctx->other;
  ctx->current.firstLine = 0;
  ctx->other = JbigImageBlock{};
  ctx->diff.Release();
}

}  // namespace

// singleLine already tells whether the second line is absent, so lastStripe goes unused here and
// in the three functions below.
void jbigDecodeDiffLinePair(JbigContext* ctx, bool singleLine, bool, bool lastPairOfStripe) {
  DecodePair<false, false>(ctx, singleLine, lastPairOfStripe);
}
void jbigDecodeDiffLinePairTp(JbigContext* ctx, bool singleLine, bool, bool lastPairOfStripe) {
  DecodePair<true, false>(ctx, singleLine, lastPairOfStripe);
}
void jbigDecodeDiffLinePairDp(JbigContext* ctx, bool singleLine, bool, bool lastPairOfStripe) {
  DecodePair<false, true>(ctx, singleLine, lastPairOfStripe);
}
void jbigDecodeDiffLinePairDpTp(JbigContext* ctx, bool singleLine, bool, bool lastPairOfStripe) {
  DecodePair<true, true>(ctx, singleLine, lastPairOfStripe);
}

void jbigDecodeDiffStripe(JbigContext* ctx, std::uint32_t lines, bool lastStripe) {
  DecodeStripe<false, false>(ctx, lines, lastStripe);
}
void jbigDecodeDiffStripeTp(JbigContext* ctx, std::uint32_t lines, bool lastStripe) {
  DecodeStripe<true, false>(ctx, lines, lastStripe);
}
void jbigDecodeDiffStripeDp(JbigContext* ctx, std::uint32_t lines, bool lastStripe) {
  DecodeStripe<false, true>(ctx, lines, lastStripe);
}
void jbigDecodeDiffStripeDpTp(JbigContext* ctx, std::uint32_t lines, bool lastStripe) {
  DecodeStripe<true, true>(ctx, lines, lastStripe);
}

// Until both allocations have succeeded, ctx keeps its images as they were, so the early returns
// need no undoing there. Afterwards ctx holds both images and each exit goes through EndLayer.
std::int64_t jbigDecodeDiffLayer(JbigContext* ctx) {
  const std::uint32_t d = static_cast<std::uint32_t>(ctx->layerCounter);
  const JbigImageBlock low = ctx->current;
  if (!low.rows) return -1;
  JbigImageBlock hi{};
  hi.width = jbigHalve(ctx->xd, ctx->d - d);
  hi.height = jbigHalve(ctx->yd, ctx->d - d);
  hi.stride = static_cast<std::uint32_t>(jbigImageStride(hi.width));
  // One byte more than the pixels need: width 17 fills 3 bytes and gets 4. jbigCodeDiffLine writes
  // a 0 into that extra byte.
  hi.bytesPerRow = (hi.width + 15) / 8;
  hi.splitWhole = hi.width / 16;
  hi.splitRest = hi.width % 16;
  hi.guardRow = hi.height;
  hi.linesPerStripe = low.linesPerStripe * 2;
  hi.layer = static_cast<std::int32_t>(d);
  hi.rows = jbigAllocRows(std::uint64_t{hi.height} + 1, hi.stride);
  if (!hi.rows) return -1;
  std::memset(hi.rows[hi.guardRow], 0, hi.stride);
  ctx->diff.Release();
  // Deterministic prediction alone needs no arrays in the decoder, which reads its tables and the
  // rows; dpCodes serves the encoder.
  if (ctx->options & kJbigTpdon) {
    if (!ctx->diff.Allocate(low.width, false)) {
      jbigFreeRows(hi.rows);
      return -1;
    }
  }
  ctx->other = low;
  ctx->other.firstLine = 0;
  ctx->current = hi;
  ctx->diff.pair = 0;

  const StripeDecoder decodeStripe = PickStripeDecoder(ctx->options);
  const std::uint32_t stripes = ctx->indexStripes;
  for (std::uint32_t s = 0; s < stripes; ++s) {
    const bool lastStripe = s + 1 == stripes;
    // After a stripe that ended with SDRST the stripe is decoded as if it
    // began the layer: the lines above it, in both images, read as white.
    if (ctx->dec.sdrst) {
      ctx->current.firstLine = s * hi.linesPerStripe;
      ctx->other.firstLine = s * low.linesPerStripe;
    }
    jbigArithDecodeInit(ctx);
    // The last stripe takes what is left: at height 300 and 128 lines per stripe, stripe 2 has 300
    // - 256 = 44 lines.
    decodeStripe(ctx, lastStripe ? hi.height - s * hi.linesPerStripe : hi.linesPerStripe, lastStripe);
    // Markers this decoder cannot follow fail the layer; the lower image stays.
    if (ctx->dec.failed) {
      EndLayer(ctx, false);
      return -1;
    }
  }
  EndLayer(ctx, true);
  return static_cast<std::int64_t>(ctx->layerBytes);
}
