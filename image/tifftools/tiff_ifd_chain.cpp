/*
 * Walks the linked list of IFDs in a TIFF file and records, for each one, its offset and the place
 * of the pointer that leads to it, which a caller needs to redirect or extend the chain.
 * TiffWalkIfds wraps the walk in result codes, either to count the pages or to find one. Nothing
 * is written here.
 */
#include "image/tifftools/tiff_ifd_chain.h"

#include <algorithm>
#include <unordered_set>

#include "image/tifftools/tiff_file_access.h"
#include "image/tifftools/tiff_tools.h"

namespace tifftools {

bool HasLittleEndianTiffHeader(const File& file) {
  std::uint8_t header[4];
  return ReadAt(file, 0, header, 4) && header[0] == 'I' && header[1] == 'I' && header[2] == 42 &&
         header[3] == 0;
}

bool ReadIfdChain(const File& file, std::size_t stop_after, IfdChain* chain) {
  *chain = IfdChain{};
  if (!FileSize(file, &chain->file_end) || !HasLittleEndianTiffHeader(file)) return false;
  std::unordered_set<std::uint32_t> seen;
  std::uint32_t pointer_position = 4;
  std::uint32_t offset = 0;
  if (!ReadU32At(file, pointer_position, &offset)) return false;
  while (offset != 0 && (stop_after == 0 || chain->ifds.size() < stop_after)) {
    // An offset met twice is a loop; without the set, a loop would be noticed only after kMaxIfds
    // rounds.
    if (!seen.insert(offset).second || chain->ifds.size() >= kMaxIfds) return false;
    // One read takes the count and, for IFDs of up to 40 entries, the next
    // pointer too: long chains are walked with one read per page.
    std::uint8_t head[2 + 12 * 40 + 4];
    // The inner min keeps the subtraction from wrapping for an offset past the end: want becomes 0
    // and the check below fails.
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(
        sizeof head, chain->file_end - std::min<std::uint64_t>(offset, chain->file_end)));
    if (want < 2 || !ReadAt(file, offset, head, want)) return false;
    const std::uint16_t entries = LoadU16(head);
    // Three entries at offset 8 put the next pointer at 8 + 2 + 36 = 46. The sum is 64-bit, so an
    // offset near 4 GiB cannot wrap past the check.
    const std::uint64_t next_position = std::uint64_t{offset} + 2 + 12u * entries;
    if (next_position + 4 > chain->file_end) return false;
    chain->ifds.push_back({offset, pointer_position, entries});
    pointer_position = static_cast<std::uint32_t>(next_position);
    // head holds 486 bytes; with 41 entries the pointer starts at byte 494 and needs a read of its
    // own.
    if (next_position + 4 <= std::uint64_t{offset} + want)
      offset = LoadU32(head + 2 + 12u * entries);
    else if (!ReadU32At(file, pointer_position, &offset))
      return false;
  }
  chain->last_pointer_position = pointer_position;
  return true;
}

}  // namespace tifftools

std::int32_t TiffWalkIfds(const tifftools::File& file, int* n, std::uint32_t* ifd_offset,
                          std::uint32_t* pointer_position, std::uint32_t* file_end) {
  using namespace tifftools;
  // A positive n is a page counted from 1, and -1 asks for the number of pages.
  if (!n || !ifd_offset || !pointer_position || !file_end || (*n < 1 && *n != -1)) return 1;
  IfdChain chain;
  if (!ReadIfdChain(file, *n == -1 ? 0 : std::size_t(*n), &chain) || chain.file_end > kMaxTiffOffset)
    return 1;
  if (*n == -1) {
    *n = static_cast<int>(chain.ifds.size());
    *ifd_offset = 0;
    *pointer_position = chain.last_pointer_position;
  } else {
    if (chain.ifds.size() < std::size_t(*n)) return 1;
    *ifd_offset = chain.ifds.back().offset;
    *pointer_position = chain.ifds.back().pointer_position;
  }
  *file_end = static_cast<std::uint32_t>(chain.file_end);
  return 0;
}
