// Moving IFD entries with their page: when a page's bytes land `delta` bytes
// further into a file, every value that lives outside its entry is found
// `delta` further on, and so is everything the strip and JPEG offset arrays
// point at.
#pragma once

#include "image/tifftools/tiff_file_access.h"

#include <cstdint>
#include <unordered_set>

namespace tifftools {

// File positions of the offsets in offset arrays already raised: IFDs may
// share one array (two pages with the same StripOffsets), and each offset
// must move once.
using RaisedOffsets = std::unordered_set<std::uint64_t>;

// Raises the `entries` entries at `first_entry` by `delta`. `values_shift` is
// how far the values already lie from where the entries say: `delta` when the
// page's bytes have been moved, 0 to check a page where it still is. Without
// `write` nothing is written and the entries are only checked. Offsets in
// arrays whose positions are in `raised` are left; those raised here are
// added to it. Fails when a value or offset array lies beyond `limit`, or a
// raised offset no longer fits its field.
bool RelocateEntries(const File& file, std::uint64_t first_entry, int entries, std::uint32_t delta,
                     std::uint32_t values_shift, bool write, std::uint64_t limit, RaisedOffsets* raised);

}  // namespace tifftools
