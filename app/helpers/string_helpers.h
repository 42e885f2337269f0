// Bounded string copies, case changes, list tests, the page-list sort and the
// error box with context.
#pragma once

#include <afx/cstring.h>
#include <afx/cstring_array.h>

#include <cstddef>

// Copies the source (none: an empty text) into dest of `size` bytes. Returns 0
// and leaves dest empty when it does not fit.
int CopyString(char* dest, std::size_t size, const char* source);
// Lower-cases A-Z in place; returns the position of the terminating zero.
char* LowerCaseString(char* text);
// TRUE when the text equals one of the first `count` texts exactly.
BOOL IsStringInList(const char* text, const char* const* list, int count);
// The entries of a list text whose entries each end with '|' ("A|B|"): the
// pieces before each '|', up to the first empty piece; a last piece without
// its '|' is not an entry.
void SplitListText(const char* text, CStringArray& entries);
// Selection sort ignoring letter case; not stable (equal texts may change order).
void SortStringArray(CStringArray& array, BOOL ascending);
