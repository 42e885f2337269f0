/*
 * Takes an encoding from the options record to the finished output. The header fields are set
 * first, then jbigStartEncoder opens the output and writes the header; after that rows are taken
 * and layers coded one per call, or a one-layer image is coded directly from the caller's rows,
 * and jbigFinishEncoder writes what remains. The steps share ctx->layerCounter, which runs from D
 * down to -1, and ctx->current, the image being coded.
 */
#include "encoder.h"

#include <cstring>

#include "diff_layer.h"
#include "entity_order.h"
#include "header.h"
#include "lowest_layer.h"
#include "row_array.h"
#include "stripe_index.h"

namespace {

// Only bit 0 of an option counts, so a flag of 2 reads as off.
std::uint32_t Bit(std::uint8_t flag, std::uint32_t bit) {
  return (flag & 1) ? bit : 0;
}

}  // namespace

void jbigDefaultOptions(JbigOptions* options, std::uint32_t xd, std::uint32_t yd, int d, std::int16_t flags) {
  options->xd = xd;
  options->yd = yd;
  // One layer gets a single stripe of YD rounded up to even: 7 lines give L0 = 8, and 8 lines stay
  // 8.
  options->l0 = d > 0 ? 8 : yd + (yd & 1);
  options->dl = 0;
  options->d = static_cast<std::uint8_t>(d);
  options->p = 1;
  options->mx = 8;
  options->my = 0;
  options->hitolo = 1;
  options->seq = 0;
  options->ileave = 0;
  options->smid = 0;
  options->lrltwo = 1;
  options->vlength = 1;
  options->tpdon = 1;
  options->tpbon = 1;
  options->dpon = 0;
  options->dppriv = 0;
  options->dplast = 0;
  options->flags = flags;
}

void jbigSetEncoderHeader(JbigContext* ctx, const JbigOptions& options) {
  ctx->xd = options.xd;
  ctx->yd = options.yd;
  ctx->l0 = options.l0;
  ctx->dl = options.dl;
  ctx->d = options.d;
  ctx->p = options.p;
  ctx->mx = options.mx;
  ctx->my = options.my;
  ctx->order = jbigWritableOrder(Bit(options.hitolo, kJbigHitolo) | Bit(options.seq, kJbigSeq) |
                                 Bit(options.ileave, kJbigIleave) | Bit(options.smid, kJbigSmid));
  ctx->options = Bit(options.lrltwo, kJbigLrltwo) | Bit(options.vlength, kJbigVlength) |
                 Bit(options.tpdon, kJbigTpdon) | Bit(options.tpbon, kJbigTpbon) |
                 Bit(options.dpon, kJbigDpon) | Bit(options.dppriv, kJbigDppriv) |
                 Bit(options.dplast, kJbigDplast);
}

int jbigStartEncoder(JbigContext* ctx) {
  // Sizes that would divide by zero or overflow are refused before any
  // file is created.
  if (jbigCheckGeometry(ctx) != 0) return -1;
  // No private deterministic-prediction table is ever written, and a file
  // that announced one would read in no decoder.
  if (ctx->options & kJbigDppriv) return -1;
  if (ctx->flags & JBIG_MEMORY) ctx->stream.SetMemoryOutput();
  if (jbigStreamOpenWrite(ctx->stream) != 0) return -1;
  if (jbigWriteBIH(ctx) != 0 || jbigAllocStripeIndex(ctx) != 0) {
    jbigStreamClose(ctx->stream);
    jbigStreamDiscardOutput(ctx->stream);
    return -1;
  }
  if (jbigOrderNeedsStaging(ctx)) ctx->enc.out.sink = &ctx->staged;
  // Entity offsets count from the start of the header, even while the coded bytes are staged;
  // jbigWriteStagedEntities takes these 20 bytes off again.
  ctx->enc.out.written = kJbigBihSize;
  ctx->layerCounter = static_cast<std::int32_t>(ctx->d);
  ctx->stripesPerLayer = ctx->indexStripes;
  ctx->role = kJbigRoleEncoder;
  ctx->constant = kJbigRoleConstant;
  return 0;
}

int jbigAllocImage(JbigContext* ctx) {
  JbigImageBlock& im = ctx->current;
  im.width = ctx->xd;
  im.height = ctx->yd;
  im.stride = static_cast<std::uint32_t>(jbigImageStride(ctx->xd));
  // Leaves a spare byte after the pixels: 8 pixels give 2 bytes, 9 give 3.
  im.bytesPerRow = (ctx->xd + 15) / 8;
  im.guardRow = ctx->yd;
  im.linesPerStripe = ctx->l0 << ctx->d;
  im.layer = static_cast<std::int32_t>(ctx->d);
  im.nextLine = 0;
  im.rows = jbigAllocRows(static_cast<std::uint64_t>(ctx->yd) + 1, im.stride);
  return im.rows ? 0 : -1;
}

bool jbigTakesFullResolutionRows(const JbigContext* ctx) {
  return !ctx->current.rows || ctx->current.layer == static_cast<std::int32_t>(ctx->d);
}

int jbigTakeRows(JbigContext* ctx, const JbigImage& image) {
  if (image.bitsPerPixel != 1 || !jbigTakesFullResolutionRows(ctx)) return -1;
  if (!ctx->current.rows && jbigAllocImage(ctx) != 0) return -1;
  JbigImageBlock& im = ctx->current;
  std::uint32_t n = image.height;
  // nextLine stops at YD, so the difference cannot wrap. Once the image is full, n is 0 and the
  // call succeeds without reading the source, even a null one.
  if (n > ctx->yd - im.nextLine) n = ctx->yd - im.nextLine;
  if (n > 0 && !image.topRow) return -1;
  // A wider image is clipped to the image width.
  const std::uint32_t width = image.width < ctx->xd ? image.width : ctx->xd;
  const std::uint32_t bytes = (width + 7) / 8;
  const std::uint32_t lastByte = (ctx->xd - 1) / 8;
  // Keeps the pixels of the last byte that lie inside the width: a width of 10 shifts by 6 and
  // gives 0xC0, a width of 16 shifts by 0 and gives 0xFF.
  const std::uint8_t lastMask = static_cast<std::uint8_t>(0xFF << ((8 - ctx->xd % 8) % 8));
  const std::uint8_t* src = image.topRow;
  for (std::uint32_t i = 0; i < n; ++i) {
    std::uint8_t* row = im.rows[im.nextLine++];
    std::memcpy(row, src, bytes);
    // Pixels past the width take part in the contexts and the typical-line
    // test; they must read as white.
    if (bytes > lastByte) row[lastByte] &= lastMask;
    row[bytes] = 0;
    src += image.stride;
  }
  return 0;
}

int jbigEncodeOneLayer(JbigContext* ctx, const JbigImage& image) {
  const std::int64_t rowBytes = (ctx->xd + 7) / 8;
  // Rows already taken or a layer already coded rule this path out. A negative stride, for rows
  // stored bottom-up, is compared by its size.
  if (image.bitsPerPixel != 1 || ctx->d != 0 || ctx->layerCounter != 0 || ctx->current.rows ||
      !image.topRow || image.width < ctx->xd || image.height < ctx->yd ||
      (image.stride < 0 ? -std::int64_t{image.stride} : image.stride) < rowBytes) {
    return -1;
  }
  --ctx->layerCounter;
  return jbigEncodeOneLayerFrom(ctx, image.topRow, image.stride);
}

int jbigEncodeNextLayer(JbigContext* ctx) {
  if (!ctx->current.rows && ctx->layerCounter == static_cast<std::int32_t>(ctx->d)) return -1;
  if (ctx->layerCounter < 0) return -1;
  // The counter drops before the layer is coded: with D = 2, three calls code layers 2, 1 and 0,
  // and a fourth returns -1.
  const std::int32_t layer = ctx->layerCounter--;
  if (layer > 0) return jbigEncodeDiffLayer(ctx);
  return jbigEncodeLowestLayer(ctx);
}

// The tests run in this order because writing the staged entities changes the offsets that the
// stripe index then records.
int jbigFinishEncoder(JbigContext* ctx) {
  // Every layer must have been coded, or the file would be short of stripes.
  if (ctx->layerCounter >= 0 || (ctx->enc.out.sink == &ctx->staged && jbigWriteStagedEntities(ctx) != 0) ||
      (!(ctx->flags & JBIG_NO_INDEX) && jbigWriteStripeIndex(ctx) != 0)) {
    return -1;
  }
  jbigFreeRows(ctx->current.rows);
  ctx->current.rows = nullptr;
  return 0;
}
