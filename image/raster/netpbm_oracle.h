// Test support: images in the layout of our buffers, and the netpbm tools as
// an independent reference for them.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace raster_test {

// An image in the system's buffer layout: rows top-down, `stride` bytes apart;
// depth 1 (MSB leftmost, 1 = black), 8 (one byte per pixel) or 24.
struct Image {
  int width = 0, height = 0, depth = 1, stride = 0;
  std::vector<std::uint8_t> bytes;

  int pixel(int x, int y) const;  // 0/1, a grey value, or 0xRRGGBB-packed bytes
  static int row_bytes(int width, int depth) { return depth == 1 ? (width + 7) / 8 : width * (depth / 8); }
};

// Random pixels; every byte after the pixels of a row (padding bits of a
// bi-level row's last byte included) is set to garbage, so a reader of padding
// shows up.
Image random_image(std::mt19937& rng, int width, int height, int depth, int extra_stride = 3);

// Runs `command` with the image as a raw PBM/PGM/PPM on standard input and
// reads the netpbm image it writes. Fails the current test when the tool fails.
Image through_netpbm(const Image& in, const std::string& command);

// True when both images have the same size and the same pixels (padding is
// not compared).
bool same_pixels(const Image& a, const Image& b);

}  // namespace raster_test
