// Two-dimensional (MMR) coding of bi-level rows, one row at a time.
//
// Coded data is produced in the coder's inner bit order (the first bit of a
// code is bit 0 of its byte); pass every finished byte through filo_change
// before it is written out. The encoder position is a byte cursor at the
// current 16-bit little-endian word and the number of bits (0..15) already
// placed in it. Every operation stores the current word back before it
// returns, advances the cursor by 2 bytes per completed word, and ignores the
// bits of the current word at and above the bit position on entry.
//
// Change lists in encoder form: the changing elements of a row (the first
// black pixel, the next white one, ...), then the width four times. A row of
// width w needs w + 4 entries.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fax {

// Appends one code word (inner order, at most 16 bits).
void put_code(std::uint32_t code, int length, std::uint8_t*& cursor, int& bit_position);

// Appends the make-up and terminating codes of one run; colour from bit 0.
void put_run(int colour, int run, std::uint8_t*& cursor, int& bit_position);

// Fills `list` (at least width + 4 entries) in encoder form from one packed
// row of (width + 7) / 8 bytes, most significant bit leftmost, 1 = black.
// Pixels of the last byte beyond the width are ignored.
void edge_search(const std::uint8_t* row, int width, std::int32_t* list);

// Appends the two-dimensional code of the row `current` against the row
// above it, `reference` (both in encoder form). The output must have room for
// mr_row_code_bound(width) bytes from the cursor.
void enc_mr(const std::int32_t* current, const std::int32_t* reference, int width, std::uint8_t*& cursor,
            int& bit_position);

// Appends the end-of-facsimile-block code (two EOLs, 24 bits).
void mmr_end(std::uint8_t*& cursor, int& bit_position);

// Room that enc_mr (followed by mmr_end) may need from the cursor for one
// row of `width` pixels, the current word included. A changing element costs
// at most 27 bits (half of a horizontal mode with two of the longest run
// codes), a pass mode 2 bits per reference element, and runs beyond 2560
// pixels 12 bits per extra make-up code; 32 bits per pixel and a margin cover
// all of it.
constexpr std::size_t mr_row_code_bound(int width) {
  std::size_t w = width > 0 ? static_cast<std::size_t>(width) : 0;
  return 4 * (w + 2) + 16;
}

}  // namespace fax
