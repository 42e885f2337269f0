/*
 * Hands out codec contexts that live in locked global memory and keeps a mutex-guarded set of
 * their addresses, which jbigCheckHandle searches before it reads a handle's fields. Creation
 * enters a context as its last step and destruction removes it first, so the set names only fully
 * built ones. One stream per context serves as both the encoder's sink and the decoder's source.
 * Two helpers do the rounding-up arithmetic for stripe counts and reduced sizes.
 */
#include "context.h"

#include <mutex>
#include <new>
#include <unordered_set>

#include "row_array.h"
#include "stripe_index.h"

namespace {

// The contexts handed out and not yet destroyed: a handle is used only when
// it is one of them, so a stale or made-up handle fails instead of crashing.
std::mutex& RegistryLock() {
  static std::mutex lock;
  return lock;
}
std::unordered_set<const JbigContext*>& Registry() {
  static std::unordered_set<const JbigContext*> live;
  return live;
}

}  // namespace

JbigContext* jbigCreateContext(const char* fileName, std::int32_t flags) {
  const std::int32_t role = flags & (JBIG_ENCODER | JBIG_DECODER);
  // Exactly one role bit must be set; neither or both yields null.
  if (role != JBIG_ENCODER && role != JBIG_DECODER) return nullptr;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(JbigContext));
  if (!block) return nullptr;
  void* memory = GlobalLock(block);
  if (!memory) {
    GlobalFree(block);
    return nullptr;
  }
  // The block is movable, so it stays locked until destruction; unlocking it earlier could
  // invalidate ctx and the pointers into it.
  auto* ctx = new (memory) JbigContext;
  ctx->self = ctx;
  ctx->blockSize = sizeof(JbigContext);
  ctx->blockHandle = block;
  ctx->flags = flags;
  if (fileName) ctx->stream.name = fileName;
  ctx->enc.out.sink = &ctx->stream;
  ctx->dec.source = &ctx->stream;
  std::lock_guard<std::mutex> guard(RegistryLock());
  Registry().insert(ctx);
  return ctx;
}

int jbigDestroyContext(JbigContext* ctx) {
  {
    std::lock_guard<std::mutex> guard(RegistryLock());
    Registry().erase(ctx);
  }
  jbigFreeStripeIndex(ctx);
  jbigFreeRows(ctx->current.rows);
  jbigFreeRows(ctx->other.rows);
  // The handle is stored inside the block it frees, so it is copied out before the destructor
  // runs.
  HGLOBAL block = ctx->blockHandle;
  ctx->magic = 0;
  ctx->~JbigContext();  // closes the stream's file
  GlobalUnlock(block);
  return GlobalFree(block) == nullptr ? 0 : -1;
}

JbigContext* jbigCheckHandle(JbigHandle handle, std::int32_t role) {
  if (handle == 0 || handle == kJbigInvalidHandle) return nullptr;
  auto* ctx = reinterpret_cast<JbigContext*>(handle);
  {
    std::lock_guard<std::mutex> guard(RegistryLock());
    if (!Registry().count(ctx)) return nullptr;
  }
  if (ctx->magic != kJbigMagic) return nullptr;
  if ((ctx->flags & (JBIG_ENCODER | JBIG_DECODER)) != role) return nullptr;
  return ctx;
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
  // Widened before the shift so that high bits survive; l0 must not be 0. With yd 100, l0 32 and d
  // 1, full is 64 and the count (100 + 63) / 64 = 2.
  const std::uint64_t full = static_cast<std::uint64_t>(l0) << d;
  return (static_cast<std::uint64_t>(yd) + full - 1) / full;
}

std::uint32_t jbigHalve(std::uint32_t v, std::uint32_t times) {
  // 64 bits keep x + 1 from wrapping at 0xFFFFFFFF. Each halving rounds up, 5 to 3 to 2 to 1, and
  // 0 stays 0.
  std::uint64_t x = v;
  for (std::uint32_t i = 0; i < times && x > 1; ++i) x = (x + 1) / 2;
  return static_cast<std::uint32_t>(x);
}
