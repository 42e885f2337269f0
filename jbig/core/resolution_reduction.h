// Resolution reduction as T.82 defines it: each pixel of the half-resolution
// image is looked up from the 3 x 3 window of full-resolution pixels around
// its top-left child and the three reduced pixels computed before it, in the
// standard's resolution reduction table (its exceptions to the weighted
// threshold included).
#pragma once

#include <array>
#include <cstdint>

// The reduced pixel L(X, k) for a 12-bit index, most significant bit first:
// L(X - 1, k - 1), L(X, k - 1), L(X - 1, k), then the window H(2X - 1 .. 2X + 1,
// 2k - 1 .. 2k + 1) in raster order.
extern const std::array<std::uint8_t, 4096> jbigReductionTable;

// The table as data: sixteen rows of 256 entries, four entries per hex digit,
// the first in the digit's most significant bit. The weighted threshold
// (centre 4, edges 2, corners 1, minus 3 for the left and upper reduced
// neighbours and 1 for the upper-left one, black from 5) gives most entries;
// the others keep thin lines and isolated pixels alive and break up patterns
// the threshold would smear.
constexpr std::array<std::uint8_t, 4096> jbigBuildReductionTable() {
  constexpr const char* kRows[16] = {
      "1173FFFF33FFFFFF0177FFFF37FFFFFF37FFFFFF7DFFFFFF37FFFFFFFF7DFFFF",
      "0137FDFF3FFFFFFF377FFF7F7F7F7FFF35FFF7FFDF7FFFFFFFFFFFFFFFFFFFFF",
      "0123053B112371FF01753B7F0053FEFF01417FFF09B7FFFF00537FFB9379FFFF",
      "010073FF311375FF0041B7EE0121FCFF009375FF116BF5FFE9F7FFFBB7FFFBFF",
      "0123013F110177FF01756B7F0053FEFF01617FFF2937FFFF00733F7B927DFFFF",
      "01007BFE2F1B7FFF004137FE09377E7F00D27FFF1B6FFFFF00757F77277F7B7F",
      "010301091101419301752155005180F701416B130100FBFF005101730041B7FF",
      "0100618127091EBF004001560800107F0080217703013FFF68D0F3B300D3FBFF",
      "010337FF33377FFF01777FFF117BFFFF01F77FFF3FFFFDFF12F7FFFFFFFDFF7F",
      "01127DFF3F7FFFFF0062FF7F3F3F7FFF10FFF7FF7FFF7FFFFFFFFFFFFFFFFFFF",
      "0123011B112377FF01752B770041BEFF01C15B7F09337DFF005137FBA9B1FFFF",
      "010071B7210375FF0040176F00017DFF00C175FF01AB51FFE8D3FFFBBBFFFBFF",
      "0123011B3101537F0175297F0051B6FF01E07BFF0A3B7FFF00717FFB8875FF7F",
      "010061F63F097FFF0040177F08137E7F008077FF2B2F7F7F00717F772B7F3B7F",
      "010301091101410101752155005180530141490109000113005100538041137F",
      "01006180210101130040004000000013008000130101517F0050007301543177",
  };
  std::array<std::uint8_t, 4096> table{};
  for (int row = 0; row < 16; ++row) {
    for (int digit = 0; digit < 64; ++digit) {
      const char c = kRows[row][digit];
      const int value = c <= '9' ? c - '0' : c - 'A' + 10;
      for (int bit = 0; bit < 4; ++bit)
        table[row * 256 + digit * 4 + bit] = static_cast<std::uint8_t>((value >> (3 - bit)) & 1);
    }
  }
  return table;
}

// Computes reduced line k (`out`, `lowWidth` pixels, whole bytes written)
// from lines 2k - 1, 2k and 2k + 1 of the higher layer and reduced line k - 1.
// Rows read 0 right of their last pixel; a byte whose whole neighbourhood is
// white is written without look-ups.
void jbigReduceRow(const std::uint8_t* above, const std::uint8_t* upper, const std::uint8_t* lower,
                   const std::uint8_t* lowAbove, std::uint8_t* out, std::uint32_t lowWidth);
