// The decoder's handle exports: prolog, layer queries, layer stepping, epilog.
#include "decoder.h"
#include "handles.h"
#include "jbig.h"
#include "row_array.h"

namespace {

// Undoes a failed open. The block is unlocked first because its handle is kept in the context that
// the last call destroys; with a null memHandle there is nothing to unlock.
void ReleaseDecoder(JbigContext* ctx) {
  if (ctx->stream.memHandle) GlobalUnlock(ctx->stream.memHandle);
  ctx->stream.memHandle = nullptr;
  jbigDestroyContext(ctx);
}

// The caller's block must hold the byte count it claims.
bool OpenMemoryInput(JbigContext* ctx, const JbigOptions* options) {
  HGLOBAL block = options->codedHandle;
  if (!block) return false;
  const SIZE_T size = GlobalSize(block);
  // GlobalSize gives 0 for a bad handle. A claim below the block's size passes, since GlobalAlloc
  // may round an allocation up: 1000 coded bytes in a 1008-byte block are fine.
  if (size == 0 || options->codedBytes > size) return false;
  auto* base = static_cast<const std::uint8_t*>(GlobalLock(block));
  if (!base) return false;
  // The lock outlives this call, as the stream reads through base; the caller must keep the block
  // until the epilog.
  ctx->stream.SetMemoryInput(base, options->codedBytes, block);
  return true;
}

}  // namespace

JbigContext* jbigOpenDecoder(const char* fileName, JbigOptions* options) {
  if (!options) return nullptr;
  const std::int32_t flags = options->flags;
  if (!(flags & JBIG_MEMORY) && !fileName) return nullptr;
  // Memory input wins over a file name, which is then ignored.
  JbigContext* ctx = jbigCreateContext((flags & JBIG_MEMORY) ? nullptr : fileName, flags | JBIG_DECODER);
  if (!ctx) return nullptr;
  if (flags & JBIG_MEMORY) {
    // An image offset is refused together with memory input.
    if ((flags & JBIG_OFFSET_VALID) || !OpenMemoryInput(ctx, options)) {
      ReleaseDecoder(ctx);
      return nullptr;
    }
  }
  if (jbigStartDecoder(ctx, options->imageOffset, options->imageLength) != 0) {
    ReleaseDecoder(ctx);
    return nullptr;
  }
  jbigReportHeader(ctx, options);
  return ctx;
}

extern "C" {

JbigHandle WINAPI jbigDecodeProlog(const char* fileName, JbigOptions* options) {
  JbigContext* ctx = jbigOpenDecoder(fileName, options);
  return ctx ? jbigHandleOf(ctx) : kJbigInvalidHandle;
}

int WINAPI jbigDecodeGetMaxLayer(JbigHandle handle) {
  JbigContext* ctx = jbigCheckHandle(handle, JBIG_DECODER);
  return ctx ? static_cast<int>(ctx->d) : -1;
}

int WINAPI jbigDecodeGetImageSize(JbigHandle handle, std::uint32_t* width, std::uint32_t* height, int layer) {
  JbigContext* ctx = jbigCheckHandle(handle, JBIG_DECODER);
  if (!ctx || !width || !height) return -1;
  // -1 asks for the layer decoded last; a counter still negative fails the range check below.
  if (layer == -1) layer = ctx->layerCounter;
  if (layer < 0 || layer > static_cast<int>(ctx->d)) return -1;
  // Halvings down from the top layer: with d = 2 and width 301, layer 0 takes two, 301 to 151 to
  // 76.
  const std::uint32_t times = ctx->d - static_cast<std::uint32_t>(layer);
  *width = jbigHalve(ctx->xd, times);
  *height = jbigHalve(ctx->yd, times);
  return 0;
}

// Fails until a layer has rows. The image receives a pointer to the decoder's own rows, not a
// copy, so its pixels must not be used after the epilog.
std::intptr_t WINAPI jbigDecodeGetImageAddress(JbigHandle handle, JbigImage* image) {
  JbigContext* ctx = jbigCheckHandle(handle, JBIG_DECODER);
  if (!ctx || !image || !ctx->current.rows) return -1;
  const JbigImageBlock& im = ctx->current;
  *image = JbigImage{im.width, im.height, static_cast<std::int32_t>(im.stride), 1, 1, 1, im.rows[0]};
  return reinterpret_cast<std::intptr_t>(image);
}

int WINAPI jbigDecodeGetDecodedBytes(JbigHandle handle) {
  JbigContext* ctx = jbigCheckHandle(handle, JBIG_DECODER);
  return ctx ? ctx->decodedBytes : -1;
}

int WINAPI jbigDecodeEpilog(JbigHandle handle) {
  JbigContext* ctx = jbigCheckHandle(handle, JBIG_DECODER);
  if (!ctx) return -1;
  // Rows and lock are released while the context that holds them still exists.
  jbigFreeRows(ctx->current.rows);
  ctx->current.rows = nullptr;
  if (ctx->stream.memHandle) GlobalUnlock(ctx->stream.memHandle);
  ctx->stream.memHandle = nullptr;
  return jbigDestroyContext(ctx);
}

}  // extern "C"
