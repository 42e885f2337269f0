// Texts handed back into a caller's buffer, in the two ways the Windows calls
// do it.
#pragma once

#include <cstddef>
#include <string_view>

namespace winplat {

// Cut to fit: stores as much of the text as fits before `zeros` terminating
// zeros (2 ends a zero-separated list) and returns the characters stored.
// Nothing is stored into a null buffer or one of size 0; a buffer too small
// for the zeros gets an empty text.
std::size_t CopyOutCut(std::string_view text, char* buffer, std::size_t size, std::size_t zeros = 1);

// Whole or nothing: the size the text needs with its terminating zero when
// size is 0; else the text is copied and that size returned when it fits, and
// when it does not (or the buffer is null) nothing is copied, the last error
// is ERROR_INSUFFICIENT_BUFFER and 0 is returned.
int CopyOutWhole(std::string_view text, char* buffer, int size);

}  // namespace winplat
