// Working state of a differential layer while it is coded or decoded.
#pragma once

#include <cstdint>
#include <memory>

// Typical-prediction marks of the reduced pixels under the pair being coded.
inline constexpr std::uint16_t kJbigNotPredicted = 0x1010;
inline constexpr std::uint16_t kJbigPredictedWhite = 0x7700;
inline constexpr std::uint16_t kJbigPredictedBlack = 0x77FF;

struct JbigDiffState {
  // One mark per reduced pixel of a line, for whole groups of eight: the
  // typicality check marks a group at once.
  std::unique_ptr<std::uint16_t[]> marks;
  std::int64_t pair = 0;  // the line pair being coded (k)
};
