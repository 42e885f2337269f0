// The stdio destination of a compressor: a 4096-byte buffer in front of a
// caller's stream.
#include <cstdio>

#include "jbig.h"

namespace {

constexpr std::size_t kBufferSize = 4096;

int WINAPI StdioInit(JbigCompressInfo* info) {
  JbigDestination* dest = info ? info->destination : nullptr;
  if (!dest) return -1;
  // A buffer left from an earlier init is used again, so repeated runs with one destination need a
  // single allocation.
  if (!dest->buffer) dest->buffer = static_cast<std::uint8_t*>(HeapAlloc(GetProcessHeap(), 0, kBufferSize));
  if (!dest->buffer) return -1;
  dest->nextByte = dest->buffer;
  dest->freeBytes = kBufferSize;
  return 0;
}

// Writes all 4096 bytes without looking at freeBytes, so the buffer must be full when this is
// called. Success is 1 here, but 0 in StdioInit.
int WINAPI StdioEmpty(JbigCompressInfo* info) {
  JbigDestination* dest = info ? info->destination : nullptr;
  if (!dest || !dest->buffer || !dest->stream) return -1;
  if (std::fwrite(dest->buffer, 1, kBufferSize, dest->stream) < kBufferSize) return -1;
  dest->nextByte = dest->buffer;
  dest->freeBytes = kBufferSize;
  return 1;
}

int WINAPI StdioTerm(JbigCompressInfo* info) {
  JbigDestination* dest = info ? info->destination : nullptr;
  if (!dest || !dest->buffer || !dest->stream) return -1;
  // Only the filled part is written: with 4000 bytes free, held is 96. When nothing is held the
  // write is skipped, but the stream is still flushed.
  const std::size_t held = kBufferSize - dest->freeBytes;
  if (held > 0 && std::fwrite(dest->buffer, 1, held, dest->stream) < held) return -1;
  const int flushed = std::fflush(dest->stream);
  return std::ferror(dest->stream) ? -1 : flushed;
}

}  // namespace

extern "C" JbigDestination* WINAPI jbig_stdio_dest(JbigCompressInfo* info, std::FILE* stream) {
  if (!info) return nullptr;
  if (!info->destination) {
    // Zeroed memory leaves buffer null, which is what makes StdioInit allocate it on first use.
    info->destination =
        static_cast<JbigDestination*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(JbigDestination)));
    if (!info->destination) return nullptr;
  }
  JbigDestination* dest = info->destination;
  dest->init = StdioInit;
  dest->empty = StdioEmpty;
  dest->term = StdioTerm;
  dest->stream = stream;
  return dest;
}
