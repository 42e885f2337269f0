#include "image/raster/netpbm_oracle.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace raster_test {

int Image::pixel(int x, int y) const {
  const std::uint8_t* row = bytes.data() + std::size_t(y) * stride;
  switch (depth) {
    case 1:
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

std::string netpbm_bytes(const Image& img) {
  std::ostringstream out;
  out << (img.depth == 1   ? "P4"
          : img.depth == 8 ? "P5"
                           : "P6")
      << '\n'
      << img.width << ' ' << img.height << '\n';
  if (img.depth != 1) out << "255\n";
  const int n = Image::row_bytes(img.width, img.depth);
  for (int y = 0; y < img.height; ++y) {
    std::string row(reinterpret_cast<const char*>(img.bytes.data()) + std::size_t(y) * img.stride, n);
    if (img.depth == 1 && img.width % 8) row.back() = char(row.back() & (0xFF << (8 - img.width % 8)));
    out << row;
  }
  return out.str();
}

Image parse_netpbm(const std::string& data) {
  std::istringstream in(data);
  std::string magic;
  int w = 0, h = 0, maxval = 1;
  in >> magic >> w >> h;
  if (magic != "P4") in >> maxval;
  in.get();
  Image img;
  img.width = w;
  img.height = h;
  img.depth = magic == "P4" ? 1 : magic == "P5" ? 8 : 24;
  img.stride = Image::row_bytes(w, img.depth);
  img.bytes.resize(std::size_t(img.stride) * h);
  in.read(reinterpret_cast<char*>(img.bytes.data()), std::streamsize(img.bytes.size()));
  EXPECT_TRUE(in && (img.depth == 1 || maxval == 255)) << "short or unexpected netpbm output";
  return img;
}

}  // namespace

Image through_netpbm(const Image& in, const std::string& command) {
  const auto dir = std::filesystem::temp_directory_path();
  const std::string stem = (dir / ("raster_oracle_" + std::to_string(::getpid()))).string();
  const std::string input = stem + ".in", output = stem + ".out";
  std::ofstream(input, std::ios::binary) << netpbm_bytes(in);
  const std::string cmd = command + " < '" + input + "' > '" + output + "'";
  const int rc = std::system(cmd.c_str());
  EXPECT_EQ(rc, 0) << cmd;
  std::ifstream result(output, std::ios::binary);
  std::string data((std::istreambuf_iterator<char>(result)), std::istreambuf_iterator<char>());
  std::filesystem::remove(input);
  std::filesystem::remove(output);
  return parse_netpbm(data);
}

bool same_pixels(const Image& a, const Image& b) {
  if (a.width != b.width || a.height != b.height) return false;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) return false;
  return true;
}

}  // namespace raster_test
