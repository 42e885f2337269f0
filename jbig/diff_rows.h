// Rows of the two images a differential layer works on, with the rules for
// lines outside them.
#pragma once

#include <cstdint>

#include "context.h"

// Line y of an image: the zero guard row above the first line, and a copy of
// the last line below it (only the line below an image of odd height is read).
inline const std::uint8_t* jbigDiffRow(const JbigImageBlock& im, std::int64_t y) {
  if (y < 0) return im.rows[im.guardRow];
  if (y >= static_cast<std::int64_t>(im.height)) return im.rows[im.height - 1];
  return im.rows[y];
}
