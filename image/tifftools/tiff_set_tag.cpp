#include <cstring>
#include <vector>

#include "image/tiff/tiff_type_size.h"
#include "image/tifftools/tiff_file_access.h"
#include "image/tifftools/tiff_ifd_chain.h"
#include "image/tifftools/tiff_tools.h"

namespace tifftools {
namespace {

// The value's size in bytes, or false when the arguments cannot make one.
bool ValueSize(int type, std::int32_t count, const void* value, std::uint64_t* size) {
  if (count < 0 || type < 0 || type > 0xFFFF) return false;
  *size = std::uint64_t(count) * TiffTypeSize(static_cast<std::uint16_t>(type));
  return *size <= kMaxTiffOffset && (*size == 0 || value != nullptr);
}

// The page's IFD: its place and its entries as they stand in the file.
struct PageIfd {
  IfdLink link;
  std::uint64_t file_end;
  std::vector<std::uint8_t> entries;  // 12 bytes each
};

bool ReadPageIfd(const File& file, int page, PageIfd* ifd) {
  IfdChain chain;
  if (page < 1 || !ReadIfdChain(file, std::size_t(page), &chain) || chain.ifds.size() < std::size_t(page))
    return false;
  ifd->link = chain.ifds.back();
  ifd->file_end = chain.file_end;
  ifd->entries.resize(12u * ifd->link.entries);
  return ReadAt(file, std::uint64_t{ifd->link.offset} + 2, ifd->entries.data(), ifd->entries.size());
}

// Whether anything else in the file uses bytes of [at, at + size): an IFD of
// the chain, or the value of an entry other than the one at `entry_position`
// (writers may let two tags share one text, or pages share one value).
bool BytesShared(const File& file, std::uint64_t at, std::uint64_t size, std::uint64_t entry_position) {
  IfdChain chain;
  if (!ReadIfdChain(file, 0, &chain)) return true;
  const auto overlaps = [&](std::uint64_t from, std::uint64_t length) {
    return from < at + size && at < from + length;
  };
  for (const IfdLink& link : chain.ifds) {
    if (overlaps(link.offset, 2 + 12u * link.entries + 4)) return true;
    std::vector<std::uint8_t> table(12u * link.entries);
    if (!ReadAt(file, std::uint64_t{link.offset} + 2, table.data(), table.size())) return true;
    for (std::size_t i = 0; i < link.entries; ++i) {
      const std::uint8_t* e = table.data() + 12 * i;
      if (std::uint64_t{link.offset} + 2 + 12 * i == entry_position) continue;
      const std::uint64_t value_size = std::uint64_t{LoadU32(e + 4)} * TiffTypeSize(LoadU16(e + 2));
      if (value_size > 4 && overlaps(LoadU32(e + 8), value_size)) return true;
    }
  }
  return false;
}

bool WriteZeros(const File& file, std::uint64_t at, std::uint64_t size) {
  const std::vector<std::uint8_t> zeros(static_cast<std::size_t>(size), 0);
  return WriteAt(file, at, zeros.data(), zeros.size());
}

enum class Replaced {
  kNo,              // no entry of the tag, or it could not be rewritten
  kYes,             // rewritten, and the file closed
  kButCloseFailed,  // rewritten, but closing the file failed
};

Replaced ReplaceTag(const char* path, int page, int tag, int type, std::int32_t count, const void* value) {
  std::uint64_t size = 0;
  if (!path || !ValueSize(type, count, value, &size)) return Replaced::kNo;
  File file(path, File::Access::kReadWriteSole);
  PageIfd ifd;
  if (!file.IsOpen() || !ReadPageIfd(file, page, &ifd) || ifd.link.entries < 1) return Replaced::kNo;

  // Entries stand in ascending tag order: a greater tag ends the search.
  std::uint8_t* entry = nullptr;
  for (std::size_t i = 0; i < ifd.link.entries; ++i) {
    std::uint8_t* e = ifd.entries.data() + 12 * i;
    if (LoadU16(e) == tag) entry = e;
    if (LoadU16(e) >= tag) break;
  }
  if (!entry) return Replaced::kNo;
  const std::uint64_t entry_position = ifd.link.offset + 2 + std::uint64_t(entry - ifd.entries.data());
  const std::uint64_t old_size = std::uint64_t{LoadU32(entry + 4)} * TiffTypeSize(LoadU16(entry + 2));
  const std::uint32_t old_offset = LoadU32(entry + 8);
  // Old bytes that something else uses too are left as they are.
  const bool old_outside = old_size > 4 && old_offset + old_size <= ifd.file_end &&
                           !BytesShared(file, old_offset, old_size, entry_position);

  // The new field: the value itself padded with zeros, its old place when it
  // is the entry's own and the value fits there (the rest of that place
  // zeroed), else the end of the file at an even offset.
  std::uint8_t field[4] = {0, 0, 0, 0};
  bool reuses_old_place = false;
  if (size <= 4) {
    std::memcpy(field, value, static_cast<std::size_t>(size));
  } else if (old_outside && size <= old_size) {
    if (!WriteAt(file, old_offset, value, static_cast<std::size_t>(size)) ||
        !WriteZeros(file, old_offset + size, old_size - size))
      return Replaced::kNo;
    StoreU32(field, old_offset);
    reuses_old_place = true;
  } else {
    const std::uint64_t at = (ifd.file_end + 1) / 2 * 2;
    if (at + size > kMaxTiffOffset) return Replaced::kNo;
    if (at != ifd.file_end && !WriteZeros(file, ifd.file_end, 1)) return Replaced::kNo;
    if (!WriteAt(file, at, value, static_cast<std::size_t>(size))) return Replaced::kNo;
    StoreU32(field, static_cast<std::uint32_t>(at));
  }
  StoreU16(entry + 2, static_cast<std::uint16_t>(type));
  StoreU32(entry + 4, static_cast<std::uint32_t>(count));
  std::memcpy(entry + 8, field, 4);
  if (!WriteAt(file, entry_position, entry, 12)) return Replaced::kNo;
  // The entry no longer refers to its old value: clear it, so that a
  // corrected code line does not leave the wrong one readable in the file.
  // The entry is right already, so a failure here changes nothing of it.
  if (old_outside && !reuses_old_place) WriteZeros(file, old_offset, old_size);
  return file.Close() ? Replaced::kYes : Replaced::kButCloseFailed;
}

}  // namespace
}  // namespace tifftools

std::int32_t TiffReplaceTagInFile(const char* path, int page, int tag, int type, std::int32_t count,
                                  const void* value) {
  return tifftools::ReplaceTag(path, page, tag, type, count, value) == tifftools::Replaced::kYes ? 1 : 0;
}

std::int32_t TiffSetTagInFile(const char* path, int page, int tag, int type, std::int32_t count,
                              const void* value) {
  using namespace tifftools;
  std::uint64_t size = 0;
  if (!path || tag < 0 || tag > 0xFFFF || !ValueSize(type, count, value, &size)) return -1;
  if (TiffTagEquals(path, page, tag, type, count, value) == 1) return 0;
  switch (ReplaceTag(path, page, tag, type, count, value)) {
    case Replaced::kYes:
      return 0;
    case Replaced::kButCloseFailed:
      // The entry holds the new value already: another IFD with the tag
      // added would give the page two entries of it.
      return -1;
    case Replaced::kNo:
      break;
  }
  if (count == 0) return 0;

  File file(path, File::Access::kReadWriteSole);
  PageIfd ifd;
  if (!file.IsOpen() || !ReadPageIfd(file, page, &ifd)) return -1;
  const int entries = static_cast<std::int16_t>(ifd.link.entries);
  if (entries < 1) return -1;

  // A copy of the IFD with the entry in tag order, at the next multiple of 4
  // at the end of the file, its value (when not inline) right behind it.
  const std::uint64_t at = (ifd.file_end + 3) / 4 * 4;
  const std::uint64_t ifd_size = 2 + 12u * (entries + 1) + 4;
  const std::uint64_t value_size = size > 4 ? size : 0;
  if (at + ifd_size + value_size > kMaxTiffOffset) return -1;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(at - ifd.file_end + ifd_size + value_size), 0);
  std::uint8_t* out = bytes.data() + (at - ifd.file_end);
  StoreU16(out, static_cast<std::uint16_t>(entries + 1));
  out += 2;
  std::uint8_t added[12] = {};
  StoreU16(added, static_cast<std::uint16_t>(tag));
  StoreU16(added + 2, static_cast<std::uint16_t>(type));
  StoreU32(added + 4, static_cast<std::uint32_t>(count));
  if (size <= 4)
    std::memcpy(added + 8, value, static_cast<std::size_t>(size));
  else
    StoreU32(added + 8, static_cast<std::uint32_t>(at + ifd_size));
  bool placed = false;
  for (int i = 0; i < entries; ++i) {
    const std::uint8_t* old = ifd.entries.data() + 12 * i;
    if (!placed && LoadU16(old) > tag) {
      std::memcpy(out, added, 12);
      out += 12;
      placed = true;
    }
    std::memcpy(out, old, 12);
    out += 12;
  }
  if (!placed) {
    std::memcpy(out, added, 12);
    out += 12;
  }
  std::uint32_t next = 0;
  if (!ReadU32At(file, ifd.link.offset + 2 + 12u * ifd.link.entries, &next)) return -1;
  StoreU32(out, next);
  out += 4;
  if (value_size) std::memcpy(out, value, static_cast<std::size_t>(value_size));

  // The page's pointer moves to the new IFD last: until then the page is as
  // it was and the added bytes unreferenced.
  if (!WriteAt(file, ifd.file_end, bytes.data(), bytes.size()) ||
      !WriteU32At(file, ifd.link.pointer_position, static_cast<std::uint32_t>(at)))
    return -1;
  return file.Close() ? 0 : -1;
}
