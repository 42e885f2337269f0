// The scan-line compressor: lines pushed by the caller are split into bit
// planes, and every L0 lines each plane is coded as one stripe with the
// three-line template, the planes of a stripe one after another.
#include <cstring>

#include "arith_encoder.h"
#include "context.h"
#include "handles.h"
#include "jbig.h"
#include "lowest_layer.h"
#include "plane_split.h"
#include "row_array.h"

namespace {

// Plane p owns rows p * (L0 + 3) onwards of the context's row array: L0 rows
// for the stripe's lines, then the line two above and the line above the
// stripe's first line, then a spare row.
std::uint64_t PlaneBase(const JbigContext* ctx, std::uint32_t plane) {
  return static_cast<std::uint64_t>(plane) * (ctx->l0 + 3);
}

std::uint32_t StripeLinesFor(std::uint32_t height) {
  std::uint32_t l0 = 128;
  if (height % 128 == 0) l0 = 130;
  if (height % l0 == 0) l0 += 2;
  return l0;
}

int AllocPlaneRows(JbigContext* ctx) {
  JbigImageBlock& im = ctx->current;
  im = JbigImageBlock{};
  im.width = ctx->xd;
  im.height = ctx->yd;
  im.stride = static_cast<std::uint32_t>(jbigImageStride(ctx->xd));
  im.bytesPerRow = (ctx->xd + 15) / 8;
  im.linesPerStripe = ctx->l0;
  im.rows = jbigAllocRows(static_cast<std::uint64_t>(ctx->p) * (ctx->l0 + 3), im.stride);
  return im.rows ? 0 : -1;
}

// Codes `lines` lines of every plane as one stripe. The first stripe of the
// image starts every plane's statistics afresh.
int CodeStripe(JbigContext* ctx, std::uint32_t lines, bool firstStripe) {
  JbigImageBlock& im = ctx->current;
  const std::uint32_t l0 = ctx->l0;
  const std::size_t bytes = (ctx->xd + 7) / 8;
  for (std::uint32_t p = 0; p < ctx->p; ++p) {
    if (firstStripe) {
      im.stripesBegun = 0;
      ctx->ltp = 1;
    }
    const std::uint64_t base = PlaneBase(ctx, p);
    im.nextLine = static_cast<std::uint32_t>(base);
    im.line1 = im.rows[base + l0];
    im.line = im.rows[base + l0 + 1];
    jbigArithSelectPlane(ctx->enc, static_cast<int>(p));
    jbigArithEncodeInit(ctx);
    JbigStripeEntry unused{};
    if (jbigEncodeStripeLines(ctx, &unused, lines) != 0) return -1;
    // The stripe's last two lines are the lines above the next stripe.
    std::memcpy(im.rows[base + l0], im.rows[base + l0 - 2], bytes);
    std::memcpy(im.rows[base + l0 + 1], im.rows[base + l0 - 1], bytes);
  }
  return 0;
}

// Takes n lines (n = 0 codes the last, partial stripe and writes out what
// the coder holds); 0 or -1.
int WriteScanlinesCore(JbigCompressInfo* info, JbigContext* ctx, const std::uint8_t* const* lines,
                       std::uint32_t n) {
  JbigImageBlock& im = ctx->current;
  const std::uint32_t l0 = ctx->l0;
  const std::uint32_t bytes = (ctx->xd + 7) / 8;
  std::uint8_t* planeRows[8];
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::uint32_t slot = info->linesTaken % l0;
    for (std::uint32_t p = 0; p < ctx->p; ++p) planeRows[p] = im.rows[PlaneBase(ctx, p) + slot];
    if (jbigSplitPlanes(planeRows, ctx->p, info->bitsPerPixel, ctx->xd, lines[i]) != 0) return -1;
    for (std::uint32_t p = 0; p < ctx->p; ++p) planeRows[p][bytes] = 0;
    if (++info->linesTaken == 1) {
      for (std::uint32_t p = 0; p < ctx->p; ++p) {
        std::memset(im.rows[PlaneBase(ctx, p) + l0], 0, bytes + 1);
        std::memset(im.rows[PlaneBase(ctx, p) + l0 + 1], 0, bytes + 1);
      }
    }
    if (info->linesTaken % l0 == 0 && CodeStripe(ctx, l0, info->linesTaken == l0) != 0) return -1;
  }
  if (n > 0) return 0;
  const std::uint32_t rest = info->linesTaken % l0;
  if (rest != 0 && CodeStripe(ctx, rest, info->linesTaken < l0) != 0) return -1;
  return jbigFlushOutput(ctx->enc.out);
}

// Ends the compressor after a failure: the context is released (its output
// closed) and the record no longer names it.
int Abandon(JbigCompressInfo* info, JbigContext* ctx) {
  jbigDestroyContext(ctx);
  info->encoder = kJbigInvalidHandle;
  return -1;
}

}  // namespace

extern "C" {

JbigOptions* WINAPI jbig_create_compress(JbigCompressInfo* info, std::size_t /*unused*/) {
  if (!info) return nullptr;
  info->reserved1 = 0;
  jbigEncodeCreatDefaultOptions(&info->options, info->width, info->height, 0, JBIG_KEEP_POLARITY);
  info->destination = nullptr;
  info->encoder = kJbigInvalidHandle;
  info->state = kJbigCompressCreated;
  return &info->options;
}

int WINAPI jbig_start_compress(JbigCompressInfo* info) {
  if (!info) return -1;
  // The name is the caller's buffer: it must end inside it.
  if (!std::memchr(info->fileName, 0, sizeof info->fileName)) return -1;
  JbigOptions& o = info->options;
  // One layer only, and no more planes than the splitter fills. The depth
  // of the pixels may still be set up to the first scan line, where each
  // write checks it against the planes.
  if (o.d != 0 || o.p < 1 || o.p > 8) return -1;
  if (info->destination && info->destination->init) info->destination->init(info);

  o.mx = 0;
  o.hitolo = 0;
  o.seq = 0;
  o.ileave = o.smid = o.p != 1 ? 1 : 0;
  o.lrltwo = o.vlength = o.tpdon = o.tpbon = o.dpon = o.dppriv = o.dplast = 0;
  o.flags = JBIG_NO_INDEX;
  o.l0 = StripeLinesFor(info->height);

  const JbigHandle handle = jbigEncodeProlog(info->fileName, &o);
  JbigContext* ctx = jbigCheckHandle(handle, JBIG_ENCODER);
  if (!ctx) return -1;
  if (AllocPlaneRows(ctx) != 0) return Abandon(info, ctx);
  info->encoder = handle;
  info->linesTaken = 0;
  info->state = kJbigCompressStarted;
  return 0;
}

int WINAPI jbig_write_scanlines(JbigCompressInfo* info, const std::uint8_t* const* lines, std::uint32_t n) {
  if (!info) return -1;
  JbigContext* ctx = jbigCheckHandle(info->encoder, JBIG_ENCODER);
  if (!ctx) return -1;
  const std::uint32_t missing = info->linesTaken < ctx->yd ? ctx->yd - info->linesTaken : 0;
  if (n > missing) n = missing;
  // What the caller got wrong is refused before any line is taken; only a
  // failure to write ends the compressor.
  if (!jbigPlanesValid(ctx->p, info->bitsPerPixel)) return -1;
  if (n > 0 && !lines) return -1;
  for (std::uint32_t i = 0; i < n; ++i)
    if (!lines[i]) return -1;
  if (WriteScanlinesCore(info, ctx, lines, n) != 0) return Abandon(info, ctx);
  return static_cast<int>(n);
}

int WINAPI jbig_finish_compress(JbigCompressInfo* info) {
  if (!info) return -1;
  JbigContext* ctx = jbigCheckHandle(info->encoder, JBIG_ENCODER);
  if (!ctx) return -1;
  // Lines never given would be coded from whatever the rows last held.
  if (info->linesTaken < ctx->yd) return Abandon(info, ctx);
  const int coded = WriteScanlinesCore(info, ctx, nullptr, 0);
  ctx->layerCounter = -1;  // the one layer is done
  const int released = jbigEncodeEpilog(info->encoder);
  info->encoder = kJbigInvalidHandle;
  return coded != 0 || released != 0 ? -1 : 0;
}

}  // extern "C"
