// The shell's contexts: global blocks, the registry of live handles, and
// reopening a decoder's file between layers.
#include "handles.h"

#include <windows.h>

#include <mutex>
#include <new>
#include <unordered_set>

#include "os_calls.h"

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
  if (role != JBIG_ENCODER && role != JBIG_DECODER) return nullptr;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(JbigContext));
  if (!block) return nullptr;
  void* memory = GlobalLock(block);
  if (!memory) {
    GlobalFree(block);
    return nullptr;
  }
  auto* ctx = new (memory) JbigContext;
  jbigInitContext(ctx, fileName, flags, jbigWindowsStreamServices());
  ctx->blockSize = sizeof(JbigContext);
  ctx->blockHandle = block;
  std::lock_guard<std::mutex> guard(RegistryLock());
  Registry().insert(ctx);
  return ctx;
}

int jbigDestroyContext(JbigContext* ctx) {
  {
    std::lock_guard<std::mutex> guard(RegistryLock());
    Registry().erase(ctx);
  }
  jbigReleaseContextData(ctx);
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
