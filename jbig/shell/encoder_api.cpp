// The encoder's handle exports: prolog, row input, one call per layer, epilog.
#include "encoder.h"
#include "handles.h"
#include "jbig.h"

namespace {

// For an encoder whose finish failed. The stream is closed before its output is discarded, and the
// context goes last because the stream lives inside it; ctx is dead on return.
void ReleaseFailedEncoder(JbigContext* ctx) {
  jbigStreamClose(ctx->stream);
  jbigStreamDiscardOutput(ctx->stream);
  jbigDestroyContext(ctx);
}

}  // namespace

extern "C" {

JbigOptions* WINAPI jbigEncodeCreatDefaultOptions(JbigOptions* options, std::uint32_t xd, std::uint32_t yd,
                                                  int d, std::int16_t flags) {
  if (!options) return nullptr;
  jbigDefaultOptions(options, xd, yd, d, flags);
  return options;
}

JbigHandle WINAPI jbigEncodeProlog(const char* fileName, JbigOptions* options) {
  if (!options) return kJbigInvalidHandle;
  const std::int32_t flags = options->flags;  // widened with its sign
  if (!(flags & JBIG_MEMORY) && !fileName) return kJbigInvalidHandle;
  // In memory mode a file name passed by the caller is ignored, so null and non-null names behave
  // alike there.
  JbigContext* ctx = jbigCreateContext((flags & JBIG_MEMORY) ? nullptr : fileName, flags | JBIG_ENCODER);
  if (!ctx) return kJbigInvalidHandle;
  jbigSetEncoderHeader(ctx, *options);
  if (jbigStartEncoder(ctx) != 0) {
    jbigDestroyContext(ctx);
    return kJbigInvalidHandle;
  }
  // The address is kept, not a copy: the caller's record must stay alive and in place until the
  // epilog, which writes the coded block into it in memory mode.
  ctx->callerOptions = options;
  return jbigHandleOf(ctx);
}

int WINAPI jbigEncodeSetOrgDataFromRect(JbigHandle handle, const JbigImage* image) {
  JbigContext* ctx = jbigCheckHandle(handle, JBIG_ENCODER);
  if (!ctx || !image) return -1;
  return jbigTakeRows(ctx, *image);
}

int WINAPI jbigEncode(JbigHandle handle) {
  JbigContext* ctx = jbigCheckHandle(handle, JBIG_ENCODER);
  if (!ctx) return -1;
  return jbigEncodeNextLayer(ctx);
}

std::intptr_t WINAPI jbigEncodeGetImageAddress(JbigHandle handle, JbigImage* image) {
  JbigContext* ctx = jbigCheckHandle(handle, JBIG_ENCODER);
  if (!ctx || !image) return -1;
  // Only a differential layer produces a reduced image to describe.
  if (ctx->layerCounter >= static_cast<std::int32_t>(ctx->d) || !ctx->current.rows) return -1;
  const JbigImageBlock& im = ctx->current;
  *image = JbigImage{im.width, im.height, static_cast<std::int32_t>(im.stride), 1, 0, 0, im.rows[0]};
  // The result is the address of the caller's own record, not of pixels. Its row pointer borrows
  // the context's rows, so copy them before the epilog releases the images.
  return reinterpret_cast<std::intptr_t>(image);
}

int WINAPI jbigEncodeEpilog(JbigHandle handle) {
  JbigContext* ctx = jbigCheckHandle(handle, JBIG_ENCODER);
  if (!ctx) return -1;
  if (jbigFinishEncoder(ctx) != 0) {
    ReleaseFailedEncoder(ctx);
    return -1;
  }
  if (ctx->flags & JBIG_MEMORY) {
    ctx->callerOptions->codedData = ctx->stream.outBlock;
    ctx->callerOptions->codedBytes = static_cast<std::uint32_t>(ctx->stream.outSize);
    // The block now belongs to the caller, who frees it from the process heap; clearing the
    // pointer leaves the context with no claim on it when it is destroyed below.
    ctx->stream.outBlock = nullptr;
  }
  return jbigDestroyContext(ctx);
}

}  // extern "C"
