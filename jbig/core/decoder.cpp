/*
 * Prepares a context for decoding, then decodes one resolution layer per call, lowest first.
 * layerCounter carries the progress between calls: -1 after the start, then the last layer
 * decoded. The stream is closed after the start, and a file is opened again just for the duration
 * of each layer.
 */
#include "decoder.h"

#include "diff_layer.h"
#include "header.h"
#include "lowest_layer.h"
#include "stripe_index.h"

namespace {

std::uint8_t FlagBit(std::uint32_t word, std::uint32_t bit) {
  return (word & bit) ? 1 : 0;
}

}  // namespace

int jbigStartDecoder(JbigContext* ctx, std::uint32_t imageOffset, std::uint32_t imageLength) {
  if (jbigStreamOpenRead(ctx->stream) != 0) return -1;
  if (ctx->flags & JBIG_OFFSET_VALID) {
    const std::uint64_t size = jbigStreamInputSize(ctx->stream);
    ctx->imageOffset = imageOffset;
    // A length of 0 means the rest of the input: size 1000 and offset 200 give 800. The comparison
    // keeps the unsigned subtraction from wrapping when the offset lies past the end, which the
    // next test refuses.
    ctx->imageLength = imageLength != 0 ? imageLength : size > ctx->imageOffset ? size - ctx->imageOffset : 0;
    if (ctx->imageOffset >= size) return -1;
  }
  // The order matters: the check and the index work on the header fields just read, and || stops
  // at the first failure.
  if (jbigReadBIH(ctx) != 0 || jbigCheckDecodable(ctx) != 0 || jbigLoadStripeIndex(ctx) != 0) return -1;
  ctx->layerCounter = -1;
  ctx->stripesPerLayer = ctx->indexStripes;
  jbigStreamClose(ctx->stream);
  ctx->role = kJbigRoleDecoder;
  ctx->constant = kJbigRoleConstant;
  return 0;
}

std::int64_t jbigDecodeNextLayer(JbigContext* ctx) {
  // The cast keeps the comparison signed; as unsigned, the starting -1 would exceed any d and end
  // decoding at once.
  if (ctx->layerCounter >= static_cast<std::int32_t>(ctx->d)) return -1;
  // Remembers whether this call opened the file, so that a stream already open on entry is left
  // open.
  const bool reopened = !ctx->stream.IsMemory() && !ctx->stream.file;
  if (reopened && jbigReopenStream(ctx) != 0) return -1;
  ++ctx->layerCounter;
  ctx->layerBytes = 0;
  std::int64_t result = -1;
  if (ctx->layerCounter == 0)
    result = jbigDecodeLowestLayer(ctx);
  else
    result = jbigDecodeDiffLayer(ctx);
  // Steps back to the last layer decoded, so another call tries the same layer again.
  if (result < 0) --ctx->layerCounter;
  if (reopened) jbigCloseStream(ctx);
  return result;
}

void jbigReportHeader(const JbigContext* ctx, JbigOptions* options) {
  options->xd = ctx->xd;
  options->yd = ctx->yd;
  options->l0 = ctx->l0;
  options->dl = static_cast<std::uint8_t>(ctx->dl);
  options->d = static_cast<std::uint8_t>(ctx->d);
  options->p = static_cast<std::uint8_t>(ctx->p);
  options->mx = static_cast<std::uint8_t>(ctx->mx);
  options->my = static_cast<std::uint8_t>(ctx->my);
  options->hitolo = FlagBit(ctx->order, kJbigHitolo);
  options->seq = FlagBit(ctx->order, kJbigSeq);
  options->ileave = FlagBit(ctx->order, kJbigIleave);
  options->smid = FlagBit(ctx->order, kJbigSmid);
  options->lrltwo = FlagBit(ctx->options, kJbigLrltwo);
  options->vlength = FlagBit(ctx->options, kJbigVlength);
  options->tpdon = FlagBit(ctx->options, kJbigTpdon);
  options->tpbon = FlagBit(ctx->options, kJbigTpbon);
  options->dpon = FlagBit(ctx->options, kJbigDpon);
  options->dppriv = FlagBit(ctx->options, kJbigDppriv);
  options->dplast = FlagBit(ctx->options, kJbigDplast);
  // ORed in, so flags already in the caller's record survive.
  if (ctx->flags & JBIG_INDEX_ABSENT)
    options->flags = static_cast<std::int16_t>(options->flags | JBIG_INDEX_ABSENT);
}
