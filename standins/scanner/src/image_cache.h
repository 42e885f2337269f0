// The image files of a scenario, decoded when a sheet naming them is fed and
// shared by every sheet that names the same file. Recently used files stay
// decoded up to a fixed total; the driver's lock guards the cache.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "raster.h"

namespace kdx {

class ImageCache {
 public:
  explicit ImageCache(std::int64_t budgetBytes) : budget_(budgetBytes) {}

  // The decoded file, from the cache or read now; null with `error` set when
  // the file cannot be read.
  std::shared_ptr<const Raster> get(const std::string& path, std::string& error);
  void clear();

 private:
  struct Entry {
    std::string path;
    std::shared_ptr<const Raster> raster;
    std::int64_t bytes;
  };

  std::int64_t budget_;
  std::int64_t held_ = 0;
  std::list<Entry> entries_;  // most recently used first
};

}  // namespace kdx
