// Moving IFD entries with their page: when a page's bytes land `delta` bytes
// further into a file, every value that lives outside its entry is found
// `delta` further on, and so is everything the strip and JPEG offset arrays
// point at.
#pragma once

#include <windows.h>

#include <cstdint>

namespace tifftools {

// Raises the `entries` entries at `first_entry` by `delta`. `values_shift` is
// how far the values already lie from where the entries say: `delta` when the
// page's bytes have been moved, 0 to check a page where it still is. Without
// `write` nothing is written and the entries are only checked. Fails when a
// value or offset array lies beyond `limit`, or a raised offset no longer fits
// its field.
bool RelocateEntries(HANDLE file, std::uint64_t first_entry, int entries, std::uint32_t delta,
                     std::uint32_t values_shift, bool write, std::uint64_t limit);

}  // namespace tifftools
