// Scanning through the driver as the program does: sheets, images, code
// lines, events and end codes.
#include <cstring>
#include <vector>

#include "cheque_renderer.h"
#include "driver_library.h"
#include "page_format.h"
#include "testing/files.h"
#include "testing/temp_folder.h"

namespace kdx::test {
namespace {

// Plays short scripted scenarios through the loaded driver and checks the result of each read. A
// test loads its script, starts a scan and reads one image at a time until a result other than kOk
// ends it; code line, OCR text and pocket status are asked for between reads. Successful records
// collect in held_, and TearDown hands them back before it checks that no image is outstanding.
// Driver events arrive through recordEvent in the global gEvents, which SetUp clears for each
// test.
struct RecordedEvent {
  std::int32_t reason;
  std::intptr_t lParam;
  std::int32_t status;
};
// Global because the driver is given a bare function address, with no place for a pointer to the
// test.
std::vector<RecordedEvent> gEvents;  // callbacks here run on the reading thread

// The 0 decides nothing. The double-feed test depends on that: with detection on, the scan then
// stops with kErrDoubleFeed.
std::int32_t recordEvent(std::int32_t reason, std::intptr_t lParam, std::int32_t status) {
  gEvents.push_back({reason, lParam, status});
  return 0;
}

class ScanTest : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    gEvents.clear();
  }

  // Reads one image; the record is handed back at the end of the test.
  KdxResult read(PageRecord& record) {
    // A fresh record for each read lets a test reuse one variable; the image it described stays
    // reachable through the copy in held_.
    record = emptyRecord();
    const KdxResult result = d.ReadPage(&record);
    // An end or error code brings no image, so such a record must not be handed back.
    if (result == kOk) held_.push_back(record);
    return result;
  }

  void releaseAll() {
    // What goes back is the copy in held_, not the record ReadPage filled, so the driver has to
    // know an image by the record's contents and not by its address.
    for (PageRecord& record : held_) EXPECT_EQ(d.ReleaseImage(&record), kOk);
    held_.clear();
  }

  void TearDown() override {
    releaseAll();
    // Both counters are read after the release and before the base class resets the driver, so
    // they speak for this test alone.
    EXPECT_EQ(d.OutstandingImages(), 0);
    EXPECT_EQ(d.ReleaseErrors(), 0);
    DriverTest::TearDown();
  }

  std::string codeLine() {
    char text[kMicrTextSize];
    // The filler keeps an untouched buffer from passing for an empty code line.
    std::memset(text, 'x', sizeof text);
    EXPECT_EQ(d.ParGet(KDX_PAR_MICR_TEXT, text), kOk);
    return text;
  }

  std::string ocrText() {
    const std::int32_t length = getInt(KDX_PAR_OCR_LENGTH);
    // The reported length leaves out the terminating null, hence the extra byte. Filled with 'x',
    // the last byte proves that the driver wrote the null, even for a length of 0.
    std::vector<char> text(static_cast<std::size_t>(length) + 1, 'x');
    EXPECT_EQ(d.ParGet(KDX_PAR_OCR_TEXT, text.data()), kOk);
    EXPECT_EQ(text.back(), '\0');
    return text.data();
  }

  std::vector<PageRecord> held_;
};

// The name serves twice: as the word after image-kind in the scenario and as the suffix of the
// test's name.
struct KindCase {
  const char* name;
  ImageKind kind;
  int bits, samples;
};

// googletest finds this by argument-dependent lookup and prints the name in place of the struct's
// raw bytes.
void PrintTo(const KindCase& c, std::ostream* out) {
  *out << c.name;
}

class ScanKindTest : public ScanTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(ScanKindTest, ThreeDuplexSheetsWithTwoFrontImagesGiveNineRecordsThenTheEndCode) {
  const KindCase& c = GetParam();
  useScenario(std::string("image-kind ") + c.name +
              "\nresolution 100\nfront-images 2\nback-images 1\nduplex on\n"
              "sheet\n micr \"T111T 22O\"\n ocr \"first\"\n"
              "sheet\n micr none\n"
              "sheet\n micr \"T333T 44O\"\n ocr \"third\"\n");
  // The product is the bits per pixel: 8 * 3 = 24 for color, 4 * 1 = 4 for gray4.
  EXPECT_EQ(getInt(KDX_PAR_20) * getInt(KDX_PAR_169), c.bits * c.samples);
  EXPECT_EQ(getInt(KDX_PAR_IMAGES_A), 2);
  EXPECT_EQ(getInt(KDX_PAR_IMAGES_B), 1);
  ASSERT_EQ(d.StartScan(0, 0, 0), kOk);

  const char* codeLines[] = {"T111T 22O", "", "T333T 44O"};
  const char* ocr[] = {"first", "", "third"};
  // The delivery order within a sheet: both fronts, then the back. Three sheets of three images
  // make the nine records.
  const SheetImage images[] = {SheetImage::Front, SheetImage::Front2, SheetImage::Back};
  for (int sheet = 0; sheet < 3; ++sheet) {
    for (SheetImage image : images) {
      SCOPED_TRACE(testing::Message() << "sheet " << sheet + 1 << " image " << static_cast<int>(image));
      PageRecord r;
      ASSERT_EQ(read(r), kOk);
      const Raster expected = renderCheque(100, image == SheetImage::Back ? SheetImage::Back : image,
                                           sheet + 1, image == SheetImage::Back ? "" : codeLines[sheet]);
      // Whole bytes for one row, rounded up. At 600 pixels bilevel needs (600 + 7) / 8 = 75 bytes;
      // the checks below then allow only 76, the next multiple of 4. Color needs 1800 and gets no
      // padding.
      const int minimalRow = (expected.width * c.bits * c.samples + 7) / 8;
      EXPECT_EQ(r.size, sizeof(PageRecord));
      EXPECT_EQ(r.width, 600);
      EXPECT_EQ(r.height, 275);
      EXPECT_EQ(r.bytesPerRow % 4, 0);
      EXPECT_GE(r.bytesPerRow, minimalRow);
      EXPECT_LT(r.bytesPerRow, minimalRow + 4);
      EXPECT_EQ(r.imageSize, r.bytesPerRow * r.height);
      EXPECT_EQ(r.bitsPerSample, c.bits);
      EXPECT_EQ(r.samplesPerPixel, c.samples);
      EXPECT_EQ(r.flag, 1);
      EXPECT_EQ(r.xResolution, 100);
      EXPECT_EQ(r.yResolution, 100);
      EXPECT_EQ(r.reserved1 | r.reserved2, 0u);
      // Packed with the driver's own row length, so the rows of both buffers start at the same
      // offsets.
      const std::vector<std::uint8_t> pixels = packRaster(expected, c.kind, r.bytesPerRow);
      ASSERT_EQ(std::memcmp(r.pixels, pixels.data(), pixels.size()), 0);
      // The code line belongs to the sheet: it reads the same after the back image, although no
      // code line is drawn there. Sheet 2 has none, so its first character is the null and the
      // flag is 0.
      EXPECT_EQ(getInt(KDX_PAR_MICR_FLAG), codeLines[sheet][0] ? 1 : 0);
      EXPECT_EQ(codeLine(), codeLines[sheet]);
      // OCR text comes with the first front image alone; after the second front and the back it is
      // empty.
      EXPECT_EQ(ocrText(), image == SheetImage::Front ? ocr[sheet] : "");
    }
  }
  PageRecord end;
  EXPECT_EQ(read(end), kEndNoPaper);
  // All nine images are still held here, so the driver must keep earlier ones valid while later
  // ones are read.
  EXPECT_EQ(d.OutstandingImages(), 9);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ScanKindTest,
                         ::testing::Values(KindCase{"bilevel", ImageKind::Bilevel, 1, 1},
                                           KindCase{"gray4", ImageKind::Gray4, 4, 1},
                                           KindCase{"gray8", ImageKind::Gray8, 8, 1},
                                           KindCase{"color", ImageKind::Color, 8, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// Four images a sheet fill the program's four page windows: two of each side,
// the second of each marked, a file where the sheet names one.
TEST_F(ScanTest, TwoBackImagesComeAfterTheFrontsOnlyWithBothSidesFed) {
  test_support::TempFolder folder;
  const std::string picture = folder / "b2.pgm";
  // A binary PGM of 3 by 2 pixels with maximum 255, followed by its six grey bytes.
  ASSERT_TRUE(test_support::WriteFileText(picture, std::string("P5 3 2 255\n") + std::string(6, '\x40')));
  useScenario(
      "resolution 100\nimage-kind gray8\nfront-images 2\nback-images 2\n"
      "sheet\n micr \"T1T\"\n"
      "sheet\n back2 file " +
      picture + "\n");
  EXPECT_EQ(getInt(KDX_PAR_IMAGES_B), 2);
  ASSERT_EQ(d.StartScan(0, 0, 0), kOk);
  const SheetImage order[] = {SheetImage::Front, SheetImage::Front2, SheetImage::Back, SheetImage::Back2};
  for (int sheet = 1; sheet <= 2; ++sheet) {
    for (SheetImage image : order) {
      SCOPED_TRACE(testing::Message() << "sheet " << sheet << " image " << static_cast<int>(image));
      PageRecord r;
      ASSERT_EQ(read(r), kOk);
      if (sheet == 2 && image == SheetImage::Back2) {
        // The picture keeps its own width of 3 instead of the 600 of a drawn cheque, so the
        // comparison below does not apply to it.
        ASSERT_EQ(r.width, 3);
        EXPECT_EQ(r.pixels[0], 0x40);
        continue;
      }
      const bool front = image == SheetImage::Front || image == SheetImage::Front2;
      // Sheet 1 alone names a code line, and it is drawn on both of its fronts but on neither
      // back.
      const Raster expected = renderCheque(100, image, sheet, front && sheet == 1 ? "T1T" : "");
      const std::vector<std::uint8_t> pixels = packRaster(expected, ImageKind::Gray8, r.bytesPerRow);
      // Fatal, because memcmp reads pixels.size() bytes from the driver's buffer and a shorter
      // image would be overrun.
      ASSERT_EQ(static_cast<std::size_t>(r.imageSize), pixels.size());
      EXPECT_EQ(std::memcmp(r.pixels, pixels.data(), pixels.size()), 0);
    }
  }
  PageRecord end;
  EXPECT_EQ(read(end), kEndNoPaper);

  // The feeder set to one side delivers the fronts only.
  ASSERT_EQ(d.ParSet(KDX_PAR_FEEDER, 0), kOk);
  ASSERT_EQ(d.StartScan(0, 0, 0), kOk);
  int images = 0;
  PageRecord r;
  while (read(r) == kOk) ++images;
  // The stack is back after the end code, so two sheets with two fronts each give 4; both sides
  // would give 8.
  EXPECT_EQ(images, 4);
}

TEST_F(ScanTest, FeederAndBatchParametersChooseWhichImagesComeAndHowManySheets) {
  useScenario("resolution 0\nsynthetic-sheets 3\n");
  PageRecord r;
  // Resolution 0 means 200 dpi: the record says 0, the cheque is 200 dpi wide.
  ASSERT_EQ(d.StartScan(0, 0, 0), kOk);
  ASSERT_EQ(read(r), kOk);
  // A cheque is 600 pixels wide at 100 dpi, so 200 dpi makes it 1200.
  EXPECT_EQ(r.width, 1200);
  EXPECT_EQ(r.xResolution, 0);
  ASSERT_EQ(d.AbortScan(), kOk);
  EXPECT_EQ(read(r), kErrScanAborted);

  // Feeder 0 (front only), one sheet per scan (17 = 0).
  ASSERT_EQ(d.ParSet(KDX_PAR_FEEDER, 0), kOk);
  ASSERT_EQ(d.ParSet(KDX_PAR_17, 0), kOk);
  ASSERT_EQ(d.StartScan(0, 0, 0), kOk);
  ASSERT_EQ(read(r), kOk);
  // The same code as for an empty feeder, though the third sheet still lies there: the first went
  // with the aborted scan, the second with this one.
  EXPECT_EQ(read(r), kEndNoPaper);
  // A batch takes the remaining sheet, then the feeder is empty.
  ASSERT_EQ(d.ParSet(KDX_PAR_17, 1), kOk);
  ASSERT_EQ(d.StartScan(0, 0, 0), kOk);
  ASSERT_EQ(read(r), kOk);
  EXPECT_EQ(read(r), kEndNoPaper);
  // One successful read in each of the three scans.
  EXPECT_EQ(held_.size(), 3u);
  // The next scan finds the stack put back.
  ASSERT_EQ(d.StartScan(0, 0, 0), kOk);
  ASSERT_EQ(read(r), kOk);
  // The number at the end is the sheet's place in the stack, so 0001 shows that the feeder begins
  // again at the first sheet.
  EXPECT_EQ(codeLine(), "T021000021T 0004455017O 0001");
  ASSERT_EQ(d.StopScan(), kOk);
  EXPECT_EQ(read(r), kErrScanStopped);
}

TEST_F(ScanTest, StopAndAbortEndTheScanAtTheNextRead) {
  useScenario("synthetic-sheets 3\n");
  PageRecord r;
  ASSERT_EQ(d.StartScan(0, 0, 0), kOk);
  ASSERT_EQ(read(r), kOk);
  ASSERT_EQ(d.StopScan(), kOk);
  EXPECT_EQ(read(r), kErrScanStopped);  // the back of the sheet is dropped
  // The stop is reported once; after that the driver is simply not scanning.
  EXPECT_EQ(read(r), kErrNotScanning);

  ASSERT_EQ(d.StartScan(0, 0, 0), kOk);
  ASSERT_EQ(read(r), kOk);
  EXPECT_EQ(codeLine(), "T021000021T 0004455034O 0002");  // the scan goes on with the next sheet
  ASSERT_EQ(d.AbortScan(), kOk);
  EXPECT_EQ(read(r), kErrScanAborted);
  // The read above has already taken the abort's code, so no scan is left to stop.
  EXPECT_EQ(d.StopScan(), kErrNotScanning);
}

TEST_F(ScanTest, AFailingSheetEndsTheScanWithItsCodeAndTheNextScanGoesOn) {
  useScenario("duplex off\nsheet\nsheet\n fail 8\nsheet\n micr \"T3T\"\n");
  PageRecord r;
  ASSERT_EQ(d.StartScan(0, 0, 0), kOk);
  ASSERT_EQ(read(r), kOk);
  // The failing sheet is used up with its code, which is why the next scan starts at the third
  // sheet and finds T3T.
  EXPECT_EQ(read(r), kErrPaperJam);
  ASSERT_EQ(d.StartScan(0, 0, 0), kOk);
  ASSERT_EQ(read(r), kOk);
  EXPECT_EQ(codeLine(), "T3T");
  EXPECT_EQ(read(r), kEndNoPaper);
}

TEST_F(ScanTest, APocketFullAfterASheetRaisesTheEventThenEndsWith34UntilEmptied) {
  // The delay of 600000 is 2000 times that of the operator test below, so here the pockets are
  // emptied by the EmptyPocket calls.
  useScenario("duplex off\nend-code 34\nsheet\n pocket-full 0x20 600000\nsheet\n");
  ASSERT_EQ(d.ParSet(KDX_PAR_EVENT_CALLBACK, reinterpret_cast<std::intptr_t>(&recordEvent)), kOk);
  // The low three bits stand for pockets 1 to 3 being empty, 0x01 | 0x02 | 0x04 = 0x07. The full
  // bits start at 0x10, which makes 0x20 pocket 2.
  EXPECT_EQ(getInt(KDX_PAR_POCKET_STATUS), 0x07);  // all pockets empty
  PageRecord r;
  ASSERT_EQ(d.StartScan(0, 0, 0), kOk);
  ASSERT_EQ(read(r), kOk);
  EXPECT_TRUE(gEvents.empty());  // not before the sheet's images are out
  // The event and the end code both come from this read, the one after the sheet's last image.
  EXPECT_EQ(read(r), kEndPocketFull);
  ASSERT_EQ(gEvents.size(), 1u);
  EXPECT_EQ(gEvents[0].reason, kEventPocket);
  EXPECT_EQ(gEvents[0].lParam, 0x20);
  EXPECT_EQ(gEvents[0].status, 0);
  EXPECT_EQ(getInt(KDX_PAR_POCKET_STATUS), 0x20 | 0x04);  // 1 and 2 hold sheets, 2 full

  ASSERT_EQ(d.StartScan(0, 0, 0), kOk);  // not emptied: ends again
  EXPECT_EQ(read(r), kEndPocketFull);
  ASSERT_EQ(d.EmptyPocket(2), kOk);
  // Pocket 1 is not full but holds sheets, so its empty bit returns only when it is emptied too.
  ASSERT_EQ(d.EmptyPocket(1), kOk);
  EXPECT_EQ(getInt(KDX_PAR_POCKET_STATUS), 0x07);
  ASSERT_EQ(d.StartScan(0, 0, 0), kOk);
  EXPECT_EQ(read(r), kOk);  // the second sheet
  EXPECT_EQ(read(r), 34);   // the scenario's end code
  // Two ends for a full pocket gave one event each; the last 34 comes from the script and raises
  // none.
  EXPECT_EQ(gEvents.size(), 2u);
}

// Nobody but the simulated operator can empty a pocket: after the delay the
// pockets are empty and the batch goes on.
TEST_F(ScanTest, TheOperatorEmptiesFullPocketsAfterTheDelay) {
  useScenario("duplex off\nsheet\n pocket-full 0x30 300\nsheet\n");
  ASSERT_EQ(d.ParSet(KDX_PAR_EVENT_CALLBACK, reinterpret_cast<std::intptr_t>(&recordEvent)), kOk);
  PageRecord r;
  ASSERT_EQ(d.StartScan(0, 0, 0), kOk);
  ASSERT_EQ(read(r), kOk);
  EXPECT_EQ(read(r), kEndPocketFull);
  // The mask keeps the full bits and drops the empty ones: 0x10 | 0x20 says that pockets 1 and 2
  // are full.
  EXPECT_EQ(getInt(KDX_PAR_POCKET_STATUS) & 0x70, 0x30);
  // The operator acts in his own time, so the status is polled. It reaches 0x07 when no pocket is
  // full and none holds a sheet.
  ASSERT_TRUE(waitUntil([&] { return getInt(KDX_PAR_POCKET_STATUS) == 0x07; })) << "pockets 1 and 2 emptied";
  ASSERT_EQ(d.StartScan(0, 0, 0), kOk);
  EXPECT_EQ(read(r), kOk);
  EXPECT_EQ(read(r), kEndNoPaper);
  EXPECT_EQ(gEvents.size(), 1u);
}

TEST_F(ScanTest, AnImprinterWarningComesBeforeTheSheetsImagesAndTheScanGoesOn) {
  useScenario("duplex off\nsheet\n imprinter-warning 5\n");
  ASSERT_EQ(d.ParSet(KDX_PAR_EVENT_CALLBACK, reinterpret_cast<std::intptr_t>(&recordEvent)), kOk);
  PageRecord r;
  ASSERT_EQ(d.StartScan(0, 0, 0), kOk);
  ASSERT_EQ(read(r), kOk);
  // Checked before the second read, so the event must have come during the read that delivered the
  // sheet's image.
  ASSERT_EQ(gEvents.size(), 1u);
  EXPECT_EQ(gEvents[0].reason, kEventImprinterWarning);
  EXPECT_EQ(gEvents[0].lParam, 0);
  // Here the script's number travels in status and lParam is 0; a pocket event has it the other
  // way round.
  EXPECT_EQ(gEvents[0].status, 5);
  EXPECT_EQ(read(r), kEndNoPaper);
}

TEST_F(ScanTest, ADoubleFeedWithDetectionOffOrNoDecisionIsHandledPlainly) {
  useScenario("duplex off\nsheet\n double-feed\nsheet\n double-feed\n");
  ASSERT_EQ(d.ParSet(KDX_PAR_EVENT_CALLBACK, reinterpret_cast<std::intptr_t>(&recordEvent)), kOk);
  PageRecord r;
  ASSERT_EQ(d.StartScan(0, 0, 0), kOk);
  ASSERT_EQ(read(r), kOk);  // detection off: no event, the sheet comes through
  EXPECT_TRUE(gEvents.empty());
  // Set while the scan is running, and it already applies to the second sheet.
  ASSERT_EQ(d.ParSet(KDX_PAR_DBLFEED, 1), kOk);
  EXPECT_EQ(read(r), kErrDoubleFeed);  // the callback decided nothing: the scan stops
  ASSERT_EQ(gEvents.size(), 1u);
  EXPECT_EQ(gEvents[0].reason, kEventDoubleFeed);
  EXPECT_NE(gEvents[0].status, 0);
}

TEST_F(ScanTest, CallsOutOfPlaceGiveTheirCodes) {
  PageRecord r = emptyRecord();
  // SetUp resets the driver but does not connect it. The calls go to d.ReadPage directly since
  // none of them yields an image to hand back.
  EXPECT_EQ(d.ReadPage(&r), kErrNotConnected);
  EXPECT_EQ(d.StartScan(0, 0, 0), kErrNotConnected);
  useScenario("synthetic-sheets 1\n");
  EXPECT_EQ(d.ReadPage(&r), kErrNotScanning);
  EXPECT_EQ(d.ReadPage(nullptr), kErrInvalidParameter);
  r.size = 52;  // the 32-bit record size is not this record
  EXPECT_EQ(d.ReadPage(&r), kErrInvalidParameter);
  ASSERT_EQ(d.StartScan(0, 0, 0), kOk);
  EXPECT_EQ(d.StartScan(0, 0, 0), kErrBusy);
  char error[128];
  // A new script is refused while a scan is open.
  EXPECT_EQ(d.LoadScenarioText("synthetic-sheets 2\n", error, sizeof error), kErrBusy);
  EXPECT_EQ(d.Terminate(), kOk);  // ends the scan
  // The right size again, so that the code below can come only from the lost connection and not
  // from the 52 set above.
  r = emptyRecord();
  EXPECT_EQ(d.ReadPage(&r), kErrNotConnected);
  EXPECT_EQ(d.Terminate(), kErrNotConnected);
}

}  // namespace
}  // namespace kdx::test
