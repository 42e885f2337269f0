/*
 * Builds the file front to back in one buffer, so the IFD's offset is computed from the strip's
 * size before the strip is copied.
 */
#include "one_strip_tiff.h"

#include <algorithm>

namespace test_support {

std::vector<std::uint8_t> OneStripTiff(std::vector<std::array<std::uint32_t, 3>> entries,
                                       const std::vector<std::uint8_t>& strip) {
  std::vector<std::uint8_t> f = {'I', 'I', 42, 0};
  auto put = [&f](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) f.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  // A 5-byte strip puts the IFD at 8 + 5 + 1 = 14, an even offset.
  put(static_cast<std::uint32_t>(8 + strip.size() + (strip.size() & 1)), 4);
  f.insert(f.end(), strip.begin(), strip.end());
  if (strip.size() & 1) f.push_back(0);
  entries.push_back({273, 4, 8});
  entries.push_back({279, 4, static_cast<std::uint32_t>(strip.size())});
  std::sort(entries.begin(), entries.end());
  put(static_cast<std::uint32_t>(entries.size()), 2);
  for (const auto& e : entries) {
    put(e[0], 2);
    put(e[1], 2);
    put(1, 4);
    // Low byte first, a type 3 value lands in the first two bytes of the field, where readers
    // expect it.
    put(e[2], 4);
  }
  put(0, 4);
  return f;
}

}  // namespace test_support
