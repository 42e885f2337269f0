// The driver's accounting of the page images it hands out: every pixel
// buffer is owned here until the caller hands its record back.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

namespace kdx {

class ImageRegistry {
 public:
  // Takes ownership of the buffer and returns its address for the record.
  std::uint8_t* adopt(std::vector<std::uint8_t> pixels);
  // Frees the buffer at `pixels`; false (and one more release error) when it
  // is not an outstanding image.
  bool release(const std::uint8_t* pixels);
  bool isOutstanding(const std::uint8_t* pixels) const;
  // The size of an outstanding image's buffer; 0 for any other address.
  std::size_t sizeOf(const std::uint8_t* pixels) const;
  int outstanding() const;
  int releaseErrors() const;
  // Counts a hand-back that did not name any image (a null record).
  void countReleaseError();
  // Frees every image and clears both counts.
  void clear();

 private:
  mutable std::mutex mutex_;
  std::map<const std::uint8_t*, std::vector<std::uint8_t>> images_;
  int releaseErrors_ = 0;
};

}  // namespace kdx
