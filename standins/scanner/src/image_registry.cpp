#include "image_registry.h"

namespace kdx {

std::uint8_t* ImageRegistry::adopt(std::vector<std::uint8_t> pixels) {
  // Never empty, so that every image has an address of its own; moving the
  // vector into the map keeps that address.
  if (pixels.empty()) pixels.resize(1);
  std::uint8_t* address = pixels.data();
  std::lock_guard lock(mutex_);
  images_.emplace(address, std::move(pixels));
  return address;
}

bool ImageRegistry::release(const std::uint8_t* pixels) {
  std::vector<std::uint8_t> freed;  // freed after the lock is left
  std::lock_guard lock(mutex_);
  const auto it = images_.find(pixels);
  if (it == images_.end()) {
    ++releaseErrors_;
    return false;
  }
  freed = std::move(it->second);
  images_.erase(it);
  return true;
}

bool ImageRegistry::isOutstanding(const std::uint8_t* pixels) const {
  std::lock_guard lock(mutex_);
  return images_.count(pixels) != 0;
}

std::size_t ImageRegistry::sizeOf(const std::uint8_t* pixels) const {
  std::lock_guard lock(mutex_);
  auto it = images_.find(pixels);
  return it == images_.end() ? 0 : it->second.size();
}

int ImageRegistry::outstanding() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(images_.size());
}

int ImageRegistry::releaseErrors() const {
  std::lock_guard lock(mutex_);
  return releaseErrors_;
}

void ImageRegistry::countReleaseError() {
  std::lock_guard lock(mutex_);
  ++releaseErrors_;
}

void ImageRegistry::clear() {
  std::lock_guard lock(mutex_);
  images_.clear();
  releaseErrors_ = 0;
}

}  // namespace kdx
