// Rows of the two images a differential layer works on, with the rules for
// lines outside them.
#pragma once

#include <cstdint>

#include "context.h"

// Line y of an image: the zero guard row above the first line (or above the
// first line of a stripe that starts afresh), and a copy of the last line
// below it (only the line below an image of odd height is read).
inline const std::uint8_t* jbigDiffRow(const JbigImageBlock& im, std::int64_t y) {
  if (y < static_cast<std::int64_t>(im.firstLine)) return im.rows[im.guardRow];
  if (y >= static_cast<std::int64_t>(im.height)) return im.rows[im.height - 1];
  return im.rows[y];
}

// The three lines of the lower image around reduced line pair k: the one
// above (the guard row for the first), its own, and the one below (its own
// again at the last pair of a stripe, whose next line is not yet known).
struct JbigLowerLines {
  const std::uint8_t* above;
  const std::uint8_t* own;
  const std::uint8_t* below;
};

inline JbigLowerLines jbigLowerLines(const JbigContext* ctx, bool lastPairOfStripe) {
  const JbigImageBlock& low = ctx->other;
  const std::int64_t k = ctx->diff.pair;
  const std::uint8_t* own = low.rows[k];
  return {jbigDiffRow(low, k - 1), own, lastPairOfStripe ? own : low.rows[k + 1]};
}
