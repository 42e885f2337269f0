#include "app/document/image_desc.h"

#include <dib/row_stride.h>
#include <atomic>
#include <cstdlib>

namespace {

// Allocations still allowed before they fail; negative: no limit.
std::atomic<int> allocations_before_failure{-1};

// A rotation's buffer holds some rows and columns more than the image.
constexpr std::int64_t kMaxBufferBytes = kMaxImageBytes + (std::int64_t{64} << 20);

bool TakeAllocation() {
  int left = allocations_before_failure.load();
  while (left >= 0) {
    if (left == 0) return false;
    if (allocations_before_failure.compare_exchange_weak(left, left - 1)) return true;
  }
  return true;
}

}  // namespace

std::int64_t ImageRowBytes(std::int64_t width, int samples, int bits) {
  // A 4-bit grey page is held a byte a pixel; 4-bit colour stays packed.
  if (samples == 1) return dib::RowStride(width, bits == 4 || bits == 8 ? 8 : 1);
  if (samples == 3) return dib::RowStride(width, bits == 8 ? 24 : 12);
  return -1;
}

bool IsImageSizeAcceptable(std::int64_t width, std::int64_t height, std::int64_t bytes_per_row) {
  if (width <= 0 || height <= 0 || bytes_per_row <= 0) return false;
  return bytes_per_row <= kMaxImageBytes / height;
}

std::uint8_t* AllocImageBuffer(std::int64_t bytes) {
  if (bytes <= 0 || bytes > kMaxBufferBytes || !TakeAllocation()) return nullptr;
  return static_cast<std::uint8_t*>(std::calloc(static_cast<std::size_t>(bytes), 1));
}

void FreeImageBuffer(std::uint8_t* pixels) {
  std::free(pixels);
}

void FailImageBufferAllocationsAfter(int successes) {
  allocations_before_failure = successes < 0 ? -1 : successes;
}
