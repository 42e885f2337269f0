// The owner of a scanned page: every page the driver gives goes back exactly
// once, whichever way its owner goes (dropped, moved, carried by a message,
// given to a page window that keeps or copies it, or failing half read).
#include "app/scanning/scanned_page.h"

#include "app/document/test_doc.h"
#include "app/testing/fake_scanner.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <utility>

namespace {

// A driver that hands out pages of one kind, counting what goes back.
class CountingScanner : public app_testing::FakeScanner {
 public:
  // Copied into bitsPerSample of the pages handed out; 4 gives the kind of page a document copies
  // instead of keeping.
  int bits = 1;
  // Read keeps a code line only when both are nonzero: the first says that the driver reads code
  // lines, the second that this page has one.
  std::int32_t micr_reading = 1, micr_flag = 1;
  // Returned unchanged to the caller. A nonzero read_result stops before a page is handed out, a
  // nonzero micr_query comes when the page is already out.
  KdxResult micr_query = 0, read_result = 0;
  std::string ocr;
  int handed_out = 0;
  // The pixel address identifies a page, since each page gets its own row of pixels_.
  std::map<const std::uint8_t*, int> released;  // hand-backs per page

  KdxResult ReadPage(PageRecord* record) override {
    if (read_result) return read_result;
    record->width = 8;
    record->height = 2;
    record->samplesPerPixel = 1;
    record->bitsPerSample = bits;
    record->bytesPerRow = 8;
    // The count doubles as the index of the next row, so one scanner can hand out at most eight
    // pages.
    record->pixels = pixels_[handed_out++];
    return 0;
  }
  KdxResult ReleaseImage(PageRecord* record) override {
    ++released[record->pixels];
    return 0;
  }
  KdxResult ParGet(std::int32_t number, void* buffer) override {
    switch (number) {
      case KDX_PAR_MICR:
        *static_cast<std::int32_t*>(buffer) = micr_reading;
        return micr_query;
      case KDX_PAR_MICR_FLAG:
        *static_cast<std::int32_t*>(buffer) = micr_flag;
        return 0;
      case KDX_PAR_MICR_TEXT:
        std::snprintf(static_cast<char*>(buffer), kdx::kMicrTextSize, "T123T");
        return 0;
      case KDX_PAR_OCR_LENGTH:
        *static_cast<std::int32_t*>(buffer) = static_cast<std::int32_t>(ocr.size());
        return 0;
      case KDX_PAR_OCR_TEXT:
        // Copies no terminator; the zeroed extra byte in ReadOcrText's buffer supplies it.
        std::memcpy(buffer, ocr.data(), ocr.size());
        return 0;
      default:
        return 0;
    }
  }
  // Pages handed back once, and hand-backs beyond that.
  int BackOnce() const {
    int once = 0;
    // Adds 1 for a page released exactly once. With pages released 1, 1 and 3 times this gives 2,
    // and BackAgain also gives 2, for the two surplus releases of the third.
    for (const auto& [page, times] : released) once += times == 1;
    return once;
  }
  int BackAgain() const {
    int again = 0;
    for (const auto& [page, times] : released) again += times > 1 ? times - 1 : 0;
    return again;
  }

 private:
  // Eight pages of 16 bytes, which is the 2 rows of 8 bytes that ReadPage describes.
  std::uint8_t pixels_[8][16] = {};
};

// Read calls its note function without a null check, so tests that ignore the notes still pass
// one.
void Quiet(const char*) {}

TEST(ScannedPage, EveryPageGoesBackOnceWhicheverWayItsOwnerGoes) {
  struct Case {
    const char* what;
    int bits;
    void (*use)(ScannedPage& page, CScanner& scanner);
    int back;  // pages the owners handed back
  };
  const Case cases[] = {
      {"dropped", 1, [](ScannedPage&, CScanner&) {}, 1},
      {"moved, then dropped", 1, [](ScannedPage& page, CScanner&) { ScannedPage other = std::move(page); },
       1},
      {"carried by a message", 1,
       [](ScannedPage& page, CScanner& scanner) {
         // IntoMessage leaves page empty, so only taken hands the pixels back when the lambda
         // ends.
         PageMessage* message = page.IntoMessage();
         ScannedPage taken = ScannedPage::FromMessage(message, &scanner);
       },
       1},
      {"given to a document", 1, [](ScannedPage& page, CScanner&) { page.GivenToDocument(); }, 0},
      {"a 4-bit page given to a document", 4, [](ScannedPage& page, CScanner&) { page.GivenToDocument(); },
       1},
      {"handed back early", 4,
       [](ScannedPage& page, CScanner&) {
         // A 4-bit page stays with its owner here, so the first hand-back below releases it; the
         // second and the destructor must do nothing.
         page.GivenToDocument();
         page.HandBackPixels();
         page.HandBackPixels();
       },
       1},
      {"a moved-onto owner", 1,
       [](ScannedPage& page, CScanner& scanner) {
         ScannedPage other;
         // A second page is out now. The assignment below hands this one back and the end of the
         // lambda the moved one, which makes the 2 expected. ASSERT_EQ returns on failure, which
         // works because the lambda returns void.
         ASSERT_EQ(ScannedPage::Read(scanner, &other, Quiet), kdx::kOk);
         other = std::move(page);
       },
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CountingScanner scanner;
    scanner.bits = c.bits;
    {
      // The inner block ends the page's life before the hand-backs are counted.
      ScannedPage page;
      ASSERT_EQ(ScannedPage::Read(scanner, &page, Quiet), kdx::kOk);
      ASSERT_TRUE(page);
      EXPECT_STREQ(page.code_line(), "T123T");
      c.use(page, scanner);
    }
    EXPECT_EQ(scanner.BackOnce(), c.back);
    EXPECT_EQ(scanner.BackAgain(), 0);
  }
}

TEST(ScannedPage, APageReadHalfGoesBackAndLeavesTheOwnerEmpty) {
  struct Case {
    const char* what;
    KdxResult read_result, micr_query;
    int blocks_before_failure;  // negative: none fails
    KdxResult expected;
    int handed_out;
  };
  const Case cases[] = {
      {"the read fails", kdx::kErrPaperJam, 0, -1, kdx::kErrPaperJam, 0},
      {"the code-line query fails", 0, kdx::kErrParameterAccess, -1, kdx::kErrParameterAccess, 1},
      {"no memory for the record", 0, 0, 0, kdx::kErrOutOfMemory, 0},
      {"no memory for the message", 0, 0, 1, kdx::kErrOutOfMemory, 1},
      {"no memory for the code line", 0, 0, 2, kdx::kErrOutOfMemory, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CountingScanner scanner;
    scanner.read_result = c.read_result;
    scanner.micr_query = c.micr_query;
    // The value is the number of blocks that still succeed: 0 fails the record before the driver
    // is asked, 1 the message and 2 the code line, both with a page already handed out.
    FailPageAllocationAfter(c.blocks_before_failure);
    ScannedPage page;
    EXPECT_EQ(ScannedPage::Read(scanner, &page, Quiet), c.expected);
    // The countdown is shared by the whole process, so it is switched off before anything can leak
    // into later tests.
    FailPageAllocationAfter(-1);
    EXPECT_FALSE(page);
    EXPECT_EQ(scanner.handed_out, c.handed_out);
    // Expecting as many hand-backs as pages handed out covers both outcomes: 0 when no page was
    // given, 1 when the read broke off later.
    EXPECT_EQ(scanner.BackOnce(), c.handed_out);
    EXPECT_EQ(scanner.BackAgain(), 0);
  }
}

TEST(ScannedPage, CodeLineAndOcrTextComeWithThePageWhenTheDriverHasThem) {
  CountingScanner scanner;
  // The driver still reads code lines here, but this page is marked as having none.
  scanner.micr_flag = 0;
  scanner.ocr = "PAYEE 7";
  ScannedPage page;
  ASSERT_EQ(ScannedPage::Read(scanner, &page, Quiet), kdx::kOk);
  EXPECT_EQ(page.code_line(), nullptr) << "the page is marked as having none";
  EXPECT_EQ(page.ReadOcrText(), kdx::kOk);
  ASSERT_NE(page.ocr_text(), nullptr);
  EXPECT_STREQ(page.ocr_text(), "PAYEE 7");
  EXPECT_EQ(page.ocr_length(), 7u);

  // The reverse case: the flag is set, but with reading switched off Read does not even ask for
  // it.
  scanner.micr_reading = 0;
  scanner.micr_flag = 1;
  scanner.ocr.clear();
  // Reading into the same object releases its first page before the driver is asked for the
  // second, which is still held at the end.
  ASSERT_EQ(ScannedPage::Read(scanner, &page, Quiet), kdx::kOk);
  EXPECT_EQ(page.code_line(), nullptr) << "the driver reads no code lines";
  EXPECT_EQ(page.ReadOcrText(), kdx::kOk);
  EXPECT_EQ(page.ocr_text(), nullptr);
  EXPECT_EQ(scanner.BackOnce(), 1) << "the first page went back as the second took its place";
}

// The document and the owner agree on who hands a page's pixels back.
TEST(ScannedPage, TheDocumentCopiesOnlyFourBitPages) {
  // Each entry is samples per pixel, bits per sample, and whether the document keeps the driver's
  // pixels. Where it does, GivenToDocument drops the owner's claim; for 1x4 the owner must still
  // hand them back.
  for (const auto& [samples, bits, kept] :
       {std::tuple{1, 1, true}, std::tuple{1, 4, false}, std::tuple{1, 8, true}, std::tuple{3, 8, true}}) {
    PageRecord record{};
    record.samplesPerPixel = samples;
    record.bitsPerSample = bits;
    EXPECT_EQ(CTestDoc::KeepsDriverPixels(record), kept) << samples << "x" << bits;
  }
}

}  // namespace
