#include <filesystem>
#include <system_error>
#include <vector>

#include "image/tiff/tiff_tags.h"
#include "image/tifftools/tiff_file_access.h"
#include "image/tifftools/tiff_ifd_chain.h"
#include "image/tifftools/tiff_relocate.h"
#include "image/tifftools/tiff_tools.h"

namespace tifftools {
namespace {

// Both names lead to one file (the same path, a symbolic link or a hard
// link): appending it to itself would copy a file while it grows.
bool SameFile(const char* a, const char* b) {
  std::error_code error;
  return std::filesystem::equivalent(a, b, error) && !error;
}

bool CopyBytes(const File& from, std::uint64_t size, const File& to, std::uint64_t at) {
  std::vector<std::uint8_t> chunk(64 * 1024);
  for (std::uint64_t done = 0; done < size;) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), size - done));
    if (!ReadAt(from, done, chunk.data(), n) || !WriteAt(to, at + done, chunk.data(), n)) return false;
    done += n;
  }
  return true;
}

// Entries that point at data the append does not move with the page: tile
// offsets, free space and further IFDs (EXIF, GPS, sub-images). Copied as
// they stand they would point into the target's own pages.
bool PointsAtUnmovedData(std::uint16_t tag) {
  return tag == kTiffTagFreeOffsets || tag == kTiffTagTileOffsets || tag == kTiffTagSubIfds ||
         tag == kTiffTagExifIfd || tag == kTiffTagGpsIfd;
}

bool HasUnmovedData(const File& source, const IfdLink& ifd) {
  std::vector<std::uint8_t> table(12u * ifd.entries);
  if (!ReadAt(source, std::uint64_t{ifd.offset} + 2, table.data(), table.size())) return true;
  for (std::size_t i = 0; i < ifd.entries; ++i) {
    if (PointsAtUnmovedData(LoadU16(&table[12 * i]))) return true;
  }
  return false;
}

// Every IFD of the source must lie, with its values and offset arrays, inside
// the `size` bytes that will be copied, hold only entries the append can
// move, and its offsets must still fit once raised by `base`; checked before
// the target is touched.
bool SourceFitsAt(const File& source, const IfdChain& chain, std::uint64_t size, std::uint32_t base) {
  for (const IfdLink& ifd : chain.ifds) {
    if (std::uint64_t{ifd.offset} + 2 + 12u * ifd.entries + 4 > size) return false;
    if (HasUnmovedData(source, ifd)) return false;
    if (!RelocateEntries(source, std::uint64_t{ifd.offset} + 2, ifd.entries, base, 0, false, size, nullptr))
      return false;
  }
  return true;
}

}  // namespace
}  // namespace tifftools

std::int32_t TiffAppendFile(const char* target, const char* source) {
  using namespace tifftools;
  if (!target || !source || SameFile(target, source)) return 1;

  File out(target, File::Access::kReadWriteSole);
  IfdChain target_chain;
  if (!out.IsOpen() || !ReadIfdChain(out, 0, &target_chain)) return 1;
  File in(source, File::Access::kReadShared);
  if (!in.IsOpen()) return 1;

  // Exactly the bytes the source has now; whatever another reader-writer
  // adds meanwhile is not ours to copy.
  std::uint64_t source_size = 0;
  if (!FileSize(in, &source_size)) return -1;
  // The copy starts at an even offset: TIFF wants its IFDs and values on word
  // boundaries, and the source's stand on them relative to its start.
  const std::uint64_t base = (target_chain.file_end + 1) / 2 * 2;
  if (base + source_size > kMaxTiffOffset) return -1;
  const auto delta = static_cast<std::uint32_t>(base);
  IfdChain pages;
  if (!ReadIfdChain(in, 0, &pages) || pages.ifds.empty() || !SourceFitsAt(in, pages, source_size, delta))
    return -1;

  // Copy, then move the copied pages' entries to their new place and link
  // them to one another; the target's own chain is linked to them last, so
  // until then its pages stay as they were and the new bytes unreferenced.
  const std::uint8_t pad = 0;
  if (base != target_chain.file_end && !WriteAt(out, target_chain.file_end, &pad, 1)) return -1;
  if (!CopyBytes(in, source_size, out, base)) return -1;
  RaisedOffsets raised;
  for (const IfdLink& ifd : pages.ifds) {
    if (!RelocateEntries(out, base + ifd.offset + 2, ifd.entries, delta, delta, true, base + source_size,
                         &raised))
      return -1;
  }
  for (std::size_t k = 1; k < pages.ifds.size(); ++k) {
    if (!WriteU32At(out, base + pages.ifds[k].pointer_position, pages.ifds[k].offset + delta)) return -1;
  }
  if (!WriteU32At(out, target_chain.last_pointer_position, pages.ifds.front().offset + delta)) return -1;

  in.Close();
  return out.Close() ? 0 : -1;
}
