/*
 * Exercises TiffAppendFile on real files in a temporary folder. The tests build a target and a
 * source with the page writer, the tiffcp tool or hand-made IFDs, append one to the other, and
 * then check the target. Successful appends are mostly read back twice, by the project's own
 * reader and by libtiff, so that an error shared by writer and reader still shows. Refused appends
 * are judged by their return code and by target and source staying byte for byte the same. Page
 * numbers given to the readers start at 1.
 */
#include <gtest/gtest.h>
#include <unistd.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "image/tiff/tiff_test_util.h"
#include "image/tiff/tiff_type_size.h"
#include "image/tifftools/tiff_tools.h"
#include "image/tifftools/tifftools_test_files.h"
#include "testing/files.h"
#include "testing/outside_tool.h"
#include "testing/temp_folder.h"

namespace {

using namespace tifftools_test;

// Builds a multi-page file the way the page saver does: the first page is
// the file, each later page is appended.
void BuildMultiPage(const test_support::TempFolder& dir, const std::string& path,
                    const std::vector<PageSpec>& pages) {
  // Needs at least one page, and `path` must not be one.tif in `dir`: that name is rewritten for
  // each later page, and an append of a file to itself returns 1.
  WriteOurPage(path, pages[0]);
  for (std::size_t i = 1; i < pages.size(); ++i) {
    const std::string one = dir / "one.tif";
    WriteOurPage(one, pages[i]);
    ASSERT_EQ(TiffAppendFile(path.c_str(), one.c_str()), 0);
  }
}

// Checks the layout byte by byte before reading any pixels. The exact size sum below holds only
// for a target of even length, since an odd one gets a pad byte before the copy.
TEST(TiffAppend, OnePageOntoOnePageRaisesOffsetsByTheTargetSize) {
  test_support::TempFolder dir;
  const std::string target = dir / "target.tif", source = dir / "source.tif";
  const PageSpec first{41, 30, 8, "front of cheque 000123", 7};
  const PageSpec second{70, 25, 1, "back of cheque 000123 with a longer text", 9};
  const Bytes first_pixels = WriteOurPage(target, first);
  const Bytes second_pixels = WriteOurPage(source, second);
  const Bytes t = test_support::ReadFileBytes(target), s = test_support::ReadFileBytes(source);

  ASSERT_EQ(TiffAppendFile(target.c_str(), source.c_str()), 0);

  const Bytes result = test_support::ReadFileBytes(target);
  // The source is copied whole, its 8-byte header included, which is why its first IFD, at 8 in
  // the source, is expected at t.size() + 8.
  ASSERT_EQ(result.size(), t.size() + s.size());
  // The target's bytes are kept but for its last pointer, now at page 2.
  const std::size_t link = 8 + 2 + 12 * EntriesAt(t, 8).size();
  EXPECT_EQ(U32At(result, link), t.size() + 8);
  Bytes head(result.begin(), result.begin() + std::ptrdiff_t(t.size()));
  // In a one-page file the next-IFD pointer is 0, so putting zeros back into these four bytes must
  // give the old target again; a difference anywhere else means the append touched the target's
  // page.
  std::fill(head.begin() + std::ptrdiff_t(link), head.begin() + std::ptrdiff_t(link) + 4, 0);
  EXPECT_EQ(head, t);
  const std::vector<std::uint32_t> ifds = IfdOffsets(result);
  ASSERT_EQ(ifds, (std::vector<std::uint32_t>{8, std::uint32_t(t.size() + 8)}));
  // Page 2's entries: offsets raised by T, lengths and inline values kept.
  const std::vector<Entry> before = EntriesAt(s, 8), after = EntriesAt(result, ifds[1]);
  ASSERT_EQ(before.size(), after.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    Entry want = before[i];
    // These fields hold file offsets: the single strip's position (273), the two 8-byte resolution
    // fractions (282, 283), and the description (270) once it is too long for the entry. A text of
    // up to 4 bytes sits in the field itself and must not be raised.
    if (want.tag == 273 || want.tag == 282 || want.tag == 283 || (want.tag == 270 && want.count > 4))
      want.field += std::uint32_t(t.size());
    EXPECT_EQ(after[i], want) << "tag " << want.tag;
  }
  EXPECT_EQ(OurPageCount(target), 2);
  EXPECT_EQ(ReadOurPage(target, 1), first_pixels);
  EXPECT_EQ(ReadOurPage(target, 2), second_pixels);
  EXPECT_EQ(OurDescription(target, 2), second.description);
  EXPECT_EQ(LibtiffPage(target, 1, first), first_pixels);
  EXPECT_EQ(LibtiffPage(target, 2, second), second_pixels);
  EXPECT_EQ(LibtiffDescription(target, 2), second.description);
  EXPECT_EQ(TiffinfoComplaints(target), "");
}

// Both files have a chain of their own, so this covers the link from page 3 to page 4 as well as
// the one between the copied pages, which has to be raised too. Sizes and bit depths differ from
// page to page, so pages in the wrong order cannot pass.
TEST(TiffAppend, ThreePagesAndTwoPagesGiveFiveInOrder) {
  test_support::TempFolder dir;
  const std::string three = dir / "three.tif", two = dir / "two.tif";
  std::vector<PageSpec> pages;
  for (int i = 0; i < 5; ++i)
    pages.push_back(
        {20 + 7 * i, 10 + i, i % 2 ? 1 : 8, "page " + std::to_string(i + 1) + " code line", 100u + i});
  BuildMultiPage(dir, three, {pages[0], pages[1], pages[2]});
  BuildMultiPage(dir, two, {pages[3], pages[4]});

  ASSERT_EQ(TiffAppendFile(three.c_str(), two.c_str()), 0);

  ASSERT_EQ(OurPageCount(three), 5);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i + 1);
    // The page is written afresh only to get its expected pixels; the scratch file itself is not
    // read.
    const std::string scratch = dir / "expected.tif";
    const Bytes expected = WriteOurPage(scratch, pages[i]);
    EXPECT_EQ(ReadOurPage(three, i + 1), expected);
    EXPECT_EQ(LibtiffPage(three, i + 1, pages[i]), expected);
    EXPECT_EQ(OurDescription(three, i + 1), pages[i].description);
  }
  EXPECT_EQ(TiffinfoComplaints(three), "");
}

TEST(TiffAppend, ForeignMultiStripPageKeepsItsPixels) {
  // libtiff splits our page into strips of 4 rows: StripOffsets and
  // StripByteCounts become arrays outside their entries.
  test_support::TempFolder dir;
  const std::string target = dir / "target.tif", ours = dir / "ours.tif", foreign = dir / "foreign.tif";
  const PageSpec spec{53, 31, 8, "", 5};
  WriteOurPage(target, {30, 12, 1, "target page", 3});
  const Bytes pixels = WriteOurPage(ours, spec);
  // With 31 rows, strips of 4 make 8 strips, the last of 3 rows. Eight offsets cannot fit into an
  // entry's 4-byte field, so the append has to raise the values in the array as well as the
  // pointer to it.
  ASSERT_EQ(test_support::RunTool("tiffcp -r 4 " + test_support::ShellQuote(ours) + " " +
                                  test_support::ShellQuote(foreign)),
            0);

  ASSERT_EQ(TiffAppendFile(target.c_str(), foreign.c_str()), 0);

  EXPECT_EQ(LibtiffPage(target, 2, spec), pixels);
  EXPECT_EQ(ReadOurPage(target, 2), pixels);
  EXPECT_EQ(TiffinfoComplaints(target), "");
}

// Return code 1 covers a pair that is one file, a target that cannot be opened or parsed, and a
// source that cannot be opened; -1 covers a source that opens but cannot be appended. The cases
// share one target, so a stray write in one would carry over to the next.
TEST(TiffAppend, RefusalsLeaveTheTargetAsItWas) {
  test_support::TempFolder dir;
  const std::string target = dir / "target.tif", page = dir / "page.tif";
  WriteOurPage(target, {16, 8, 1, "target", 1});
  WriteOurPage(page, {16, 8, 8, "source", 2});
  const std::string text = dir / "text.tif", big_endian = dir / "mm.tif", cyclic = dir / "cyclic.tif",
                    strips_outside = dir / "outside.tif", link = dir / "link.tif", hard = dir / "hard.tif";
  test_support::WriteFileBytes(text, {'n', 'o', 't', ' ', 'a', ' ', 't', 'i', 'f', 'f'});
  ASSERT_EQ(test_support::RunTool("tiffcp -B " + test_support::ShellQuote(page) + " " +
                                  test_support::ShellQuote(big_endian)),
            0);
  {
    // A chain whose second IFD points back at the first.
    FixturePage p{BasicEntries(8, 1, 1, 1, 1, 0), {{0xFF}}};
    BuiltTiff built = BuildTiff({p, p});
    // The pointer to the next IFD follows the 2-byte entry count and the 12-byte entries. Reading
    // and writing a single byte is enough as long as the entry count and the first IFD's offset
    // are both below 256, as the pointer of the last IFD is otherwise zero.
    const std::size_t next = built.ifd_offsets[1] + 2 + 12 * (built.bytes[built.ifd_offsets[1]]);
    built.bytes[next] = static_cast<std::uint8_t>(built.ifd_offsets[0]);
    test_support::WriteFileBytes(cyclic, built.bytes);
    // A strip offset array of two that lies past the end of the file.
    FixturePage q{BasicEntries(8, 2, 1, 1, 1, 0), {}};
    // Two 4-byte offsets take 8 bytes, so the field is read as the array's position, 5000, far
    // beyond this small file.
    q.entries.push_back(RawEntry(273, 4, 2, 5000));
    q.entries.push_back(LongEntry(279, {1, 1}));
    q.entries.push_back(LongEntry(278, {1}));
    test_support::WriteFileBytes(strips_outside, BuildTiff({q}).bytes);
  }
  std::filesystem::create_symlink(target, link);
  std::filesystem::create_hard_link(target, hard);
  // Pages with entries that point at data an append would leave behind.
  struct Unmoved {
    std::string name;
    FixtureEntry entry;
  };
  const Unmoved unmoved[] = {
      {"tile offsets", LongEntry(324, {8, 8})}, {"free offsets", LongEntry(288, {8})},
      {"sub-IFDs", LongEntry(330, {8})},        {"EXIF IFD", LongEntry(34665, {8})},
      {"GPS IFD", LongEntry(34853, {8})},
  };
  // Each file is an ordinary one-strip page plus one such entry, so the entry's tag alone causes
  // the refusal.
  for (const Unmoved& u : unmoved) {
    FixturePage p{BasicEntries(8, 1, 8, 1, 1, 1), {{1, 2, 3, 4, 5, 6, 7, 8}}};
    p.entries.push_back(u.entry);
    test_support::WriteFileBytes((dir / u.name + ".tif"), BuildTiff({p}).bytes);
  }

  struct Case {
    std::string name, target, source;
    int result;
  };
  const Case cases[] = {
      {"missing target", dir / "none.tif", page, 1},
      {"missing source", target, dir / "none.tif", 1},
      {"big-endian target", big_endian, page, 1},
      {"text target", text, page, 1},
      {"text source", target, text, -1},
      {"big-endian source", target, big_endian, -1},
      {"cyclic source", target, cyclic, -1},
      {"strip array outside the source", target, strips_outside, -1},
      {"itself", target, target, 1},
      {"itself through a symbolic link", target, link, 1},
      {"itself through a hard link", hard, target, 1},
  };
  std::vector<Case> all(std::begin(cases), std::end(cases));
  for (const Unmoved& u : unmoved)
    all.push_back({"source with " + u.name, target, (dir / u.name + ".tif"), -1});
  for (const Case& c : all) {
    SCOPED_TRACE(c.name);
    const Bytes target_before =
        std::filesystem::exists(c.target) ? test_support::ReadFileBytes(c.target) : Bytes{};
    const Bytes source_before =
        std::filesystem::exists(c.source) ? test_support::ReadFileBytes(c.source) : Bytes{};
    EXPECT_EQ(TiffAppendFile(c.target.c_str(), c.source.c_str()), c.result);
    // An empty buffer stands for a file that does not exist, which leaves nothing to compare.
    if (!target_before.empty()) {
      EXPECT_EQ(test_support::ReadFileBytes(c.target), target_before);
    }
    if (!source_before.empty()) {
      EXPECT_EQ(test_support::ReadFileBytes(c.source), source_before);
    }
  }
  EXPECT_EQ(OurPageCount(target), 1);
}

TEST(TiffAppend, PagesSharingOneStripArrayBothReadAfterwards) {
  // Two pages of the source share the offset and byte count arrays of their
  // two strips: each offset in them must be raised once, not once per page.
  test_support::TempFolder dir;
  const std::string target = dir / "target.tif", source = dir / "source.tif";
  WriteOurPage(target, {30, 12, 1, "target page", 3});
  const Bytes pixels = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
  FixturePage first{BasicEntries(3, 4, 8, 1, 1, 1), {{10, 20, 30, 40, 50, 60}, {70, 80, 90, 100, 110, 120}}};
  first.entries.push_back(LongEntry(278, {2}));
  // The first page is built alone just to learn where its two arrays land. The second page's
  // entries then name those positions, which holds only while the builder lays out the first page
  // alike in both files.
  const Bytes alone = BuildTiff({first}).bytes;
  std::uint32_t offsets_at = 0, counts_at = 0;
  for (const Entry& e : EntriesAt(alone, U32At(alone, 4))) {
    if (e.tag == 273) offsets_at = e.field;
    if (e.tag == 279) counts_at = e.field;
  }
  FixturePage second{BasicEntries(3, 4, 8, 1, 1, 1), {}};
  second.entries.push_back(LongEntry(278, {2}));
  second.entries.push_back(RawEntry(273, 4, 2, offsets_at));
  second.entries.push_back(RawEntry(279, 4, 2, counts_at));
  BuiltTiff built = BuildTiff({first, second});
  // The strip entries were pushed after tag 278, while TIFF wants the entries of an IFD in
  // ascending tag order.
  SortEntries(&built);
  test_support::WriteFileBytes(source, built.bytes);

  ASSERT_EQ(TiffAppendFile(target.c_str(), source.c_str()), 0);

  const PageSpec shape{3, 4, 8, "", 0};
  Bytes expected(16, 0);
  // The readers return rows padded to a multiple of 4 bytes: row 1 (40, 50, 60) goes to bytes 4 to
  // 6, and byte 7 stays 0.
  for (int y = 0; y < 4; ++y) std::copy_n(pixels.begin() + 3 * y, 3, expected.begin() + 4 * y);
  ASSERT_EQ(OurPageCount(target), 3);
  for (int page : {2, 3}) {
    SCOPED_TRACE(page);
    EXPECT_EQ(ReadOurPage(target, page), expected);
    EXPECT_EQ(LibtiffPage(target, page, shape), expected);
  }
  EXPECT_EQ(TiffinfoComplaints(target), "");
}

TEST(TiffAppend, PagesLandOnEvenOffsetsAfterAnOddTarget) {
  test_support::TempFolder dir;
  const std::string target = dir / "target.tif", source = dir / "source.tif";
  const PageSpec first{37, 23, 8, "front", 4}, second{21, 9, 8, "back of the cheque", 5};
  const Bytes first_pixels = WriteOurPage(target, first);
  const Bytes second_pixels = WriteOurPage(source, second);
  // Guards the premise: with an even target no pad byte is needed, and the test would prove
  // nothing.
  ASSERT_EQ(test_support::ReadFileBytes(target).size() % 2, 1u);

  ASSERT_EQ(TiffAppendFile(target.c_str(), source.c_str()), 0);

  const Bytes result = test_support::ReadFileBytes(target);
  const std::vector<std::uint32_t> ifds = IfdOffsets(result);
  ASSERT_EQ(ifds.size(), 2u);
  for (std::uint32_t ifd : ifds) {
    EXPECT_EQ(ifd % 2, 0u) << ifd;
    for (const Entry& e : EntriesAt(result, ifd)) {
      // Only a value longer than 4 bytes lies outside its entry and makes the field an offset; a
      // shorter one is stored in the field and may well be odd.
      if (std::uint64_t{e.count} * TiffTypeSize(e.type) > 4) {
        EXPECT_EQ(e.field % 2, 0u) << "tag " << e.tag;
      }
    }
  }
  EXPECT_EQ(ReadOurPage(target, 2), second_pixels);
  EXPECT_EQ(LibtiffPage(target, 1, first), first_pixels);
  EXPECT_EQ(LibtiffPage(target, 2, second), second_pixels);
  EXPECT_EQ(LibtiffDescription(target, 2), second.description);
  EXPECT_EQ(TiffinfoComplaints(target), "");
}

TEST(TiffAppend, SourceMayBeReadByOthersMeanwhile) {
  test_support::TempFolder dir;
  const std::string target = dir / "target.tif", source = dir / "source.tif";
  WriteOurPage(target, {16, 8, 1, "", 1});
  WriteOurPage(source, {16, 8, 1, "", 2});
  // The reader shares the file for reading only, so the append succeeds only if it opens the
  // source without write access and tolerates a reader already there.
  HANDLE reader =
      CreateFileA(source.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  // Not an ASSERT, so the handle is closed even when the append fails.
  EXPECT_EQ(TiffAppendFile(target.c_str(), source.c_str()), 0);
  CloseHandle(reader);
  EXPECT_EQ(OurPageCount(target), 2);
}

}  // namespace
