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

// Rows of long runs whose few changes fall at the edges of words and of
// 32-byte blocks and near the row's end, and rows of 27 to 300 dots, each
// row twice (the second equal to the row above it), between white rows: the
// rows the coders' shortcuts for one-coloured stretches, white rows and
// repeated rows are meant for.
Bitmap long_run_rows(int width);

// Our MMR code of the whole page (edge_search + enc_mr per row + mmr_end),
// in file bit order, the last partial byte zero-filled.
std::vector<std::uint8_t> encode_mmr(const Bitmap& page);

// A read-only stream over a copy of `bytes`.
using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;
File memory_stream(const std::vector<std::uint8_t>& bytes);

// Decodes with one of the program's strip decoders into a packed page.
enum class Coding { kRle, kMh, kMmr };
int decode_page(Coding coding, const std::vector<std::uint8_t>& strip, int width, int height, Bitmap& page);

// Coded data written as transmitted ("0111 1"; other characters are ignored),
// packed in file bit order, the last byte zero-filled.
std::vector<std::uint8_t> transmitted_bytes(const std::string& transmitted);

// Rows that leave uncompressed mode with each exit code, at every alignment:
// `black` black pixels coded as uncompressed-mode 1s, then the exit code of h
// (6..10) zeros, a 1 and the tag bit, after which h - 6 white pixels end the
// row. `code` follows the mode's entry code; the row is black + h - 6 wide.
struct UncompressedExit {
  int h = 0, black = 0, width = 0;
  std::string code;
  Bitmap row;  // the one row it codes
};
UncompressedExit uncompressed_exit(int h, int black);

// The exits of h = 6..10 after 1..64 black pixels: enough prefixes that a
// reader buffering whole words ends an exit on every bit of its buffer.
std::vector<UncompressedExit> every_uncompressed_exit();

// Entry codes of uncompressed mode: where a one-dimensional run begins, and
// as a two-dimensional mode (with the three bits after it).
inline constexpr const char* kUncompressed1dEntry = "000000001111";
inline constexpr const char* kUncompressed2dEntry = "0000001111";
inline constexpr const char* kEofb = "000000000001 000000000001";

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
