/*
 * Moves bytes to and from either a file of the services or a block of memory, with one mode bit
 * deciding which branch each call takes. An open call sets the direction and clears the positions,
 * after which reads, writes and seeks keep filePos, memPos or outSize current. Memory output only
 * grows at its end. Closing ends the file alone, so an output block outlives it until it is handed
 * on or discarded.
 */
#include "stream.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "arith_encoder.h"

JbigStream::~JbigStream() {
  jbigStreamClose(*this);
}

void JbigStream::SetMemoryInput(const std::uint8_t* base, std::uint64_t size, void* handle) {
  mode |= kJbigStreamMemory;
  memBase = base;
  memSize = size;
  memPos = 0;
  memHandle = handle;
}

void JbigStream::SetMemoryOutput() {
  mode |= kJbigStreamMemory;
}

bool JbigStream::Write(const std::uint8_t* bytes, std::size_t n) {
  return jbigStreamWrite(*this, bytes, n) == static_cast<std::int64_t>(n);
}

// Folds the -1 of jbigStreamRead into 0, so callers of this interface see the end and a failure
// alike.
std::int64_t JbigStream::Read(std::uint8_t* buffer, std::size_t n) {
  const std::int64_t got = jbigStreamRead(*this, buffer, n);
  return got < 0 ? 0 : got;
}

bool JbigStream::SeekTo(std::uint64_t position) {
  if (position > static_cast<std::uint64_t>(INT64_MAX)) return false;
  return jbigStreamSeek(*this, static_cast<std::int64_t>(position), JbigSeekOrigin::Begin) >= 0;
}

std::uint64_t JbigStream::Position() const {
  // Memory output is append-only, so its position is the number of bytes written.
  if (IsMemory()) return (mode & kJbigStreamWrite) ? outSize : memPos;
  return filePos;
}

namespace {

void OpenedFile(JbigStream& s, JbigFileMode mode) {
  s.file = s.services ? s.services->openFile(s.name.c_str(), mode) : nullptr;
  s.filePos = 0;
  if (!s.file) s.error = kJbigStreamOpenFailed;
}

// Plain memory output (no services) is a heap block while it is small and
// from kJbigMappedFrom on a mapping in whole huge pages, which the kernel
// may back with one page each: writing a large coded image then takes a few
// page faults rather than one per 4 KB, and growing it copies nothing.
constexpr std::uint64_t kJbigHugePage = std::uint64_t{2} << 20;
constexpr std::uint64_t kJbigMappedFrom = std::uint64_t{64} << 10;

// The plain block of at least `need` bytes; false when no memory was had.
bool GrowPlainOutput(JbigStream& s, std::uint64_t need) {
  // Doubling keeps the number of moves small. With 40000 bytes held and 70000 needed, the capacity
  // becomes 80000, which is over 65536 and so is rounded up to one huge page, 2097152 bytes; the
  // next growth gives 4194304.
  std::uint64_t capacity = std::max(need, 2 * s.outCapacity);
  if (capacity <= kJbigMappedFrom) {
    void* grown = std::realloc(s.outBlock, static_cast<std::size_t>(capacity));
    if (!grown) return false;
    s.outBlock = static_cast<std::uint8_t*>(grown);
    s.outCapacity = capacity;
    return true;
  }
  capacity = (capacity + kJbigHugePage - 1) / kJbigHugePage * kJbigHugePage;
  void* grown;
  if (s.outMapped) {
    // The kernel moves the pages to the new address if it must, so the contents come along without
    // a copy here.
    grown = mremap(s.outBlock, s.outCapacity, capacity, MREMAP_MAYMOVE);
  } else {
    grown = mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  }
  if (grown == MAP_FAILED) return false;
  // Only a hint: the result is ignored because the mapping works with ordinary pages too.
  madvise(grown, capacity, MADV_HUGEPAGE);
  // This runs once, when the output first outgrows the heap. The bytes written so far are copied
  // before the old block is freed, and outMapped then makes later growth use mremap and the
  // discard use munmap.
  if (!s.outMapped) {
    if (s.outSize > 0) std::memcpy(grown, s.outBlock, s.outSize);
    std::free(s.outBlock);
    s.outMapped = true;
  }
  s.outBlock = static_cast<std::uint8_t*>(grown);
  s.outCapacity = capacity;
  return true;
}

}  // namespace

std::uint32_t jbigStreamOpenWrite(JbigStream& s) {
  // Only the memory bit survives, so a direction left from an earlier open cannot mix with the new
  // one.
  s.mode = (s.mode & kJbigStreamMemory) | kJbigStreamWrite;
  if (!s.IsMemory()) {
    OpenedFile(s, JbigFileMode::kCreate);
    if (!s.file) return kJbigStreamFailure;
  } else {
    // The old block is forgotten, not freed: it must have been handed on or discarded before the
    // stream is opened again.
    s.outBlock = nullptr;
    s.outCapacity = 0;
    s.outMapped = false;
  }
  jbigStreamReset(s);
  return 0;
}

std::uint32_t jbigStreamOpenRead(JbigStream& s) {
  s.mode = (s.mode & kJbigStreamMemory) | kJbigStreamRead;
  if (!s.IsMemory()) {
    // Without services the size counts as -1, so opening a named file fails here.
    const std::int64_t size = s.services ? s.services->fileSize(s.name.c_str()) : -1;
    if (size < 0) {
      s.error = kJbigStreamOpenFailed;
      return static_cast<std::uint32_t>(-1);
    }
    s.fileSize = static_cast<std::uint64_t>(size);
    OpenedFile(s, JbigFileMode::kRead);
    if (!s.file) return kJbigStreamFailure;
  }
  jbigStreamReset(s);
  return 0;
}

std::uint32_t jbigStreamOpenFile(JbigStream& s) {
  if (s.IsMemory()) return 1;
  OpenedFile(s, JbigFileMode::kRead);
  return s.file ? 0 : kJbigStreamFailure;
}

std::uint32_t jbigStreamOpenUpdate(JbigStream& s) {
  if (s.IsMemory()) return kJbigStreamFailure;
  OpenedFile(s, JbigFileMode::kUpdate);
  return s.file ? 0 : kJbigStreamFailure;
}

std::int64_t jbigStreamWrite(JbigStream& s, const void* bytes, std::size_t n) {
  if (!s.IsMemory()) {
    if (!s.file) return -1;
    const std::uint8_t* p = static_cast<const std::uint8_t*>(bytes);
    std::size_t left = n;
    while (left > 0) {
      // The file interface takes a 32-bit count, so a large write goes out in pieces of at most 1
      // GiB; 2.5 GiB takes three calls. A short piece fails the whole write.
      const std::uint32_t chunk = static_cast<std::uint32_t>(std::min<std::size_t>(left, 1u << 30));
      const std::int64_t put = s.file->Write(p, chunk);
      if (put != chunk) return -1;
      p += chunk;
      left -= chunk;
      s.filePos += chunk;
    }
    return static_cast<std::int64_t>(n);
  }
  const std::uint64_t need = s.outSize + n;
  if (need > s.outCapacity) {
    // A block of the services (the caller receives it) grows by whole
    // buffers, staying close to the data; plain memory doubles, so that a
    // large output is not moved again at every buffer.
    if (!s.services) {
      if (!GrowPlainOutput(s, need)) return -1;
    } else {
      // Rounds up to whole buffers: one byte more than a full multiple takes another entire
      // buffer.
      const std::uint64_t capacity = (need + kJbigIoBufferSize - 1) / kJbigIoBufferSize * kJbigIoBufferSize;
      void* grown = s.services->reallocate(s.outBlock, static_cast<std::size_t>(capacity));
      if (!grown) return -1;
      s.outBlock = static_cast<std::uint8_t*>(grown);
      s.outCapacity = capacity;
    }
  }
  if (n > 0) std::memcpy(s.outBlock + s.outSize, bytes, n);
  s.outSize = need;
  return static_cast<std::int64_t>(n);
}

std::int64_t jbigStreamRead(JbigStream& s, void* buffer, std::size_t n) {
  if (s.IsMemory()) {
    const std::uint64_t left = s.memPos < s.memSize ? s.memSize - s.memPos : 0;
    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(left, n));
    if (count > 0) std::memcpy(buffer, s.memBase + s.memPos, count);
    s.memPos += count;
    return static_cast<std::int64_t>(count);
  }
  if (!s.file || n == 0) return -1;
  // One call may return less than asked for, through this cap or a short read, so a caller that
  // needs all n bytes has to loop.
  const std::uint32_t want = static_cast<std::uint32_t>(std::min<std::size_t>(n, 1u << 30));
  const std::int64_t got = s.file->Read(buffer, want);
  if (got <= 0) return -1;
  s.filePos += static_cast<std::uint64_t>(got);
  return got;
}

std::int64_t jbigStreamSeek(JbigStream& s, std::int64_t offset, JbigSeekOrigin origin) {
  if (s.IsMemory()) {
    const std::uint64_t size = (s.mode & kJbigStreamWrite) ? s.outSize : s.memSize;
    std::int64_t base = 0;
    if (origin == JbigSeekOrigin::Current) base = static_cast<std::int64_t>(s.Position());
    if (origin == JbigSeekOrigin::End) base = static_cast<std::int64_t>(size);
    // A negative offset cannot overflow against a base that is zero or more, so only the positive
    // side is tested.
    if ((offset > 0 && base > INT64_MAX - offset)) return -1;
    const std::int64_t target = base + offset;
    // Positions past the end of the data are refused.
    if (target < 0 || static_cast<std::uint64_t>(target) > size) return -1;
    // Bytes already written to memory stay as they are: every seek on such a stream fails, even
    // one to the current position.
    if (s.mode & kJbigStreamWrite) return -1;
    s.memPos = static_cast<std::uint64_t>(target);
    return target;
  }
  if (!s.file) return -1;
  // A seek to where the file already stands costs no call, which helps callers that seek before
  // each sequential read.
  if (origin == JbigSeekOrigin::Begin && offset >= 0 && static_cast<std::uint64_t>(offset) == s.filePos)
    return offset;
  const std::int64_t at = s.file->Seek(offset, origin);
  if (at >= 0) s.filePos = static_cast<std::uint64_t>(at);
  return at;
}

std::uint32_t jbigStreamCopy(JbigStream& dst, JbigStream& src, std::uint64_t offset, std::uint64_t n) {
  if (!src.SeekTo(offset)) return kJbigStreamFailure;
  std::uint8_t chunk[kJbigIoBufferSize];
  while (n > 0) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(n, sizeof chunk));
    const std::int64_t got = jbigStreamRead(src, chunk, want);
    // A source that ends before n bytes is a failure, and the pieces copied until then remain in
    // the destination.
    if (got <= 0) return kJbigStreamFailure;
    if (jbigStreamWrite(dst, chunk, static_cast<std::size_t>(got)) != got) return kJbigStreamFailure;
    n -= static_cast<std::uint64_t>(got);
  }
  return 0;
}

// Can be called twice, as the destructor does after an explicit close: the second call finds no
// file.
void jbigStreamClose(JbigStream& s) {
  if (s.file) {
    s.file->Close();
    s.file.reset();
  }
}

void jbigStreamDiscardOutput(JbigStream& s) {
  // The services are asked first because a mapping is made only without them. munmap needs the
  // full mapped length, which is why outCapacity holds the rounded size.
  if (!s.outBlock) return;
  if (s.services)
    s.services->release(s.outBlock);
  else if (s.outMapped)
    munmap(s.outBlock, s.outCapacity);
  else
    std::free(s.outBlock);
  s.outBlock = nullptr;
  s.outCapacity = 0;
  s.outMapped = false;
}

void jbigStreamReset(JbigStream& s) {
  s.memPos = 0;
  s.outSize = 0;
  s.error = kJbigStreamOk;
}

std::uint64_t jbigStreamInputSize(const JbigStream& s) {
  return s.IsMemory() ? s.memSize : s.fileSize;
}
