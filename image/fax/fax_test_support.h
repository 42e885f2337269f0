// Shared helpers of the fax coder's tests: bitmaps and their PBM files, our
// MMR encoder over a whole page, streams over memory, and the strips of the
// oracle tools' TIFF files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace fax::test {

// A packed bi-level page: rows of (width + 7) / 8 bytes, 1 = black.
struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bits;

  Bitmap() = default;
  Bitmap(int w, int h);
  std::size_t row_bytes() const { return static_cast<std::size_t>(width + 7) / 8; }
  std::uint8_t* row(int y) { return bits.data() + static_cast<std::size_t>(y) * row_bytes(); }
  const std::uint8_t* row(int y) const { return bits.data() + static_cast<std::size_t>(y) * row_bytes(); }
  void set(int x, int y) { row(y)[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7)); }
  // Paints pixels [from, to) of row y black.
  void paint(int y, int from, int to);
  bool operator==(const Bitmap&) const = default;
};

Bitmap random_bitmap(int width, int height, unsigned seed, int density_percent);

// Our MMR code of the whole page (edge_search + enc_mr per row + mmr_end),
// in file bit order, the last partial byte zero-filled.
std::vector<std::uint8_t> encode_mmr(const Bitmap& page);

// A read-only stream over a copy of `bytes`.
using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;
File memory_stream(const std::vector<std::uint8_t>& bytes);

// Decodes with one of the program's strip decoders into a packed page.
enum class Coding { kRle, kMh, kMmr };
int decode_page(Coding coding, const std::vector<std::uint8_t>& strip, int width, int height, Bitmap& page);

void write_pbm(const std::string& path, const Bitmap& page);
Bitmap read_pbm(const std::string& path);

// The first strip of the first page of a little-endian TIFF file, with its
// compression and T4Options.
struct TiffStrip {
  int width = 0, height = 0, compression = 0;
  std::uint32_t t4_options = 0;
  std::vector<std::uint8_t> data;
};
TiffStrip read_single_strip_tiff(const std::string& path);

}  // namespace fax::test
