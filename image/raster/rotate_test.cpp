#include "image/raster/rotate.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "image/raster/bit_turn.h"
#include "image/raster/netpbm_oracle.h"

namespace {

using raster_test::Image;

enum class Turn { kLeft, kRight };

constexpr std::uint8_t kUntouched = 0xA5;

// Turns `src` into a fresh buffer whose rows carry `extra` padding bytes,
// filled beforehand with kUntouched.
Image turned(const Image& src, Turn turn, int extra = 4) {
  Image dst;
  dst.width = src.height;
  dst.height = src.width;
  dst.depth = src.depth;
  dst.stride = Image::row_bytes(dst.width, dst.depth) + extra;
  dst.bytes.assign(std::size_t(dst.stride) * dst.height, kUntouched);
  auto fn = turn == Turn::kLeft ? rotate_left : rotate_right;
  fn(src.depth, dst.bytes.data(), dst.stride, src.bytes.data(), src.stride, src.width, src.height);
  return dst;
}

// Bytes past each row's pixels keep their fill; the spare low bits of a
// bi-level row's last byte are 0.
void expect_rows_end_clean(const Image& img) {
  const int used = Image::row_bytes(img.width, img.depth);
  for (int y = 0; y < img.height; ++y) {
    const std::uint8_t* row = img.bytes.data() + std::size_t(y) * img.stride;
    for (int i = used; i < img.stride; ++i) ASSERT_EQ(row[i], kUntouched) << "row " << y << " byte " << i;
    if (img.depth == 1 && img.width % 8) {
      ASSERT_EQ(row[used - 1] & (0xFF >> (img.width % 8)), 0) << "row " << y;
    }
  }
}

TEST(Rotate, MatchesPamflipForRandomSizesAndDepths) {
  std::mt19937 rng(1109);
  std::uniform_int_distribution<int> size(1, 70);
  // Bi-level pages of 128 pixels and 16 rows or more also take the wide path
  // that turns sixteen rows by sixteen bytes at once.
  std::uniform_int_distribution<int> wide(120, 300);
  for (int depth : {1, 8, 24}) {
    for (int round = 0; round < 16; ++round) {
      const bool big = depth == 1 && round >= 12;
      const Image src =
          raster_test::random_image(rng, big ? wide(rng) : size(rng), big ? wide(rng) : size(rng), depth);
      SCOPED_TRACE(testing::Message() << depth << " bit, " << src.width << "x" << src.height);
      const Image left = turned(src, Turn::kLeft);
      const Image right = turned(src, Turn::kRight);
      EXPECT_TRUE(raster_test::same_pixels(left, raster_test::through_netpbm(src, "pamflip -ccw")));
      EXPECT_TRUE(raster_test::same_pixels(right, raster_test::through_netpbm(src, "pamflip -cw")));
      expect_rows_end_clean(left);
      expect_rows_end_clean(right);
    }
  }
}

// The bi-level turn has vector kernels per instruction set; rotate_left and
// rotate_right use only the fastest that fits the page, so every kernel this
// machine runs is checked here against the plain 8x8 one (the last) on sizes
// around its blocks: 16-byte columns with bands of 16, 32 or 128 rows,
// 32-byte columns with bands of 256 rows, tiles of 64 or 128 bytes, the last
// band and columns that overlap the ones before, and the partial byte column
// and rows the kernels leave to the plain code.
TEST(Rotate, EveryBiLevelKernelTurnsAsThePlainOne) {
  using raster::detail::Row;
  int count = 0;
  const raster::detail::BitTurnKernel* kernels = raster::detail::bit_turn_kernels(&count);
  ASSERT_GE(count, 1);
  const raster::detail::BitTurnKernel& plain = kernels[count - 1];
  auto turn_with = [](const raster::detail::BitTurnKernel& kernel, const Image& src, Turn turn) {
    Image dst;
    dst.width = src.height, dst.height = src.width, dst.depth = 1;
    dst.stride = Image::row_bytes(dst.width, 1) + 4;
    dst.bytes.assign(std::size_t(dst.stride) * dst.height, kUntouched);
    if (turn == Turn::kLeft) {
      raster::detail::turn_bits(kernel, dst.bytes.data() + Row{src.width - 1} * dst.stride, -Row{dst.stride},
                                src.bytes.data(), src.stride, src.width, src.height);
    } else {
      raster::detail::turn_bits(kernel, dst.bytes.data(), dst.stride,
                                src.bytes.data() + Row{src.height - 1} * src.stride, -Row{src.stride},
                                src.width, src.height);
    }
    return dst;
  };
  struct Sizes {
    std::vector<int> widths, heights;
  };
  const Sizes sizes[] = {
      {{127, 128, 135, 136, 263, 520, 1031, 1160}, {15, 16, 31, 32, 33, 47, 64, 71}},
      {{135, 255, 256, 263, 520, 1160, 2100}, {128, 135, 255, 256, 263, 300, 520}},
  };
  std::mt19937 rng(3216);
  for (const Sizes& set : sizes) {
    for (int width : set.widths) {
      for (int height : set.heights) {
        const Image src = raster_test::random_image(rng, width, height, 1);
        for (Turn turn : {Turn::kLeft, Turn::kRight}) {
          const Image want = turn_with(plain, src, turn);
          for (int k = 0; k + 1 < count; ++k) {
            SCOPED_TRACE(testing::Message() << kernels[k].name << ", " << width << "x" << height
                                            << (turn == Turn::kLeft ? " left" : " right"));
            const Image got = turn_with(kernels[k], src, turn);
            ASSERT_EQ(got.bytes, want.bytes);
          }
          expect_rows_end_clean(want);
        }
      }
    }
  }
}

TEST(Rotate, FourTurnsGiveTheImageBack) {
  std::mt19937 rng(4);
  // Sizes around the 8-pixel blocks of the bi-level path.
  for (auto [w, h] :
       std::array<std::pair<int, int>, 6>{{{1, 1}, {8, 8}, {16, 8}, {9, 17}, {63, 65}, {7, 1}}}) {
    for (int depth : {1, 8, 24}) {
      SCOPED_TRACE(testing::Message() << depth << " bit, " << w << "x" << h);
      const Image src = raster_test::random_image(rng, w, h, depth);
      for (Turn turn : {Turn::kLeft, Turn::kRight}) {
        const Image back = turned(turned(turned(turned(src, turn), turn), turn), turn);
        EXPECT_TRUE(raster_test::same_pixels(back, src));
      }
      EXPECT_TRUE(raster_test::same_pixels(turned(turned(src, Turn::kRight), Turn::kLeft), src));
    }
  }
}

TEST(Rotate, NarrowBiLevelColumnSpansTwoBytes) {
  // 3 pixels wide, 10 rows: every source column becomes a 10-pixel row whose
  // second byte holds rows 8 and 9 in its high bits.
  Image src;
  src.width = 3, src.height = 10, src.depth = 1, src.stride = 4;
  src.bytes.assign(40, 0);
  const std::array<std::uint8_t, 10> rows = {0x20, 0x40, 0x80, 0x20, 0x40, 0x80, 0x20, 0x40, 0xA0, 0x60};
  for (int y = 0; y < 10; ++y) src.bytes[std::size_t(y) * 4] = rows[y];
  const Image left = turned(src, Turn::kLeft, 2);
  const std::uint8_t* d = left.bytes.data();
  // Row 0 is source column 2 (mask 0x20), row 2 is column 0 (mask 0x80).
  EXPECT_EQ(d[0], 0x92);
  EXPECT_EQ(d[1], 0xC0);
  EXPECT_EQ(d[left.stride], 0x49);
  EXPECT_EQ(d[left.stride + 1], 0x40);
  EXPECT_EQ(d[2 * left.stride], 0x24);
  EXPECT_EQ(d[2 * left.stride + 1], 0x80);
  expect_rows_end_clean(left);
}

TEST(Rotate, FourBitGreyTurnsAsOneBytePerPixel) {
  std::mt19937 rng(44);
  const Image src = raster_test::random_image(rng, 13, 5, 8);
  std::vector<std::uint8_t> grey4(13 * 8, kUntouched), grey8(13 * 8, kUntouched);
  rotate_right(4, grey4.data(), 8, src.bytes.data(), src.stride, 13, 5);
  rotate_right(8, grey8.data(), 8, src.bytes.data(), src.stride, 13, 5);
  EXPECT_EQ(grey4, grey8);
  EXPECT_EQ(grey4[0], src.bytes[4 * std::size_t(src.stride)]);
}

TEST(Rotate, UnknownDepthOrEmptyImageWritesNothing) {
  std::array<std::uint8_t, 64> src{}, dst{};
  src.fill(0xFF);
  dst.fill(kUntouched);
  struct Case {
    int depth, width, height;
  };
  for (const Case& c : {Case{16, 4, 4}, Case{2, 4, 4}, Case{1, 0, 4}, Case{8, 4, 0}, Case{24, -1, 4}}) {
    rotate_left(c.depth, dst.data(), 8, src.data(), 8, c.width, c.height);
    rotate_right(c.depth, dst.data(), 8, src.data(), 8, c.width, c.height);
    for (auto b : dst) ASSERT_EQ(b, kUntouched) << "depth " << c.depth;
  }
}

}  // namespace
