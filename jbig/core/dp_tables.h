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

// The same tables in the index order of the differential line coder, one
// layout for all four phases: bits 2 .. 0 the parent's window on the line
// above the pixel (pixels 2X - 1 .. 2X + 1, the first highest), bits 5 .. 3
// the window two lines above (pixels of odd lines only; 0 on even lines),
// bits 7 .. 6 L(X - 1, k) and L(X, k), bits 9 .. 8 L(X - 1, k - 1) and
// L(X, k - 1), bit 10 the pixel left of the target and bit 11 the one left
// of that (read by pixels of odd columns only).
extern const std::array<std::array<std::uint8_t, 4096>, 4> jbigDiffDpTables;
