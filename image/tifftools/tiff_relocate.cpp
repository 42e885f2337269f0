/*
 * Corrects IFD entries for page bytes that lie further into a file than the entries say.
 * RelocateEntries loads an entry table, has Relocation::Entry change each entry in memory and
 * writes back the changed ones, while Entry itself reads and writes offset arrays that lie outside
 * the table. TiffRelocateIfd handles one table, and TiffRelocateFile the IFDs beyond a base, with
 * one RaisedOffsets set for the whole run.
 */
#include "image/tifftools/tiff_relocate.h"

#include <vector>

#include "image/tiff/tiff_tags.h"
#include "image/tiff/tiff_type_size.h"
#include "image/tifftools/tiff_file_access.h"
#include "image/tifftools/tiff_ifd_chain.h"
#include "image/tifftools/tiff_tools.h"

namespace tifftools {
namespace {

constexpr std::uint16_t kTypeShort = 3;

// StripOffsets and the JPEG stream and table offsets: their values are file
// offsets themselves.
bool HoldsOffsets(std::uint16_t tag) {
  return tag == kTiffTagStripOffsets || tag == kTiffTagJpegInterchangeFormat || tag == kTiffTagJpegQTables ||
         tag == kTiffTagJpegDcTables || tag == kTiffTagJpegAcTables;
}

// Raises each of `count` offsets of `width` bytes (2 or 4) by delta; with
// `raised`, only those whose file positions (from `position`) it lacks.
bool RaiseOffsets(std::uint8_t* values, std::uint64_t count, int width, std::uint32_t delta,
                  std::uint64_t position = 0, RaisedOffsets* raised = nullptr) {
  for (std::uint64_t i = 0; i < count; ++i, values += width) {
    // Positions are recorded in a checking run too, so a later writing run needs a set of its own,
    // or it could skip offsets that were never written.
    if (raised && !raised->insert(position + i * width).second) continue;
    const std::uint64_t raised = std::uint64_t{width == 2 ? LoadU16(values) : LoadU32(values)} + delta;
    // The 64-bit sum shows an overflow instead of wrapping: a SHORT of 0xFFF0 raised by 0x20 gives
    // 0x10010 and fails.
    if (raised > (width == 2 ? 0xFFFFu : kMaxTiffOffset)) return false;
    if (width == 2)
      StoreU16(values, static_cast<std::uint16_t>(raised));
    else
      StoreU32(values, static_cast<std::uint32_t>(raised));
  }
  return true;
}

// What stays the same for all entries of one RelocateEntries call. The file and the set are
// borrowed and must outlive it.
struct Relocation {
  const File& file;
  std::uint32_t delta, values_shift;
  bool write;
  std::uint64_t limit;
  RaisedOffsets* raised;

  // One 12-byte entry, changed in place; `changed` tells whether to write it.
  bool Entry(std::uint8_t* entry, bool* changed) const {
    const std::uint16_t tag = LoadU16(entry), type = LoadU16(entry + 2);
    const std::uint64_t count = LoadU32(entry + 4);
    const std::uint32_t field = LoadU32(entry + 8);
    // An offset tag gets width 2 or 4 whatever its type says, as RaiseOffsets handles no other.
    const int width = HoldsOffsets(tag) ? (type == kTypeShort ? 2 : 4) : TiffTypeSize(type);
    const std::uint64_t size = count * width;
    *changed = false;
    // Two SHORT strip offsets take 4 bytes and are raised inside the entry; two LONG ones take 8
    // and lie elsewhere.
    if (size <= 4) {
      // Inline values move only when they are offsets.
      if (!HoldsOffsets(tag) || count == 0) return true;
      *changed = true;
      // Inline offsets belong to this entry alone, so no set is passed.
      return RaiseOffsets(entry + 8, count, width, delta);
    }
    // With delta 1000 and field 200, the value is looked for at 1200 once the bytes have moved
    // (values_shift 1000) and at 200 when checking beforehand (0). The new field is 1200 either
    // way.
    const std::uint64_t where = std::uint64_t{field} + values_shift;
    // Besides keeping the value inside the file, this bounds the buffer allocated below by the
    // limit.
    if (where + size > limit || std::uint64_t{field} + delta > kMaxTiffOffset) return false;
    StoreU32(entry + 8, field + delta);
    *changed = true;
    if (!HoldsOffsets(tag)) return true;
    std::vector<std::uint8_t> values(size);
    if (!ReadAt(file, where, values.data(), values.size())) return false;
    if (!RaiseOffsets(values.data(), count, width, delta, where, raised)) return false;
    return !write || WriteAt(file, where, values.data(), values.size());
  }
};

}  // namespace

bool RelocateEntries(const File& file, std::uint64_t first_entry, int entries, std::uint32_t delta,
                     std::uint32_t values_shift, bool write, std::uint64_t limit, RaisedOffsets* raised) {
  if (entries < 0 || first_entry + 12u * std::uint64_t(entries) > limit) return false;
  std::vector<std::uint8_t> table(12u * std::size_t(entries));
  if (!ReadAt(file, first_entry, table.data(), table.size())) return false;
  const Relocation relocation{file, delta, values_shift, write, limit, raised};
  for (int i = 0; i < entries; ++i) {
    std::uint8_t* entry = table.data() + 12 * std::size_t(i);
    bool changed = false;
    if (!relocation.Entry(entry, &changed)) return false;
    if (write && changed && !WriteAt(file, first_entry + 12u * i, entry, 12)) return false;
  }
  return true;
}

}  // namespace tifftools

std::int32_t TiffRelocateIfd(const tifftools::File& file, std::uint64_t first_entry, int entries,
                             std::uint32_t delta) {
  using namespace tifftools;
  std::uint64_t size = 0;
  if (!FileSize(file, &size)) return -1;
  RaisedOffsets raised;
  // The page's bytes have already been moved, so the values are looked for delta further on as
  // well.
  return RelocateEntries(file, first_entry, entries, delta, delta, true, size, &raised) ? 0 : -1;
}

std::int32_t TiffRelocateFile(const tifftools::File& file, std::uint32_t base) {
  using namespace tifftools;
  IfdChain chain;
  if (!HasLittleEndianTiffHeader(file)) return 1;
  // The chain is followed as it stands: the next-IFD pointers must be right already, since only
  // entries are changed below. A result of 1 means nothing was written, while -1 can follow after
  // some entries were.
  if (!ReadIfdChain(file, 0, &chain)) return 1;
  RaisedOffsets raised;
  for (const IfdLink& ifd : chain.ifds) {
    if (ifd.offset <= base) continue;
    if (!RelocateEntries(file, std::uint64_t{ifd.offset} + 2, ifd.entries, base, base, true, chain.file_end,
                         &raised))
      return -1;
  }
  return 0;
}
