/*
 * Checks the IFD walk and the whole-file relocation against small TIFFs that are built in memory
 * and written to a scratch folder. The walk is tried on good chains, where the reported offsets
 * must match those the builder gave, and on chains damaged in one place. The relocation test
 * compares the entries before and after the call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/tiff/tiff_test_util.h"
#include "image/tifftools/tiff_tools.h"
#include "image/tifftools/tifftools_test_files.h"
#include "testing/files.h"
#include "testing/temp_folder.h"

namespace {

using namespace tifftools_test;

struct Walk {
  int result, n;
  std::uint32_t ifd_offset, pointer_position, file_end;
};

Walk WalkFile(const std::string& path, int n) {
  const tifftools::File file(path.c_str(), tifftools::File::Access::kReadShared);
  // TiffWalkIfds returns 0 or 1, so -9 shows that the file did not even open.
  Walk w{-9, n, 0, 0, 0};
  if (!file.IsOpen()) return w;
  w.result = TiffWalkIfds(file, &w.n, &w.ifd_offset, &w.pointer_position, &w.file_end);
  return w;
}

FixturePage SmallPage() {
  return {BasicEntries(8, 1, 1, 1, 1, 0), {{0x0F}}};
}

TEST(TiffWalkIfds, CountsAndFindsPages) {
  test_support::TempFolder dir;
  const std::string path = dir / "three.tif";
  const BuiltTiff built = BuildTiff({SmallPage(), SmallPage(), SmallPage()});
  test_support::WriteFileBytes(path, built.bytes);
  const std::uint32_t size = std::uint32_t(built.bytes.size());
  // Position of the next-IFD pointer of page i, counted from 0. The built IFD has two entries more
  // than BasicEntries lists, hence the + 2 inside the product.
  auto next_of = [&](int i) {
    return built.ifd_offsets[i] + 2 + 12 * std::uint32_t(BasicEntries(8, 1, 1, 1, 1, 0).size() + 2);
  };

  Walk all = WalkFile(path, -1);
  EXPECT_EQ(all.result, 0);
  EXPECT_EQ(all.n, 3);
  // A count singles out no page, so the offset is 0; the pointer is the last IFD's, where a
  // further page would be linked.
  EXPECT_EQ(all.ifd_offset, 0u);
  EXPECT_EQ(all.pointer_position, next_of(2));
  EXPECT_EQ(all.file_end, size);
  Walk first = WalkFile(path, 1);
  EXPECT_EQ(first.result, 0);
  EXPECT_EQ(first.ifd_offset, built.ifd_offsets[0]);
  EXPECT_EQ(first.pointer_position, 4u);
  Walk third = WalkFile(path, 3);
  EXPECT_EQ(third.result, 0);
  EXPECT_EQ(third.ifd_offset, built.ifd_offsets[2]);
  // Page 3 is referred to by the pointer at the end of the second IFD, which has index 1.
  EXPECT_EQ(third.pointer_position, next_of(1));
  EXPECT_EQ(WalkFile(path, 4).result, 1);
  EXPECT_EQ(WalkFile(path, 0).result, 1);
}

TEST(TiffWalkIfds, BrokenChainsEndTheWalk) {
  test_support::TempFolder dir;
  BuiltTiff two = BuildTiff({SmallPage(), SmallPage()});
  // The low byte of the count is enough for an IFD of fewer than 256 entries, and both pages have
  // the same number.
  const std::size_t entries = two.bytes[two.ifd_offsets[0]];
  auto with_pointer = [&](std::size_t position, std::uint32_t value) {
    Bytes bytes = two.bytes;
    for (int i = 0; i < 4; ++i) bytes[position + i] = std::uint8_t(value >> (8 * i));
    return bytes;
  };
  const std::size_t next_of_second = two.ifd_offsets[1] + 2 + 12 * entries;
  struct Case {
    const char* name;
    Bytes bytes;
  };
  // The IFD placed 6 bytes before the end can still have its count read, but one entry is enough
  // to fail it: end - 6 + 2 + 12 + 4 is end + 12.
  const Case cases[] = {
      {"loop to the first IFD", with_pointer(next_of_second, two.ifd_offsets[0])},
      {"IFD pointing at itself", with_pointer(next_of_second, two.ifd_offsets[1])},
      {"IFD past the end", with_pointer(next_of_second, 1u << 30)},
      {"IFD whose entries run past the end",
       with_pointer(next_of_second, std::uint32_t(two.bytes.size() - 6))},
      {"big-endian header", Bytes{'M', 'M', 0, 42, 0, 0, 0, 8}},
      {"short file", Bytes{'I', 'I', 42}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir / "broken.tif";
    test_support::WriteFileBytes(path, c.bytes);
    EXPECT_EQ(WalkFile(path, -1).result, 1);
  }
  // No IFD at all: zero pages, the header's pointer is the last one.
  const std::string empty = dir / "empty.tif";
  test_support::WriteFileBytes(empty, Bytes{'I', 'I', 42, 0, 0, 0, 0, 0});
  const Walk none = WalkFile(empty, -1);
  EXPECT_EQ(none.result, 0);
  EXPECT_EQ(none.n, 0);
  EXPECT_EQ(none.pointer_position, 4u);
}

TEST(TiffRelocateFile, RaisesOnlyTheIfdsBeyondTheBase) {
  test_support::TempFolder dir;
  const std::string path = dir / "two.tif";
  FixturePage page = SmallPage();
  // A rational takes 8 bytes, so it lies outside its entry and the entry's field is an offset.
  page.entries.push_back(RationalEntry(282, 200, 1));
  const BuiltTiff built = BuildTiff({page, page});
  test_support::WriteFileBytes(path, built.bytes);
  const std::uint32_t base = built.ifd_offsets[0];  // leaves the first IFD alone
  {
    // The inner block ends the life of the file object before the bytes are read back.
    const tifftools::File file(path.c_str(), tifftools::File::Access::kReadWriteSole);
    ASSERT_TRUE(file.IsOpen());
    // The base is both the limit and the distance. No page bytes have been moved here, so only the
    // fields are compared, not what they point at.
    EXPECT_EQ(TiffRelocateFile(file, base), 0);
  }
  const Bytes after = test_support::ReadFileBytes(path);
  EXPECT_EQ(EntriesAt(after, built.ifd_offsets[0]), EntriesAt(built.bytes, built.ifd_offsets[0]));
  const std::vector<Entry> before = EntriesAt(built.bytes, built.ifd_offsets[1]),
                           now = EntriesAt(after, built.ifd_offsets[1]);
  ASSERT_EQ(before.size(), now.size());
  for (std::size_t i = 0; i < now.size(); ++i) {
    // Tag 282 has its value outside the entry, and 273 holds the offset of the single strip
    // inline; the other fields are plain values and must stay.
    const bool moves = before[i].tag == 282 || before[i].tag == 273;
    EXPECT_EQ(now[i].field, before[i].field + (moves ? base : 0)) << "tag " << now[i].tag;
  }
}

}  // namespace
