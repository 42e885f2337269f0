// Tests and pieces of paths and file names shared by the saving, opening and
// naming code. Paths may use '/' or '\\' as separators; typed file names may
// contain neither.
#pragma once

#include <afx/cstring.h>
#include <afx/cstring_array.h>

#include <cstddef>

// 1 for an existing folder, 0 otherwise.
int IsDirectory(const char* path);
// True for an existing file or folder.
BOOL FileExists(const char* path);

// How many of twelve forbidden-character tests hit (0 to 12): two backslashes
// side by side, a backslash, '/', ':', ',', ';', '*', '?', '"', '<', '>', '|'.
// Each test counts once however often its character occurs.
int CountInvalidNameChars(CString text);
// 1 when the text is longer than 200 characters.
int IsPathTooLong(CString text);
// 1 when the text has 60 characters or more.
int IsPrefixTooLong(CString text);

// The text before the last separator; the whole text when there is none. A
// path directly in the root gives the root ("C:" for "C:\\x", "/" for "/x").
CString GetFolderPart(const char* path);
// The text after the last '.', or empty.
CString GetExtension(const char* path);
CString AddExtension(const char* name, const char* extension);
// The text after the first '.' of the pattern of pair `index` (1-based) of a
// file-dialog filter of zero-terminated description/pattern pairs ending in an
// empty text; empty for index 0 or an index past the last pair.
CString GetFilterExtension(const char* filter, int index);
// Looks from the last character backwards (never at the first) for a position
// where the rest equals the extension; the character before it ends the text.
void StripExtension(char* text, const char* extension);
// Ends the text at its last '.' unless that '.' is the first character.
void CutAtLastDot(char* text);

// Copies the text into dest (size bytes), writing '_' for each of the eleven
// characters not allowed in file names. No text gives an empty destination.
// Returns 0 (and leaves dest empty) when the result would not fit.
int SanitizeFileName(char* dest, std::size_t size, const char* text);

// A new empty file "Wox....tmp" in the temporary folder; its path into dest.
// Returns 0, and leaves no file behind, when the folder or file cannot be had
// or the path has `limit` characters or more (or would not fit dest).
int MakeTempFileName(char* dest, std::size_t size, std::size_t limit);
