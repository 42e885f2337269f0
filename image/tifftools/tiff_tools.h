// File-level services on existing little-endian TIFF files that work on the
// file's bytes rather than through the TIFF object: appending all pages of one
// file to another (how multi-page files are built) and setting one tag of one
// page in place (how a corrected code line reaches a page's description).
// Files are opened through the image core's sharing opens (image/io), so a
// file another program still holds is waited for.
//
// Pages are never moved: only offsets are raised and pointers relinked, and
// data no longer referenced stays in the file.
#pragma once

#include "image/tifftools/tiff_file_access.h"

#include <cstdint>

// Appends every page of `source` to `target`. 0 appended; 1 when the target
// cannot be opened or is not a little-endian TIFF file, when the source cannot
// be opened, or when both name the same file; -1 when the source has no page,
// is damaged or has a page with entries whose data the append does not move
// (tiles, free space, EXIF, GPS or sub-IFDs), or when copying, relocating or
// linking fails. The target's existing pages are intact whatever the result.
// The copy starts at an even offset of the target.
std::int32_t TiffAppendFile(const char* target, const char* source);

// Sets tag `tag` of page `page` (from 1) to `count` values of TIFF type `type`
// (count x TiffTypeSize(type) bytes at `value`). Nothing is written when the
// tag already holds that value; an existing entry is rewritten in place (a
// value that no longer fits moves to the end of the file); otherwise a copy of
// the page's IFD with the entry added is written at the end of the file and
// linked in place of the old one. 0 done, -1 failure.
std::int32_t TiffSetTagInFile(const char* path, int page, int tag, int type, std::int32_t count,
                              const void* value);

// Rewrites an existing entry of the page as TiffSetTagInFile does: 1 when it
// was rewritten, 0 when the page has no such entry or anything failed.
std::int32_t TiffReplaceTagInFile(const char* path, int page, int tag, int type, std::int32_t count,
                                  const void* value);

// 1 when the page has the tag with exactly count x TiffTypeSize(type) value
// bytes equal to `value` (the stored type is not compared), else 0.
std::int32_t TiffTagEquals(const char* path, int page, int tag, int type, std::int32_t count,
                           const void* value);

// Walks the IFD chain of an open file. With *n = -1 it counts the IFDs: *n
// becomes their number, *ifd_offset 0 and *pointer_position the position of
// the last next-IFD pointer (4 when there is no IFD). With *n >= 1 it stops at
// IFD n: *ifd_offset is its offset and *pointer_position the position of the
// pointer that refers to it. *file_end is the file's size. 0 success; 1 for a
// header that is not "II" 42, a chain that ends before IFD n, loops back on
// itself or leaves the file, or a failing read.
std::int32_t TiffWalkIfds(const tifftools::File& file, int* n, std::uint32_t* ifd_offset,
                          std::uint32_t* pointer_position, std::uint32_t* file_end);

// Raises by `delta` every value of the `entries` IFD entries at `first_entry`
// that lies outside its entry (the value field then holds an offset), and
// every offset in the strip and JPEG offset arrays. 0 or -1.
std::int32_t TiffRelocateIfd(const tifftools::File& file, std::uint64_t first_entry, int entries,
                             std::uint32_t delta);

// Relocates by `base` every IFD of the chain whose offset is above `base`.
// 0 done, 1 bad header or unreachable position, -1 read or write failure.
std::int32_t TiffRelocateFile(const tifftools::File& file, std::uint32_t base);
