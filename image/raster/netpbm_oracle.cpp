/*
 * Supplies raster tests with random images in the system's buffer layout and compares images by
 * pixel value. through_netpbm writes an image to a temporary file, runs a command that reads it
 * and writes another, and turns the result back into an Image. Row padding is dropped on the way
 * out, so the returned stride can differ from the input's and results should be compared with
 * same_pixels, not byte by byte.
 */
#include "image/raster/netpbm_oracle.h"

#include "testing/outside_tool.h"
#include "testing/pnm.h"
#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace raster_test {

int Image::pixel(int x, int y) const {
  const std::uint8_t* row = bytes.data() + std::size_t(y) * stride;
  switch (depth) {
    case 1:
      // The leftmost pixel is the top bit, so column 10 is bit 5 of byte 1.
      return (row[x / 8] >> (7 - x % 8)) & 1;
    case 8:
      return row[x];
    default:
      return row[3 * x] << 16 | row[3 * x + 1] << 8 | row[3 * x + 2];
  }
}

Image random_image(std::mt19937& rng, int width, int height, int depth, int extra_stride) {
  Image img;
  img.width = width;
  img.height = height;
  img.depth = depth;
  img.stride = Image::row_bytes(width, depth) + extra_stride;
  img.bytes.resize(std::size_t(img.stride) * height);
  for (auto& b : img.bytes) b = static_cast<std::uint8_t>(rng());
  return img;
}

namespace {

// The image as a netpbm image of its depth (padding dropped).
test_support::PnmImage to_pnm(const Image& img) {
  if (img.depth == 1) return test_support::PbmFromRows(img.bytes.data(), img.stride, img.width, img.height);
  test_support::PnmImage pnm = test_support::MakePnm(img.depth == 8 ? 5 : 6, img.width, img.height);
  const std::size_t row = static_cast<std::size_t>(Image::row_bytes(img.width, img.depth));
  for (int y = 0; y < img.height; ++y) {
    const std::uint8_t* from = img.bytes.data() + std::size_t(y) * img.stride;
    std::copy(from, from + row, pnm.samples.begin() + static_cast<std::ptrdiff_t>(row * y));
  }
  return pnm;
}

Image from_pnm(const test_support::PnmImage& pnm) {
  Image img;
  img.width = pnm.width;
  img.height = pnm.height;
  img.depth = pnm.kind == 4 ? 1 : pnm.kind == 5 ? 8 : 24;
  img.stride = Image::row_bytes(pnm.width, img.depth);
  if (pnm.kind == 4) {
    img.bytes = test_support::PbmRows(pnm);
  } else {
    img.bytes = pnm.samples;
  }
  return img;
}

}  // namespace

Image through_netpbm(const Image& in, const std::string& command) {
  const test_support::TempFolder dir;
  const std::string input = dir / "in.pnm", output = dir / "out.pnm";
  // The checks are EXPECTs because an ASSERT cannot return from a non-void function. After a
  // failure the steps below still run, and the caller gets whatever was read.
  EXPECT_TRUE(test_support::WritePnmFile(input, to_pnm(in)));
  const std::string cmd =
      command + " < " + test_support::ShellQuote(input) + " > " + test_support::ShellQuote(output);
  EXPECT_EQ(test_support::RunTool(cmd), 0) << cmd;
  const test_support::PnmImage out = test_support::ReadPnmFile(output);
  EXPECT_TRUE(out.ok() && (out.kind == 4 || out.maxval == 255)) << "short or unexpected netpbm output";
  return from_pnm(out);
}

bool same_pixels(const Image& a, const Image& b) {
  // Sizes are checked first because the loops index b by a's size. Depth is not compared: a black
  // bi-level pixel equals a grey pixel of value 1.
  if (a.width != b.width || a.height != b.height) return false;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) return false;
  return true;
}

}  // namespace raster_test
