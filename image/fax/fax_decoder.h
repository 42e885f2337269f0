// Decoding of single coded rows into change lists.
//
// The decoder position is a byte cursor and a bit offset 0..7 (inner bit
// order, bit 0 first); on every return the cursor holds the byte of the next
// unread bit. After a failure the position is not meaningful.
//
// `end` is one past the last byte of coded data; nothing at or beyond it is
// read, and a row that would need bits beyond it fails. A null `end` means the
// caller vouches that the data extends far enough: the decoders then read up
// to 4 bytes beyond the byte of the next unread bit.
//
// Change lists in decoder form: entry 0 holds 0, the changing elements
// follow, then the width four times (five when the last run ended exactly at
// the width). Writes stay inside `list` and never exceed width + 6 entries;
// a row that needs more fails. `entries`, when given, receives the number of
// entries written by a successful call.
//
// Results: 0 for a row, -1 for a code that is not allowed at that point (or a
// row that breaks the bounds above), 1 for a failure inside uncompressed mode.
// The strip decoders call the forms below that give the failure's reason.
#pragma once

#include <cstdint>
#include <span>

#include "image/fax/fax_failure.h"

namespace fax {

using FaxChangeList = std::span<std::int32_t>;

// Skips 0 fill bits and consumes the next EOL; -1 when a code comes first.
int seek_eol(const std::uint8_t*& cursor, int& offset, const std::uint8_t* end);

// Skips 0 fill bits and consumes two EOLs in a row (end of facsimile block).
int check_eofb(const std::uint8_t*& cursor, int& offset, const std::uint8_t* end);

// One row coded one-dimensionally (Modified Huffman).
int dec_mh(const std::uint8_t*& cursor, int& offset, const std::uint8_t* end, FaxChangeList list, int width,
           int* entries = nullptr);

// One row coded two-dimensionally against `reference` (decoder form, no
// longer than its valid entries: the first row's is {0, w, w, w, w}).
int dec_mr(const std::uint8_t*& cursor, int& offset, const std::uint8_t* end, FaxChangeList list,
           std::span<const std::int32_t> reference, int width, int* entries = nullptr);

// The rest of a row in uncompressed mode, from `position` (pixels) with the
// current run's `colour`; `next_entry` is the list index to write next.
// 0 when the mode exits exactly at the end of the row, else 1.
int dec_uncomp(int colour, const std::uint8_t*& cursor, int& offset, const std::uint8_t* end,
               FaxChangeList list, int next_entry, int position, int width, int* entries = nullptr);

// The same operations with the reason of a failure (kNone for success):
// seek_eol, check_eofb (any failure kNoEofb), dec_mh and dec_mr. A row that
// fails within a code's length of `end` gives kDataEnded.
FaxFailure skip_to_eol(const std::uint8_t*& cursor, int& offset, const std::uint8_t* end);
FaxFailure expect_eofb(const std::uint8_t*& cursor, int& offset, const std::uint8_t* end);
FaxFailure decode_mh_row(const std::uint8_t*& cursor, int& offset, const std::uint8_t* end,
                         FaxChangeList list, int width, int* entries = nullptr);
FaxFailure decode_mr_row(const std::uint8_t*& cursor, int& offset, const std::uint8_t* end,
                         FaxChangeList list, std::span<const std::int32_t> reference, int width,
                         int* entries = nullptr);

}  // namespace fax
