// Differential layers: the encoder halves the resolution of the current image
// while it codes it against the half-resolution image; the decoder doubles
// the resolution of the current image from the coded layer.
#pragma once

#include "context.h"

// Codes the current image as differential layer d (its layer number) into row
// d of the stripe index and makes its reduction the current image; 0 or -1.
int jbigEncodeDiffLayer(JbigContext* ctx);
// Decodes layer d (the layer counter, already advanced) from the current image
// of layer d - 1, which it replaces; the bytes of the layer's stripe data
// entities, or -1 (the lower image then stays current).
std::int64_t jbigDecodeDiffLayer(JbigContext* ctx);

// Encoder steps of one layer, over the context's working state.
// Stripe coders (lines in the stripe, whether it is the last stripe), one per
// combination of typical (Tp) and deterministic (Dp) prediction. The caller
// starts the coder before and flushes it after.
void jbigEncodeDiffStripe(JbigContext* ctx, std::uint32_t lines, bool lastStripe);
void jbigEncodeDiffStripeTp(JbigContext* ctx, std::uint32_t lines, bool lastStripe);
void jbigEncodeDiffStripeDp(JbigContext* ctx, std::uint32_t lines, bool lastStripe);
void jbigEncodeDiffStripeDpTp(JbigContext* ctx, std::uint32_t lines, bool lastStripe);
// Moves on to the next pair and, unless `last`, computes the reduced line
// below it.
void jbigReduceLine(JbigContext* ctx, bool last);
// 0 when the pair is typical, 1 when it is not; fills the marks.
int jbigCheckTypicalDiff(JbigContext* ctx, bool lastPairOfStripe);
// Line-pair coders: plain, passing over uniform parents of a typical pair,
// passing over deterministically predicted pixels, or both.
void jbigEncodeDiffLinePair(JbigContext* ctx, bool singleLine, bool lastPairOfStripe);
void jbigEncodeDiffLinePairTp(JbigContext* ctx, bool singleLine, bool lastPairOfStripe);
void jbigEncodeDiffLinePairDp(JbigContext* ctx, bool singleLine, bool lastPairOfStripe);
void jbigEncodeDiffLinePairDpTp(JbigContext* ctx, bool singleLine, bool lastPairOfStripe);

// Decoder steps of one layer, the mirror of the encoder's.
void jbigDecodeDiffStripe(JbigContext* ctx, std::uint32_t lines, bool lastStripe);
void jbigDecodeDiffStripeTp(JbigContext* ctx, std::uint32_t lines, bool lastStripe);
void jbigDecodeDiffStripeDp(JbigContext* ctx, std::uint32_t lines, bool lastStripe);
void jbigDecodeDiffStripeDpTp(JbigContext* ctx, std::uint32_t lines, bool lastStripe);
void jbigDecodeDiffLinePair(JbigContext* ctx, bool singleLine, bool lastStripe, bool lastPairOfStripe);
void jbigDecodeDiffLinePairTp(JbigContext* ctx, bool singleLine, bool lastStripe, bool lastPairOfStripe);
void jbigDecodeDiffLinePairDp(JbigContext* ctx, bool singleLine, bool lastStripe, bool lastPairOfStripe);
void jbigDecodeDiffLinePairDpTp(JbigContext* ctx, bool singleLine, bool lastStripe, bool lastPairOfStripe);
