// The T.6 coder state of one page being written: the bit position in the
// current 16-bit word, the output buffer of one row's code and the change
// lists of the current and the previous row. Sized by the page's width.
#pragma once

#include <cstdint>
#include <vector>

struct MmrEncodeState {
  explicit MmrEncodeState(std::int32_t width);

  int bit_position = 0;
  std::vector<std::uint8_t> output;
  std::vector<std::int32_t> list_a;
  std::vector<std::int32_t> list_b;
};
