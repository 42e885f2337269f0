// Global, local and process-heap memory over the C heap.
#include <win/errors.h>
#include <win/handles.h>
#include <win/memory.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace {

// One block of the C heap with its requested size. Size 0 still owns one
// byte so that the pointer is unique and valid.
struct Block {
  void* data = nullptr;
  SIZE_T size = 0;
};

// Leaves the block untouched on failure. The caller then owns the memory and must register it or
// hand it to a MovableBlock, as Block has no destructor.
bool AllocateBlock(Block& block, SIZE_T bytes, bool zero) {
  void* data = zero ? std::calloc(bytes ? bytes : 1, 1) : std::malloc(bytes ? bytes : 1);
  if (!data) return false;
  block.data = data;
  block.size = bytes;
  return true;
}

// Resizes in place or by moving; new bytes are zeroed when asked.
bool ResizeBlock(Block& block, SIZE_T bytes, bool zero) {
  // When realloc fails the old memory stays valid and block still describes it, so callers can
  // carry on with it.
  void* data = std::realloc(block.data, bytes ? bytes : 1);
  if (!data) return false;
  // Zeroing starts at the recorded size. A fixed block cut from 100 to 40 and then grown to 200
  // has bytes 40 to 199 cleared, old contents included.
  if (zero && bytes > block.size) std::memset(static_cast<char*>(data) + block.size, 0, bytes - block.size);
  block.data = data;
  block.size = bytes;
  return true;
}

// Fixed blocks and heap blocks are known by their pointers.
class PointerRegistry {
 public:
  // Adding a known pointer again overwrites its size, which GlobalReAlloc uses to shrink in place.
  void Add(const Block& block) {
    std::lock_guard lock(mutex_);
    blocks_[block.data] = block.size;
  }
  // Copies the entry out under the lock, so the result is a snapshot. A null block only asks
  // whether the pointer is known.
  bool Find(const void* pointer, Block* block) {
    std::lock_guard lock(mutex_);
    auto it = blocks_.find(pointer);
    if (it == blocks_.end()) return false;
    if (block) *block = Block{const_cast<void*>(it->first), it->second};
    return true;
  }
  // Of two threads freeing the same pointer just one gets true, and only that one may call free.
  bool Remove(const void* pointer) {
    std::lock_guard lock(mutex_);
    return blocks_.erase(pointer) != 0;
  }

 private:
  std::mutex mutex_;
  std::unordered_map<const void*, SIZE_T> blocks_;
};

PointerRegistry& FixedBlocks() {
  // Never deleted, so that destructors running at process exit can still free their blocks.
  static auto* registry = new PointerRegistry;
  return *registry;
}

// Kept apart from the fixed blocks: HeapFree refuses a pointer from GlobalAlloc, and GlobalFree
// one from HeapAlloc.
PointerRegistry& HeapBlocks() {
  static auto* registry = new PointerRegistry;
  return *registry;
}

// A movable block is a kernel object; its pointer is reached by locking.
struct MovableBlock : winplat::KernelObject {
  // Guards both block and locks, as a resize may change the data pointer while another thread is
  // locking.
  std::mutex mutex;
  Block block;
  unsigned locks = 0;
  // Runs when the last reference goes, so a call still using the object on another thread finishes
  // before the data is freed.
  ~MovableBlock() override { std::free(block.data); }
};

std::shared_ptr<MovableBlock> FindMovable(HGLOBAL mem) {
  return winplat::LookupHandleAs<MovableBlock>(mem);
}

// The process heap is a pseudo-handle; no other heap exists.
HANDLE const kProcessHeap = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(0x0FF0));

}  // namespace

extern "C" {

HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes) {
  Block block;
  if (!AllocateBlock(block, bytes, flags & GMEM_ZEROINIT)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // Without GMEM_MOVEABLE the result is the data pointer itself; with it the result is a handle
  // that GlobalLock must turn into a pointer.
  if (!(flags & GMEM_MOVEABLE)) {
    FixedBlocks().Add(block);
    return block.data;
  }
  auto movable = std::make_shared<MovableBlock>();
  // Ownership passes to the object here, and its destructor does the freeing from now on.
  movable->block = block;
  return winplat::RegisterHandle(std::move(movable));
}

HGLOBAL WINAPI GlobalReAlloc(HGLOBAL mem, SIZE_T bytes, UINT flags) {
  if (flags & GMEM_MODIFY) {  // changes attributes only, which we do not keep
    if (FixedBlocks().Find(mem, nullptr) || FindMovable(mem)) return mem;
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  const bool zero = flags & GMEM_ZEROINIT;
  Block block;
  if (FixedBlocks().Find(mem, &block)) {
    // A fixed block may only move when the caller allows it.
    if (bytes > block.size && !(flags & GMEM_MOVEABLE)) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    // Only the recorded size drops; the memory is not given back. Going from 100 to 40 and back to
    // 100 therefore counts as growth and needs GMEM_MOVEABLE.
    if (bytes <= block.size) {
      FixedBlocks().Add(Block{block.data, bytes});
      return mem;
    }
    // The entry must go before realloc. Once the old address is released another thread may be
    // given it and register it, and a later Remove would erase that thread's entry.
    FixedBlocks().Remove(mem);
    if (!ResizeBlock(block, bytes, zero)) {
      // The old block survived the failed resize, so it is registered again with its old size.
      FixedBlocks().Add(block);
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    FixedBlocks().Add(block);
    return block.data;
  }
  auto movable = FindMovable(mem);
  if (!movable) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  std::lock_guard lock(movable->mutex);
  if (movable->locks > 0 && bytes > movable->block.size) {  // a locked block cannot move
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (!ResizeBlock(movable->block, bytes, zero)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // The handle stays the same even if the data moved, so callers must lock again for the new
  // pointer.
  return mem;
}

LPVOID WINAPI GlobalLock(HGLOBAL mem) {
  // Fixed blocks keep no lock count; the handle already is the pointer.
  if (FixedBlocks().Find(mem, nullptr)) return mem;
  auto movable = FindMovable(mem);
  if (!movable) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  std::lock_guard lock(movable->mutex);
  ++movable->locks;
  return movable->block.data;
}

// TRUE means the block is still locked. After two locks the first unlock returns TRUE, the second
// FALSE with ERROR_SUCCESS, and a third FALSE with ERROR_NOT_LOCKED.
BOOL WINAPI GlobalUnlock(HGLOBAL mem) {
  if (FixedBlocks().Find(mem, nullptr)) {
    SetLastError(ERROR_SUCCESS);
    return FALSE;
  }
  auto movable = FindMovable(mem);
  if (!movable) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard lock(movable->mutex);
  if (movable->locks == 0) {
    SetLastError(ERROR_NOT_LOCKED);
    return FALSE;
  }
  if (--movable->locks == 0) {
    SetLastError(ERROR_SUCCESS);
    return FALSE;
  }
  return TRUE;
}

// A block allocated with 0 bytes also has size 0, so that result alone does not prove a failure.
SIZE_T WINAPI GlobalSize(HGLOBAL mem) {
  Block block;
  if (FixedBlocks().Find(mem, &block)) return block.size;
  auto movable = FindMovable(mem);
  if (!movable) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  std::lock_guard lock(movable->mutex);
  return movable->block.size;
}

HGLOBAL WINAPI GlobalFree(HGLOBAL mem) {
  if (!mem) return nullptr;
  // Only a pointer still in the registry reaches free; an unknown or already freed one falls
  // through to the error below.
  if (FixedBlocks().Remove(mem)) {
    std::free(mem);
    return nullptr;
  }
  // The type is checked first so that a handle of another kind, such as a file, is not closed by
  // mistake. The lock count is not consulted.
  if (FindMovable(mem) && winplat::UnregisterHandle(mem)) return nullptr;
  SetLastError(ERROR_INVALID_HANDLE);
  return mem;  // failure gives the handle back, as on Windows
}

HGLOBAL WINAPI GlobalHandle(LPCVOID pointer) {
  if (FixedBlocks().Find(pointer, nullptr)) return const_cast<void*>(pointer);
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

// Local and global memory are the same thing here, so a block from one family may be freed by the
// other.
HLOCAL WINAPI LocalAlloc(UINT flags, SIZE_T bytes) {
  return GlobalAlloc(flags, bytes);
}

HLOCAL WINAPI LocalFree(HLOCAL mem) {
  return GlobalFree(mem);
}

HANDLE WINAPI GetProcessHeap() {
  return kProcessHeap;
}

LPVOID WINAPI HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes) {
  if (heap != kProcessHeap) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  Block block;
  if (!AllocateBlock(block, bytes, flags & HEAP_ZERO_MEMORY)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  HeapBlocks().Add(block);
  return block.data;
}

LPVOID WINAPI HeapReAlloc(HANDLE heap, DWORD flags, LPVOID pointer, SIZE_T bytes) {
  Block block;
  if (heap != kProcessHeap || !HeapBlocks().Find(pointer, &block)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if ((flags & HEAP_REALLOC_IN_PLACE_ONLY) && bytes > block.size) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // Same order as in GlobalReAlloc: unregister, resize, register again, with the old entry
  // restored on failure.
  HeapBlocks().Remove(pointer);
  if (!ResizeBlock(block, bytes, flags & HEAP_ZERO_MEMORY)) {
    HeapBlocks().Add(block);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  HeapBlocks().Add(block);
  return block.data;
}

SIZE_T WINAPI HeapSize(HANDLE heap, DWORD, LPCVOID pointer) {
  Block block;
  if (heap != kProcessHeap || !HeapBlocks().Find(pointer, &block)) {
    SetLastError(ERROR_INVALID_HANDLE);
    // Failure is -1 because 0 is a valid size.
    return static_cast<SIZE_T>(-1);
  }
  return block.size;
}

BOOL WINAPI HeapFree(HANDLE heap, DWORD, LPVOID pointer) {
  // Freeing null succeeds before the heap handle is even looked at.
  if (!pointer) return TRUE;
  if (heap != kProcessHeap || !HeapBlocks().Remove(pointer)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::free(pointer);
  return TRUE;
}

}  // extern "C"
