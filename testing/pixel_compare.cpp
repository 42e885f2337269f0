/*
 * Compares two images sample by sample, index against index, after a shape check shared by both
 * functions. PixelDifference puts the first mismatch into words, while RmsDifference condenses all
 * of them into one number.
 */
#include "testing/pixel_compare.h"

#include <cmath>
#include <limits>

namespace test_support {

namespace {

// The sample counts are compared as well because the loops below index both arrays up to the size
// of a's.
bool SameShape(const PnmImage& a, const PnmImage& b) {
  return a.ok() && b.ok() && a.kind == b.kind && a.width == b.width && a.height == b.height &&
         a.samples.size() == b.samples.size();
}

std::string Shape(const PnmImage& image) {
  std::string shape = "P";
  shape += std::to_string(image.kind);
  shape += ' ';
  shape += std::to_string(image.width);
  shape += 'x';
  shape += std::to_string(image.height);
  return shape;
}

}  // namespace

std::string PixelDifference(const PnmImage& a, const PnmImage& b) {
  if (!SameShape(a, b)) return "shape " + Shape(a) + " against " + Shape(b);
  // Equal samples mean different brightness under different maxvals, so this comes before the
  // samples. RmsDifference makes no such check.
  if (a.maxval != b.maxval)
    return "maxval " + std::to_string(a.maxval) + " against " + std::to_string(b.maxval);
  std::size_t first = a.samples.size();
  std::size_t count = 0;
  for (std::size_t i = 0; i < a.samples.size(); ++i) {
    if (a.samples[i] == b.samples[i]) continue;
    if (count++ == 0) first = i;
  }
  if (count == 0) return {};
  const std::size_t channels = static_cast<std::size_t>(a.channels());
  // In a PPM 10 pixels wide, sample 82 is channel 1 of pixel 27, reported as 7,2.
  const std::size_t pixel = first / channels;
  return "pixel " + std::to_string(pixel % a.width) + "," + std::to_string(pixel / a.width) + " channel " +
         std::to_string(first % channels) + ": " + std::to_string(a.samples[first]) + " against " +
         std::to_string(b.samples[first]) + " (" + std::to_string(count) + " samples differ)";
}

double RmsDifference(const PnmImage& a, const PnmImage& b) {
  // Infinity exceeds every finite tolerance, so a caller's limit also catches mismatched shapes.
  if (!SameShape(a, b)) return std::numeric_limits<double>::infinity();
  double sum = 0;
  for (std::size_t i = 0; i < a.samples.size(); ++i) {
    const double d = static_cast<double>(a.samples[i]) - b.samples[i];
    sum += d * d;
  }
  return std::sqrt(sum / static_cast<double>(a.samples.size()));
}

}  // namespace test_support
