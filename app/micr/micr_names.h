// Code lines in page file names: a name built from a code line holds it
// between two '$' ("folder/prefix$12_34$_B.tif"). Only the file-name part of a
// path is ever read or changed: a folder may hold '$' or '.' of its own.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Where the file-name part of a path starts: after its last '/' or '\\'.
std::size_t FileNameStart(std::string_view path);

// The name a page file gets after a correction of its code line, the code
// line already made file-name safe:
//   two or more '$'  the text between the last two is replaced;
//   one '$'          the name gains the pair: "abc$.tif" -> "abc$<code>$.tif";
//   none             "$<code>$", the side suffix "_A" or "_B" ending the stem
//                    when there is one, and the extension (from the last dot);
//                    the rest of the old name is dropped.
// The folder always stays as it was.
std::string MicrCorrectedFileName(std::string_view path, std::string_view safe_code_line);

// A page-list entry without its page marker "(n)"; page receives n (1 when
// there is none).
std::string EntryWithoutPageMarker(const std::string& entry, int* page);

// Duplex sheets: the program names a sheet's front page "..._A.ext" and its
// back page "..._B.ext" (a three-letter extension). Page markers are ignored.
enum class PageSide { kNone, kFront, kBack };
PageSide SideOfPage(const std::string& entry);
// True when other names the same sheet as entry with the side letter `side`
// in place of entry's, ignoring letter case.
bool IsOtherSideOf(const std::string& entry, const std::string& other, char side);
