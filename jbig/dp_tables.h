// Deterministic prediction (DPON) with T.82's default tables, which follow
// from its resolution reduction table: the full-resolution pixels that the
// reduced image already fixes, one table per phase of a pixel in its
// parent's 2 x 2 block. A private table (DPPRIV) is not taken.
#pragma once

#include <array>
#include <cstdint>

// An entry is 0 or 1 (the pixel can only have that value) or 2 (it is coded).
inline constexpr std::uint8_t kJbigDpCoded = 2;

// Index bits of each phase: the four reduced pixels L(X - 1, k - 1), L(X, k - 1),
// L(X - 1, k), L(X, k), then the pixels of the parent's 3 x 3 window that come
// before the target in raster order.
inline constexpr int kJbigDpIndexBits[4] = {8, 9, 11, 12};

// Slot p holds the table of phase p in its first 1 << kJbigDpIndexBits[p]
// entries; the rest of the slot is 0.
extern const std::array<std::array<std::uint8_t, 4096>, 4> jbigDpTables;
