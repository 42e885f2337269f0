// The decoder's handle exports: prolog, layer queries, layer stepping, epilog.
#include "decoder.h"
#include "diff_layer.h"
#include "header.h"
#include "jbig.h"
#include "lowest_layer.h"
#include "row_array.h"
#include "stripe_index.h"

namespace {

// Serves the failing steps of jbigOpenDecoder, whether or not a memory block is locked yet. The
// unlock comes first because the handle is read from the context.
void ReleaseDecoder(JbigContext* ctx) {
  if (ctx->stream.memHandle) GlobalUnlock(ctx->stream.memHandle);
  ctx->stream.memHandle = nullptr;
  jbigDestroyContext(ctx);
}

// The caller's block must hold the byte count it claims.
bool OpenMemoryInput(JbigContext* ctx, const JbigOptions* options) {
  HGLOBAL block = options->codedHandle;
  if (!block) return false;
  // GlobalSize gives 0 for a handle it cannot measure. The block may be larger than codedBytes,
  // since the system can round allocations up, but not smaller.
  const SIZE_T size = GlobalSize(block);
  if (size == 0 || options->codedBytes > size) return false;
  auto* base = static_cast<const std::uint8_t*>(GlobalLock(block));
  if (!base) return false;
  ctx->stream.SetMemoryInput(base, options->codedBytes, block);
  return true;
}

// Reduces the masked bit to 0 or 1 before it is narrowed: a flag such as 0x100 would otherwise
// become 0 in a byte.
std::uint8_t FlagBit(std::uint32_t word, std::uint32_t bit) { return (word & bit) ? 1 : 0; }

// Called once the open can no longer fail, so a failed open leaves the caller's header fields as
// they were. The caller's flags are kept and at most JBIG_INDEX_ABSENT is added.
void ReportHeader(const JbigContext* ctx, JbigOptions* options) {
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
  if (ctx->flags & JBIG_INDEX_ABSENT) options->flags = static_cast<std::int16_t>(options->flags | JBIG_INDEX_ABSENT);
}

}  // namespace

JbigContext* jbigOpenDecoder(const char* fileName, JbigOptions* options) {
  if (!options) return nullptr;
  const std::int32_t flags = options->flags;
  if (!(flags & JBIG_MEMORY) && !fileName) return nullptr;
  JbigContext* ctx = jbigCreateContext((flags & JBIG_MEMORY) ? nullptr : fileName, flags | JBIG_DECODER);
  if (!ctx) return nullptr;
  if (flags & JBIG_MEMORY) {
    // An offset is accepted for files only; together with JBIG_MEMORY it makes the open fail.
    if ((flags & JBIG_OFFSET_VALID) || !OpenMemoryInput(ctx, options)) {
      ReleaseDecoder(ctx);
      return nullptr;
    }
  }
  if (jbigStreamOpenRead(ctx->stream) != 0) {
    ReleaseDecoder(ctx);
    return nullptr;
  }
  if (flags & JBIG_OFFSET_VALID) {
    const std::uint64_t size = jbigStreamInputSize(ctx->stream);
    ctx->imageOffset = options->imageOffset;
    // A length of 0 means the rest of the input: size 1000 and offset 200 give 800. The comparison
    // keeps the unsigned subtraction from wrapping when the offset lies past the end, which is
    // refused just below.
    ctx->imageLength = options->imageLength != 0 ? options->imageLength
                       : size > ctx->imageOffset ? size - ctx->imageOffset
                                                 : 0;
    if (ctx->imageOffset >= size) {
      ReleaseDecoder(ctx);
      return nullptr;
    }
  }
  // The order matters: the check and the index both work from the values that reading the header
  // puts into the context.
  if (jbigReadBIH(ctx) != 0 || jbigCheckDecodable(ctx) != 0 || jbigLoadStripeIndex(ctx) != 0) {
    ReleaseDecoder(ctx);
    return nullptr;
  }
  // No layer is decoded yet; the first jbigDecodeNextLayer raises this to 0, the lowest layer.
  ctx->layerCounter = -1;
  ctx->stripesPerLayer = ctx->indexStripes;
  // A file is not kept open between calls; jbigDecodeNextLayer reopens it for each layer.
  jbigStreamClose(ctx->stream);
  ReportHeader(ctx, options);
  ctx->role = kJbigRoleDecoder;
  ctx->constant = kJbigRoleConstant;
  return ctx;
}

std::int64_t jbigDecodeNextLayer(JbigContext* ctx) {
  // The cast keeps the comparison signed. Against an unsigned d, the starting value -1 would turn
  // into the largest number and no layer would ever be decoded.
  if (ctx->layerCounter >= static_cast<std::int32_t>(ctx->d)) return -1;
  // Remembers whether this call opened the file, so that a stream the caller already had open is
  // left open.
  const bool reopened = !ctx->stream.IsMemory() && !ctx->stream.file;
  if (reopened && jbigReopenStream(ctx) != 0) return -1;
  ++ctx->layerCounter;
  ctx->layerBytes = 0;
  std::int64_t result = -1;
  if (ctx->layerCounter == 0)
    result = jbigDecodeLowestLayer(ctx);
  else
    result = jbigDecodeDiffLayer(ctx);
  // Steps back after a failure, so the counter still names the last layer that was decoded.
  if (result < 0) --ctx->layerCounter;
  if (reopened) jbigCloseStream(ctx);
  return result;
}

extern "C" {

JbigHandle WINAPI jbigDecodeProlog(const char* fileName, JbigOptions* options) {
  JbigContext* ctx = jbigOpenDecoder(fileName, options);
  return ctx ? jbigHandleOf(ctx) : kJbigInvalidHandle;
}

// Gives the highest layer number, not a count: layers run from 0 to d.
int WINAPI jbigDecodeGetMaxLayer(JbigHandle handle) {
  JbigContext* ctx = jbigCheckHandle(handle, JBIG_DECODER);
  return ctx ? static_cast<int>(ctx->d) : -1;
}

int WINAPI jbigDecodeGetImageSize(JbigHandle handle, std::uint32_t* width, std::uint32_t* height, int layer) {
  JbigContext* ctx = jbigCheckHandle(handle, JBIG_DECODER);
  if (!ctx || !width || !height) return -1;
  // -1 asks for the layer decoded last. Before the first one the counter is itself -1, and the
  // range check below rejects it.
  if (layer == -1) layer = ctx->layerCounter;
  if (layer < 0 || layer > static_cast<int>(ctx->d)) return -1;
  // Layer d has full size and each layer below it half: with d = 3 and a width of 1728, layer 1 is
  // halved twice, to 432.
  const std::uint32_t times = ctx->d - static_cast<std::uint32_t>(layer);
  *width = jbigHalve(ctx->xd, times);
  *height = jbigHalve(ctx->yd, times);
  return 0;
}

std::intptr_t WINAPI jbigDecodeGetImageAddress(JbigHandle handle, JbigImage* image) {
  JbigContext* ctx = jbigCheckHandle(handle, JBIG_DECODER);
  if (!ctx || !image || !ctx->current.rows) return -1;
  const JbigImageBlock& im = ctx->current;
  *image = JbigImage{im.width, im.height, static_cast<std::int32_t>(im.stride), 1, 1, 1, im.rows[0]};
  // Success returns the address of the caller's own structure, not of the pixels. The row pointer
  // stored in it refers to memory of the context, which jbigDecodeEpilog frees.
  return reinterpret_cast<std::intptr_t>(image);
}

int WINAPI jbigDecodeGetDecodedBytes(JbigHandle handle) {
  JbigContext* ctx = jbigCheckHandle(handle, JBIG_DECODER);
  return ctx ? ctx->decodedBytes : -1;
}

int WINAPI jbigDecodeEpilog(JbigHandle handle) {
  JbigContext* ctx = jbigCheckHandle(handle, JBIG_DECODER);
  if (!ctx) return -1;
  jbigFreeRows(ctx->current.rows);
  // Cleared so that the context is not destroyed with a pointer to freed rows.
  ctx->current.rows = nullptr;
  if (ctx->stream.memHandle) GlobalUnlock(ctx->stream.memHandle);
  ctx->stream.memHandle = nullptr;
  return jbigDestroyContext(ctx);
}

}  // extern "C"
