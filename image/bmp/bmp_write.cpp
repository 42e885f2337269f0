/*
 * Writes a buffer of top-down rows as an uncompressed, bottom-up BMP. The arguments are checked
 * and the headers and palette built in memory before the file is opened, so a refused call does
 * not touch an existing file.
 */
#include "image/bmp/bmp_file.h"
#include "image/io/file_open.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

void Put16(std::uint8_t* at, unsigned value) {
  at[0] = static_cast<std::uint8_t>(value);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}

void Put32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

int CBmpFile::WriteImage(const char* path, const std::uint8_t* pixels, int width, int height, int resolution,
                         int bit_count, int stride) {
  if (!path || !pixels || width <= 0 || height <= 0) return -1;
  if (bit_count != 1 && bit_count != 4 && bit_count != 8 && bit_count != 24) return -1;
  const std::int64_t row_size = RowSize(width, bit_count);
  const std::int64_t pixel_bytes = (static_cast<std::int64_t>(width) * bit_count + 7) / 8;
  // The source rows need no padding: one bi-level pixel needs a stride of 1, though its file row
  // takes 4 bytes.
  if (stride < pixel_bytes) return -1;
  const int colours = bit_count == 24 ? 0 : 1 << bit_count;
  // 54 bytes of headers, then 4 per palette entry: 62 for 1 bit, 1078 for 8 bits.
  const std::int64_t offset = 54 + 4 * colours;
  const std::int64_t file_size = offset + row_size * height;
  // The header's size field has 32 bits.
  if (file_size > 0xFFFFFFFFLL) return -1;

  std::vector<std::uint8_t> header(static_cast<std::size_t>(offset), 0);
  header[0] = 'B';
  header[1] = 'M';
  Put32(&header[2], static_cast<std::uint32_t>(file_size));
  Put32(&header[10], static_cast<std::uint32_t>(offset));
  Put32(&header[14], 40);
  Put32(&header[18], static_cast<std::uint32_t>(width));
  // A positive height declares bottom-up rows and must agree with the row loop below.
  Put32(&header[22], static_cast<std::uint32_t>(height));
  Put16(&header[26], 1);
  Put16(&header[28], static_cast<unsigned>(bit_count));
  // The product is formed in 64 bits; 200 dpi gives 7874.
  const std::uint32_t pels_per_metre =
      static_cast<std::uint32_t>(static_cast<std::int64_t>(resolution) * 10000 / 254);
  Put32(&header[38], pels_per_metre);
  Put32(&header[42], pels_per_metre);
  Put32(&header[46], static_cast<std::uint32_t>(colours));
  for (int i = 0; i < colours; ++i) {  // black and white, or the grey ramp
    // The last entry is 255 at each depth, as in 17 * 15. The fourth byte of an entry stays 0.
    const int level = bit_count == 1 ? 255 * i : bit_count == 4 ? 17 * i : i;
    std::memset(&header[54 + 4 * i], level, 3);
  }

  FILE* file = nullptr;
  if (FOpenRetry(&file, path, "wb") != 0) return -1;
  bool ok = std::fwrite(header.data(), 1, header.size(), file) == header.size();
  // Each file row from a zeroed buffer, so the padding is zero whatever the
  // source holds beyond its pixels; bi-level rows are inverted (0 = black in
  // the file, matching palette entry 0).
  std::vector<std::uint8_t> row(static_cast<std::size_t>(row_size), 0);
  for (int y = height - 1; ok && y >= 0; --y) {
    const std::uint8_t* source = pixels + static_cast<std::ptrdiff_t>(y) * stride;
    if (bit_count == 1)
      InvertBits(row.data(), source, width);
    else
      std::memcpy(row.data(), source, static_cast<std::size_t>(pixel_bytes));
    ok = std::fwrite(row.data(), 1, row.size(), file) == row.size();
  }
  // Closing comes first so that it happens even after a failed write; an error while flushing also
  // gives -1.
  ok = std::fclose(file) == 0 && ok;
  return ok ? 0 : -1;
}
