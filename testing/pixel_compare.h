// Two images compared pixel by pixel.
#pragma once

#include "testing/pnm.h"

#include <string>

namespace test_support {

// Empty when both images have the same kind, size, maxval and samples;
// otherwise what differs first ("size 3x4 against 3x5", "pixel 7,2 channel 0:
// 12 against 13") and how many samples differ. An empty image is never the
// same as anything.
std::string PixelDifference(const PnmImage& a, const PnmImage& b);

// The root mean square difference of the samples of two images of the same
// kind and size, in sample units; infinity when their shapes differ.
double RmsDifference(const PnmImage& a, const PnmImage& b);

}  // namespace test_support
