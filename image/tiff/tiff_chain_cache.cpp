#include "image/tiff/tiff_chain_cache.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <mutex>

namespace {

// Far above the kernel's clock tick (at most 10 ms) that stamps the times.
constexpr std::int64_t kSettledNs = 100'000'000;

// At most this many offsets are kept in all (4 MiB), the oldest files dropped
// first: a few large batches, never a memory cost a hostile chain controls.
constexpr std::size_t kKeptOffsets = 1'000'000;
constexpr std::size_t kKeptFiles = 16;

struct Entry {
  TiffChainKey key;
  std::shared_ptr<const TiffIfdOffsets> offsets;
};

std::mutex kept_mutex;
std::vector<Entry> kept;  // the most recently used last

std::int64_t Nanoseconds(const timespec& t) {
  return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
}

}  // namespace

bool TiffChainKeyOf(std::FILE* stream, const char* path, TiffChainKey* key) {
  struct stat status {};
  if (!stream || fstat(fileno(stream), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  key->path = path;
  key->device = status.st_dev;
  key->inode = status.st_ino;
  key->size = status.st_size;
  key->modified_ns = Nanoseconds(status.st_mtim);
  key->changed_ns = Nanoseconds(status.st_ctim);
  key->settled = Nanoseconds(now) - key->changed_ns > kSettledNs;
  return true;
}

std::shared_ptr<const TiffIfdOffsets> FindTiffChain(const TiffChainKey& key) {
  if (!key.settled) return nullptr;
  const std::lock_guard lock(kept_mutex);
  const auto found = std::find_if(kept.begin(), kept.end(), [&](const Entry& e) { return e.key == key; });
  if (found == kept.end()) return nullptr;
  std::rotate(found, found + 1, kept.end());
  return kept.back().offsets;
}

void KeepTiffChain(const TiffChainKey& key, std::shared_ptr<const TiffIfdOffsets> offsets) {
  if (!key.settled || !offsets || offsets->size() > kKeptOffsets) return;
  const std::lock_guard lock(kept_mutex);
  // One entry per path: an older state of the file is of no more use.
  std::erase_if(kept, [&](const Entry& e) { return e.key.path == key.path; });
  std::size_t total = offsets->size();
  for (const Entry& e : kept) total += e.offsets->size();
  auto oldest = kept.begin();
  while (total > kKeptOffsets || kept.end() - oldest >= static_cast<std::ptrdiff_t>(kKeptFiles))
    total -= (oldest++)->offsets->size();
  kept.erase(kept.begin(), oldest);
  kept.push_back({key, std::move(offsets)});
}
