/*
 * Keeps decoded files in a list ordered by use: a hit moves to the front, a miss is decoded and
 * put there, and the back is dropped while the total exceeds the budget.
 */
#include "image_cache.h"

#include "image_files.h"

namespace kdx {

std::shared_ptr<const Raster> ImageCache::get(const std::string& path, std::string& error) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->path != path) continue;
    entries_.splice(entries_.begin(), entries_, it);
    return entries_.front().raster;
  }
  auto raster = std::make_shared<Raster>();
  // A failed read adds no entry, so the next call tries the file again.
  if (!readImageFile(path, *raster, error)) return nullptr;
  const std::int64_t bytes = static_cast<std::int64_t>(raster->samples.size());
  entries_.push_front(Entry{path, raster, bytes});
  held_ += bytes;
  // The oldest go first; the file just read stays, whatever its size.
  while (held_ > budget_ && entries_.size() > 1) {
    held_ -= entries_.back().bytes;
    // Sheets that still share the raster keep it alive.
    entries_.pop_back();
  }
  return raster;
}

void ImageCache::clear() {
  entries_.clear();
  held_ = 0;
}

}  // namespace kdx
