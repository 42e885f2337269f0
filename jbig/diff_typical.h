// Typical prediction of differential layers: a reduced pixel whose nine-pixel
// neighbourhood (itself, its left and right neighbours, in its own line and
// the reduced lines above and below) has one colour is uniform, and in a
// typical line pair the 2 x 2 blocks under uniform pixels have that colour.
#pragma once

#include <cstdint>

// Entries of the marks array for a line of `lowWidth` reduced pixels: whole
// groups of eight, since a group is marked at once.
inline std::uint64_t jbigMarkEntries(std::uint32_t lowWidth) { return (std::uint64_t{lowWidth} + 7) / 8 * 8; }

// Marks every reduced pixel of `low` uniform white, uniform black or not
// predicted, and checks the blocks of the uniform ones in the two higher
// lines `upper` and `lower`. 0 when the pair is typical, 1 at the first
// block that differs (the marks after it are then not filled).
int jbigCheckTypicalRows(const std::uint8_t* lowAbove, const std::uint8_t* low, const std::uint8_t* lowBelow,
                         const std::uint8_t* upper, const std::uint8_t* lower, std::uint32_t lowWidth,
                         std::uint16_t* marks);
// Marks the reduced pixels of `low` as above, for a pair known to be typical.
void jbigMarkUniformParents(const std::uint8_t* lowAbove, const std::uint8_t* low, const std::uint8_t* lowBelow,
                            std::uint32_t lowWidth, std::uint16_t* marks);
