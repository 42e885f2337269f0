/*
 * Works on BMP palettes and rows for the reader. The two ramp tests compare blue, green and red
 * with an expected step, and the row helpers invert bits or look up colours.
 */
#include "image/bmp/bmp_file.h"

namespace {

bool IsGreyRamp(const std::uint8_t* palette, int entries, int wanted, int step) {
  if (!palette || entries != wanted) return false;
  for (int i = 0; i < entries; ++i) {
    const std::uint8_t* entry = palette + 4 * i;
    const int level = i * step;
    // The fourth byte of an entry is not compared.
    if (entry[0] != level || entry[1] != level || entry[2] != level) return false;
  }
  return true;
}

}  // namespace

bool CBmpFile::IsGrey16Palette(const std::uint8_t* palette, int entries) {
  return IsGreyRamp(palette, entries, 16, 17);
}

bool CBmpFile::IsGrey256Palette(const std::uint8_t* palette, int entries) {
  return IsGreyRamp(palette, entries, 256, 1);
}

void CBmpFile::InvertBits(std::uint8_t* target, const std::uint8_t* source, int width) {
  // Whole bytes are inverted, padding bits included: width 9 covers 2 bytes.
  for (int i = 0; i < (width + 7) / 8; ++i) target[i] = static_cast<std::uint8_t>(~source[i]);
}

void CBmpFile::PaletteToRgb(std::uint8_t* target, const std::uint8_t* source, int width, int bit_count,
                            const std::uint8_t* palette) {
  for (int x = 0; x < width; ++x) {
    // The high nibble is the left pixel: 0x1F gives index 1, then 15.
    const int index = bit_count == 4 ? (x % 2 == 0 ? source[x / 2] >> 4 : source[x / 2] & 0x0F) : source[x];
    target[3 * x + 0] = palette[4 * index + 0];
    target[3 * x + 1] = palette[4 * index + 1];
    target[3 * x + 2] = palette[4 * index + 2];
  }
}
