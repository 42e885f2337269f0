// Test support: a picture compared pixel for pixel with a PNG kept in the
// source tree. Setting SCANDESK_UPDATE_GOLDEN=1 writes the picture there
// instead (regenerating on purpose); a mismatch writes the picture next to
// the test's working folder as <name>.actual.png to look at.
#pragma once

#include <win/gdi_surface.h>

#include <cstdlib>
#include <string>

namespace winplat {

// Empty when the picture matches; otherwise why it does not.
inline std::string CompareWithGolden(const RgbImage& image, const std::string& golden_path) {
  const char* update = std::getenv("SCANDESK_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    return WritePng(image, golden_path) ? std::string() : "cannot write " + golden_path;
  }
  RgbImage golden;
  const std::string name = golden_path.substr(golden_path.find_last_of('/') + 1);
  const std::string actual = name.substr(0, name.size() - 4) + ".actual.png";
  if (!ReadPng(golden_path, &golden)) {
    WritePng(image, actual);
    return "no golden picture " + golden_path + " (this one written as " + actual + ")";
  }
  if (golden.width != image.width || golden.height != image.height) {
    WritePng(image, actual);
    return "size " + std::to_string(image.width) + "x" + std::to_string(image.height) + " instead of " +
           std::to_string(golden.width) + "x" + std::to_string(golden.height) + " (written as " + actual +
           ")";
  }
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (image.At(x, y) != golden.At(x, y)) {
        WritePng(image, actual);
        return "first difference at " + std::to_string(x) + "," + std::to_string(y) + " (written as " +
               actual + ")";
      }
    }
  }
  return {};
}

}  // namespace winplat
