// Deterministic prediction as the encoder of a differential layer does it.
// The encoder knows both lines of a pair before it codes either, and the
// index of a parent's bottom-right pixel holds the indexes of its other three
// pixels as its leading bits: one look-up per parent tells, for all four of
// its pixels at once, which ones the reduced image leaves to be coded.
#pragma once

#include <cstdint>

// The rows a pair's parents read: lines 2k - 1, 2k and 2k + 1 of the higher
// image (a copy of line 2k for the last pair of an image of odd height) and
// reduced lines k - 1 and k.
struct JbigDiffDpRows {
  const std::uint8_t* above;
  const std::uint8_t* even;
  const std::uint8_t* odd;
  const std::uint8_t* lowAbove;
  const std::uint8_t* low;
};

// The codes of the parents of reduced bytes 0 .. bytes - 1 of line k, byte i
// of codes[m] for parent 8m + i: bit p set when its pixel of phase p (0 top
// left, 1 top right, 2 bottom left, 3 bottom right) is to be coded. With
// `uniform` (a typical pair's marks), the uniform parents code none.
void jbigDiffDpCodes(const JbigDiffDpRows& rows, const std::uint8_t* uniform, std::uint32_t bytes,
                     std::uint64_t* codes);
