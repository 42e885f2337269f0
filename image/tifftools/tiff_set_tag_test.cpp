/*
 * Exercises TiffSetTagInFile, TiffReplaceTagInFile and TiffTagEquals on real page files, mostly
 * with the image description. The cases follow the places a new value can take: inside the entry,
 * over the old value, at the end of the file, or in a new IFD when the page lacks the tag. Where
 * it matters, the result is read back with both our reader and libtiff, and the raw bytes are
 * checked for remains of the old text. Failing calls must leave no second entry and no stray
 * bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "image/tiff/tiff_file.h"
#include "image/tiff/tiff_test_util.h"
#include "image/tifftools/tiff_tools.h"
#include "image/tifftools/tifftools_test_files.h"
#include "testing/close_failing_folder.h"
#include "testing/files.h"
#include "testing/temp_folder.h"

namespace {

using namespace tifftools_test;

// Tag 270 is ImageDescription and type 2 is ASCII, whose count includes the closing zero, hence
// size + 1.
int SetDescription(const std::string& path, int page, const std::string& text) {
  return TiffSetTagInFile(path.c_str(), page, 270, 2, std::int32_t(text.size() + 1), text.c_str());
}

// The result points into the given vector and is null when the tag is missing. Callers that pass a
// temporary must copy or compare the entry within the same statement, because the vector dies at
// its end.
const Entry* FindEntry(const std::vector<Entry>& entries, std::uint16_t tag) {
  for (const Entry& e : entries)
    if (e.tag == tag) return &e;
  return nullptr;
}

// The page reads back with its text and pixels in our reader and in
// libtiff's, and libtiff finds nothing to warn about in the file.
void ExpectPageReadsBack(const std::string& path, int page, const std::string& text, const PageSpec& spec,
                         const Bytes& pixels) {
  EXPECT_EQ(OurDescription(path, page), text);
  EXPECT_EQ(LibtiffDescription(path, page), text);
  EXPECT_EQ(ReadOurPage(path, page), pixels);
  EXPECT_EQ(LibtiffPage(path, page, spec), pixels);
  EXPECT_EQ(TiffinfoComplaints(path), "");
}

const std::string kOld = "T123456789T A0001234567O 000123";  // 31 characters

// Each test works on one page file in a scratch folder of its own.
class TiffSetTag : public testing::Test {
 protected:
  // The folder must be declared before path, which is initialised from it.
  test_support::TempFolder dir;
  const std::string path = dir / "page.tif";
};

TEST_F(TiffSetTag, SameTextLeavesTheFileAsItWas) {
  WriteOurPage(path, {20, 10, 1, kOld, 1});
  const Bytes before = test_support::ReadFileBytes(path);
  // TiffTagEquals finds the same value, so the call returns before the file is opened for writing.
  EXPECT_EQ(SetDescription(path, 1, kOld), 0);
  EXPECT_EQ(test_support::ReadFileBytes(path), before);
}

TEST_F(TiffSetTag, ShorterTextIsWrittenInPlaceOverZeroedOldText) {
  const PageSpec spec{20, 10, 1, kOld, 1};
  const Bytes pixels = WriteOurPage(path, spec);
  const Bytes before = test_support::ReadFileBytes(path);
  // Offset 8, right behind the header, is where the page's IFD stands in these files.
  const Entry old = *FindEntry(EntriesAt(before, 8), 270);
  const std::string shorter = "T987654321T A000999";  // 20 bytes with the zero

  ASSERT_EQ(SetDescription(path, 1, shorter), 0);

  const Bytes after = test_support::ReadFileBytes(path);
  // The new 20 bytes fit into the old 32 and nothing else uses them, so the file does not grow.
  EXPECT_EQ(after.size(), before.size());
  const Entry now = *FindEntry(EntriesAt(after, 8), 270);
  EXPECT_EQ(now.field, old.field);
  EXPECT_EQ(now.count, 20u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&after[now.field])), shorter);
  // From byte 19 to byte 32 come the new text's closing zero and the 12 bytes left of the old
  // text, 13 zeros in all.
  EXPECT_EQ(Bytes(after.begin() + now.field + 19, after.begin() + old.field + 32), Bytes(13, 0));
  ExpectPageReadsBack(path, 1, shorter, spec, pixels);
}

TEST_F(TiffSetTag, LongerTextGoesToTheEndAndTheOldTextIsCleared) {
  const PageSpec spec{21, 9, 8, kOld, 2};
  const Bytes pixels = WriteOurPage(path, spec);
  const Bytes before = test_support::ReadFileBytes(path);
  const std::string longer = "T111222333T A0000000001234567O 000123 000";  // 42 bytes with the zero

  ASSERT_EQ(SetDescription(path, 1, longer), 0);

  const Bytes after = test_support::ReadFileBytes(path);
  const Entry now = *FindEntry(EntriesAt(after, 8), 270);
  // ReplaceTag rounds the end of the file up to an even offset: an end at 501 gives 502 with one
  // zero byte between, which is why the next check allows more than the old size.
  EXPECT_EQ(now.field % 2, 0u);
  EXPECT_GE(now.field, before.size());
  EXPECT_EQ(after.size(), now.field + longer.size() + 1);
  // The old text is zeroed only after the entry points to the new one, so the page never refers to
  // a cleared value.
  EXPECT_FALSE(Contains(after, kOld)) << "the replaced code line still stands in the file";
  ExpectPageReadsBack(path, 1, longer, spec, pixels);
}

TEST_F(TiffSetTag, ShortValueFitsTheEntryAndZeroFillsIt) {
  WriteOurPage(path, {20, 10, 1, kOld, 1});
  ASSERT_EQ(SetDescription(path, 1, "ab"), 0);
  const Bytes after = test_support::ReadFileBytes(path);
  const Entry now = *FindEntry(EntriesAt(after, 8), 270);
  EXPECT_EQ(now.count, 3u);
  // The bytes 'a', 'b', 0 and one byte of padding are 61 62 00 00, which read as a little-endian
  // number give 0x00006261.
  EXPECT_EQ(now.field, 0x00006261u);
  // The value now stands in the entry, so the old place outside it is unused and gets cleared.
  EXPECT_FALSE(Contains(after, kOld));
  EXPECT_EQ(LibtiffDescription(path, 1), "ab");
}

// The entry is rewritten in place, then closing the file fails (the file
// system reports the write it could not finish, as a network one does): the
// call fails, and the file holds the new value once, with no new IFD that
// would hold a second entry of the tag.
TEST_F(TiffSetTag, AFailedCloseAfterTheRewriteFailsWithoutASecondWrite) {
  test_support::CloseFailingFolder folder;
  if (!folder.mounted()) GTEST_SKIP() << folder.why();
  WriteOurPage(path, {20, 10, 1, kOld, 1});
  const Bytes before = test_support::ReadFileBytes(path);
  const std::string failing = folder.Put("page.tif", before);
  const std::string shorter = "T987654321T A000999";

  // The text fits the old place, so the entry is complete before Close reports the failure. That
  // result must not be treated like a missing tag, which would go on to append an IFD.
  EXPECT_EQ(SetDescription(failing, 1, shorter), -1);

  EXPECT_GE(folder.failed_closes(), 1);
  const Bytes after = folder.Contents();
  EXPECT_EQ(after.size(), before.size()) << "nothing was appended";
  const std::vector<Entry> entries = EntriesAt(after, 8);
  EXPECT_EQ(std::count_if(entries.begin(), entries.end(), [](const Entry& e) { return e.tag == 270; }), 1);
  const Entry now = *FindEntry(entries, 270);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&after[now.field])), shorter);
  EXPECT_EQ(IfdOffsets(after), (std::vector<std::uint32_t>{8})) << "the page keeps its one IFD";
}

TEST_F(TiffSetTag, PageWithoutTheTagGetsANewIfdWithTheEntryInOrder) {
  // With an empty description the page has no entry 270, so ReplaceTag finds nothing and
  // TiffSetTagInFile builds a larger IFD.
  const PageSpec spec{33, 12, 1, "", 4};
  const Bytes pixels = WriteOurPage(path, spec);
  const Bytes before = test_support::ReadFileBytes(path);
  const std::vector<Entry> old_entries = EntriesAt(before, 8);
  const std::size_t c = old_entries.size();

  ASSERT_EQ(SetDescription(path, 1, kOld), 0);

  const Bytes after = test_support::ReadFileBytes(path);
  // The header's pointer at 4 is redirected to the new IFD, which starts at the next multiple of
  // 4: an old size of 1001 would give 1004.
  const std::uint32_t n = U32At(after, 4);
  EXPECT_EQ(n, (before.size() + 3) / 4 * 4);
  // Behind n come the 2-byte count, c + 1 entries of 12 bytes, the 4-byte next pointer and the
  // text with its zero.
  EXPECT_EQ(after.size(), n + 2 + 12 * (c + 1) + 4 + kOld.size() + 1);
  const std::vector<Entry> entries = EntriesAt(after, n);
  ASSERT_EQ(entries.size(), c + 1);
  for (std::size_t i = 1; i < entries.size(); ++i) EXPECT_LT(entries[i - 1].tag, entries[i].tag);
  // The text is too long for the field, so the field gives the first byte behind the new IFD.
  EXPECT_EQ(*FindEntry(entries, 270),
            (Entry{270, 2, std::uint32_t(kOld.size() + 1), n + 2 + 12 * std::uint32_t(c + 1) + 4}));
  ExpectPageReadsBack(path, 1, kOld, spec, pixels);
}

TEST_F(TiffSetTag, NewEntriesTakeTheirPlaceByTag) {
  WriteOurPage(path, {8, 8, 1, "", 1});
  // Software (305) is above every tag of our pages, so it goes last; its
  // short text stands in the entry, padded with zeros.
  ASSERT_EQ(TiffSetTagInFile(path.c_str(), 1, 305, 2, 2, "A"), 0);
  const Bytes after = test_support::ReadFileBytes(path);
  // The page has left offset 8, so its IFD is looked up through the header's pointer.
  const std::vector<Entry> entries = EntriesAt(after, U32At(after, 4));
  EXPECT_EQ(entries.back(), (Entry{305, 2, 2, 0x00000041u}));
  EXPECT_EQ(TiffinfoComplaints(path), "");
}

// The text of a tag as our reader gives it, without its zero.
std::string OurText(const std::string& path, int page, int tag) {
  CTiffFile tiff;
  if (!tiff.TiffOpen(path.c_str(), "r")) return "<unreadable>";
  std::string text = "<none>";
  const int size = tiff.TiffSetPage(&tiff, page) == 0 ? tiff.TiffGetTagSize(&tiff, tag) : -1;
  if (size > 0) {
    // The extra zero byte ends the string even when the stored value has no zero of its own.
    std::vector<char> value(std::size_t(size) + 1, 0);
    std::uint16_t type = 0;
    tiff.TiffGetTag(&tiff, tag, &type, size, value.data());
    text = value.data();
  }
  tiff.TiffClose(&tiff);
  return text;
}

TEST_F(TiffSetTag, SharedOldTextIsLeftToItsOtherUsers) {
  // Software (305) and the description of page 1, and the description of
  // page 2, all point at one text; only page 1's description changes.
  const std::string shared = "SHARED BY THREE ENTRIES";
  FixturePage first{BasicEntries(8, 2, 8, 1, 1, 1), {Bytes(16, 0x40)}};
  first.entries.push_back(AsciiEntry(270, shared));
  // A first build shows where the text lands, so that the other entries can be made to point at it
  // by count and offset.
  const Bytes alone = BuildTiff({first}).bytes;
  const Entry text = *FindEntry(EntriesAt(alone, U32At(alone, 4)), 270);
  first.entries.push_back(RawEntry(305, 2, text.count, text.field));
  FixturePage second{BasicEntries(8, 2, 8, 1, 1, 1), {Bytes(16, 0x80)}};
  second.entries.push_back(RawEntry(270, 2, text.count, text.field));
  BuiltTiff built = BuildTiff({first, second});
  // The entries were added behind the others, but ReplaceTag's search stops at the first greater
  // tag and needs them in ascending order.
  SortEntries(&built);
  const Bytes& fixture = built.bytes;
  // The offset came from a file with fewer entries and pages; this makes sure the text still
  // stands there in the full one.
  ASSERT_EQ(*FindEntry(EntriesAt(fixture, U32At(fixture, 4)), 270), text);

  // The old text takes 24 bytes with its zero. The 13-byte replacement would fit over it and the
  // 41-byte one would not, so both the reuse and the clearing of a shared place are tried.
  for (const std::string& replacement : {std::string("SHORTER TEXT"), std::string(40, 'L')}) {
    SCOPED_TRACE(replacement);
    // Each round starts from the untouched fixture, since the round before has already unshared
    // page 1's description.
    test_support::WriteFileBytes(path, fixture);
    ASSERT_EQ(SetDescription(path, 1, replacement), 0);
    EXPECT_EQ(OurDescription(path, 1), replacement);
    EXPECT_EQ(LibtiffDescription(path, 1), replacement);
    EXPECT_EQ(OurText(path, 1, 305), shared);
    EXPECT_EQ(OurDescription(path, 2), shared);
    EXPECT_EQ(LibtiffDescription(path, 2), shared);
    EXPECT_EQ(TiffinfoComplaints(path), "");
  }
}

TEST_F(TiffSetTag, SecondPageOfAMultiPageFile) {
  const std::string one = dir / "one.tif";
  WriteOurPage(path, {16, 8, 1, "front", 1});
  const PageSpec back{24, 8, 8, "back side", 2};
  const Bytes pixels = WriteOurPage(one, back);
  ASSERT_EQ(TiffAppendFile(path.c_str(), one.c_str()), 0);

  // Page 2 is reached through the next pointer in page 1's IFD, so this checks that the right page
  // is changed when two have the tag.
  ASSERT_EQ(SetDescription(path, 2, kOld), 0);
  EXPECT_EQ(OurDescription(path, 1), "front");
  ExpectPageReadsBack(path, 2, kOld, back, pixels);
}

TEST_F(TiffSetTag, PagePastTheEndFailsWithoutWriting) {
  WriteOurPage(path, {16, 8, 1, "front", 1});
  const Bytes before = test_support::ReadFileBytes(path);
  EXPECT_EQ(SetDescription(path, 2, kOld), -1);
  // Pages count from 1, so 0 is refused before the chain is read.
  EXPECT_EQ(SetDescription(path, 0, kOld), -1);
  // TiffReplaceTagInFile returns 1 for success and 0 for failure, unlike TiffSetTagInFile, so the
  // 0 here is a refusal.
  EXPECT_EQ(TiffReplaceTagInFile(path.c_str(), 2, 270, 2, 3, "ab"), 0);
  EXPECT_EQ(test_support::ReadFileBytes(path), before);
  EXPECT_EQ(SetDescription(dir / "missing.tif", 1, kOld), -1);
}

TEST_F(TiffSetTag, TagEqualsComparesSizeAndBytes) {
  WriteOurPage(path, {16, 8, 1, "abc", 1});
  EXPECT_EQ(TiffTagEquals(path.c_str(), 1, 270, 2, 4, "abc"), 1);
  // Type 7 also has one byte per value, so four of them are the same size as the stored text.
  EXPECT_EQ(TiffTagEquals(path.c_str(), 1, 270, 7, 4, "abc"), 1) << "the stored type is not compared";
  // The first three bytes agree, but the stored value has four.
  EXPECT_EQ(TiffTagEquals(path.c_str(), 1, 270, 2, 3, "abc"), 0);
  EXPECT_EQ(TiffTagEquals(path.c_str(), 1, 270, 2, 4, "abd"), 0);
  EXPECT_EQ(TiffTagEquals(path.c_str(), 2, 270, 2, 4, "abc"), 0);
}

}  // namespace
