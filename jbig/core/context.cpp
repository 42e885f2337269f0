/*
 * Sets up, reopens and tears down the context that encoder and decoder share, and does the size
 * arithmetic for stripes and layers. Both coders are wired to the stream inside the same context,
 * so a context must stay at its address once it is initialised.
 */
#include "context.h"

#include <new>

#include "row_array.h"
#include "stripe_index.h"

void jbigInitContext(JbigContext* ctx, const char* fileName, std::int32_t flags,
                     const JbigStreamServices* services) {
  ctx->self = ctx;
  ctx->flags = flags;
  if (fileName) ctx->stream.name = fileName;
  ctx->stream.services = services;
  ctx->enc.out.sink = &ctx->stream;
  ctx->dec.source = &ctx->stream;
}

JbigContext* jbigNewContext(std::int32_t flags) {
  // Masking out the other flags leaves the role bits; neither or both of them set is refused
  // before anything is allocated.
  const std::int32_t role = flags & (JBIG_ENCODER | JBIG_DECODER);
  if (role != JBIG_ENCODER && role != JBIG_DECODER) return nullptr;
  auto* ctx = new (std::nothrow) JbigContext;
  if (!ctx) return nullptr;
  jbigInitContext(ctx, nullptr, flags | JBIG_MEMORY, nullptr);
  ctx->blockSize = sizeof(JbigContext);
  return ctx;
}

void jbigReleaseContextData(JbigContext* ctx) {
  jbigFreeStripeIndex(ctx);
  jbigFreeRows(ctx->current.rows);
  jbigFreeRows(ctx->other.rows);
  ctx->current.rows = nullptr;
  ctx->other.rows = nullptr;
}

void jbigDeleteContext(JbigContext* ctx) {
  if (!ctx) return;
  jbigReleaseContextData(ctx);
  jbigStreamDiscardOutput(ctx->stream);
  ctx->magic = 0;
  delete ctx;
}

int jbigReopenStream(JbigContext* ctx) {
  if (ctx->stream.IsMemory()) {
    jbigStreamReset(ctx->stream);
    return 0;
  }
  jbigStreamClose(ctx->stream);
  jbigStreamReset(ctx->stream);
  return jbigStreamOpenFile(ctx->stream) == 0 ? 0 : -1;
}

int jbigCloseStream(JbigContext* ctx) {
  jbigStreamClose(ctx->stream);
  return 0;
}

std::uint64_t jbigStripeCount(std::uint32_t yd, std::uint32_t l0, std::uint32_t d) {
  // Widened before the shift, as l0 << d may pass 32 bits. l0 must not be 0, or the division
  // fails. With yd 100, l0 16 and d 1, full is 32 and (100 + 31) / 32 gives 4 stripes.
  const std::uint64_t full = static_cast<std::uint64_t>(l0) << d;
  return (static_cast<std::uint64_t>(yd) + full - 1) / full;
}

std::uint32_t jbigHalve(std::uint32_t v, std::uint32_t times) {
  std::uint64_t x = v;
  // 64 bits keep x + 1 from wrapping at 0xFFFFFFFF. 0 stays 0 and 1 stays 1; 5 halved twice goes
  // 3, then 2.
  for (std::uint32_t i = 0; i < times && x > 1; ++i) x = (x + 1) / 2;
  return static_cast<std::uint32_t>(x);
}
