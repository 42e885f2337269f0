// Printing to CUPS: a private scheduler with a queue on CUPS's IPP printer
// simulator. What the simulator receives is rasterised by poppler's pdftoppm
// and compared with the pages the printer DC drew.
#include "gdi_test_util.h"
#include "testing/cups_fixture.h"

#include <win/printers.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using cups_testing::CupsFixture;
using cups_testing::RunProgram;
using gdi_test::Dib;
using gdi_test::MakeDib;

// Every test starts its own scheduler through cups_ and works on winplat settings that are global
// to the process, so SetUp puts those into a known state and TearDown undoes what could leak into
// the next test.
class CupsPrinting : public testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    // A skip returns from SetUp at once, and gtest then leaves out the test body but still runs
    // TearDown, which therefore may not rely on the scheduler being up.
    if (!cups_.Start(&why)) GTEST_SKIP() << "no private CUPS: " << why;
    winplat::SetPrinterTimeout(5000);
    winplat::InjectPrinterFailures({});
    winplat::ClearPrintedJobs();
    // The comparisons need the drawn rasters in PrintedJob::pages, so pages are kept while a test
    // runs.
    winplat::KeepPrintedPages(true);
  }
  void TearDown() override {
    winplat::KeepPrintedPages(false);
    // The frozen scheduler test lowers the timeout to 500; later tests need the longer one back.
    winplat::SetPrinterTimeout(5000);
  }

  // Looks the fixture's queue up by name in the full printer list. When it is missing, *printer
  // stays as it was, so callers assert on the result before using it.
  bool QueuePrinter(winplat::PrinterConfig* printer) {
    for (const auto& p : winplat::Printers()) {
      if (p.name == cups_.queue()) {
        *printer = p;
        return true;
      }
    }
    return false;
  }

  // A printer DC made as a print dialog's caller makes it, with changes to
  // the printer's DEVMODE.
  static HDC PrinterDC(const winplat::PrinterConfig& printer, void (*change)(DEVMODEA*) = nullptr) {
    // The defaults are filled in first and `change` edits them after, so a test states just what
    // it wants different. `change` is a plain function pointer: a lambda passed here cannot
    // capture.
    DEVMODEA settings{};
    winplat::FillDevMode(printer, &settings);
    if (change) change(&settings);
    std::vector<char> names(winplat::DevNamesSize(printer));
    // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void.
    EXPECT_TRUE(winplat::FillDevNames(printer, names.data(), names.size()));
    // The offsets count characters from the start of the block; with char names they can be added
    // to the buffer's address directly. The buffer has to live until CreateDCA returns.
    const auto* dn = reinterpret_cast<const DEVNAMES*>(names.data());
    return CreateDCA(names.data() + dn->wDriverOffset, names.data() + dn->wDeviceOffset,
                     names.data() + dn->wOutputOffset, &settings);
  }

  // The directory that holds the server path serves as scratch space for the tools' output files.
  std::string Folder() const { return fs::path(cups_.server()).parent_path().string(); }

  CupsFixture cups_;
};

// Page 1 is bi-level: a checkerboard of single pixels and a block stretched
// from a one-bit band, as the program prints scanned pages. Page 2 has a grey
// ramp and colour bars. `mark` moves the block so each page is told apart.
void DrawBilevel(HDC dc, int mark) {
  Dib board = MakeDib(64, 48, 1, gdi_test::BlackWhite());
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 64; ++x) gdi_test::SetBit(board.Row(y), x, (x + y) % 2 == 0);
  }
  // The return value is the number of scan lines set, so 48 means the whole board was taken. It
  // covers x 37 to 100 and y 53 to 100, clear of the block below.
  EXPECT_EQ(SetDIBitsToDevice(dc, 37, 53, 64, 48, 0, 0, 0, 48, board.bits(), board.info(), DIB_RGB_COLORS),
            48);
  Dib band = MakeDib(2, 3, 1, gdi_test::BlackWhite());  // all 0: black
  SetStretchBltMode(dc, BLACKONWHITE);
  // Mark 1 puts the 41 pixel wide block at x 150 to 190 and mark 3 at 210 to 250, so the two do
  // not overlap and swapped pages differ in whole blocks. The result counts source lines, 3, not
  // the 29 drawn.
  EXPECT_EQ(StretchDIBits(dc, 120 + 30 * mark, 150, 41, 29, 0, 0, 2, 3, band.bits(), band.info(),
                          DIB_RGB_COLORS, SRCCOPY),
            3);
}

void DrawGreyAndColour(HDC dc) {
  Dib ramp = MakeDib(256, 20, 8, gdi_test::GreyRamp());
  for (int y = 0; y < 20; ++y) {
    // Column x holds palette index x, so one row runs through all 256 entries of the ramp.
    for (int x = 0; x < 256; ++x) ramp.Row(y)[x] = static_cast<std::uint8_t>(x);
  }
  EXPECT_EQ(SetDIBitsToDevice(dc, 10, 20, 256, 20, 0, 0, 0, 20, ramp.bits(), ramp.info(), DIB_RGB_COLORS),
            20);
  Dib bars = MakeDib(90, 30, 24);
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 90; ++x) {
      // A 24-bit DIB stores blue, green, red in that order. The bars come out as (200, 40, 70),
      // (10, 180, 70) and (10, 40, 220) in it, each with a different channel standing out.
      std::uint8_t* bgr = bars.Row(y) + 3 * x;
      bgr[0] = x < 30 ? 200 : 10;             // blue
      bgr[1] = x >= 30 && x < 60 ? 180 : 40;  // green
      bgr[2] = x >= 60 ? 220 : 70;            // red
    }
  }
  EXPECT_EQ(SetDIBitsToDevice(dc, 300, 60, 90, 30, 0, 0, 0, 30, bars.bits(), bars.info(), DIB_RGB_COLORS),
            30);
}

// A job of the given pages (1: bi-level, 2: grey and colour); the job id.
int PrintPages(HDC dc, const std::vector<int>& pages, const char* title = "Pagedesk for QX-335k/770k") {
  // Any page number other than 2 gives a bi-level page with that number as its mark, which is how
  // the copies test gets two distinct bi-level pages from 1 and 3.
  DOCINFOA doc{sizeof(DOCINFOA), title, nullptr, nullptr, 0};
  const int job = StartDocA(dc, &doc);
  // An error result is handed back unchanged, so the caller's check for a positive id catches it
  // and no page is drawn.
  if (job <= 0) return job;
  for (int page : pages) {
    // Failures here are not fatal, so the job still reaches EndDoc and is not left open.
    EXPECT_GT(StartPage(dc), 0);
    if (page == 2) {
      DrawGreyAndColour(dc);
    } else {
      DrawBilevel(dc, page);
    }
    EXPECT_GT(EndPage(dc), 0) << GetLastError();
  }
  EXPECT_GT(EndDoc(dc), 0) << GetLastError();
  return job;
}

// Reads the page count from pdfinfo's text output. -1 stands for a failed run or a missing count
// and can match no expected number.
int PdfPages(const std::string& pdf, const std::string& scratch) {
  const std::string info = scratch + "/pdfinfo.txt";
  if (RunProgram({"pdfinfo", pdf}, {}, 30000, info) != 0) return -1;
  std::ifstream in(info);
  std::string line;
  while (std::getline(in, line)) {
    // The prefix is six characters long and atoi skips the blanks after it, so "Pages:   4" gives
    // 4.
    if (line.rfind("Pages:", 0) == 0) return std::atoi(line.c_str() + 6);
  }
  return -1;
}

// One page of a PDF rasterised by poppler at the given resolution.
bool Rasterise(const std::string& pdf, int page, int dpi, const std::string& scratch,
               winplat::RgbImage* image) {
  // With -singlefile pdftoppm adds just ".ppm" to this name and no page number, so the result has
  // the same path whichever page is asked for.
  const std::string out = scratch + "/page";
  if (RunProgram({"pdftoppm", "-r", std::to_string(dpi), "-f", std::to_string(page), "-l",
                  std::to_string(page), "-singlefile", pdf, out},
                 {}, 60000) != 0) {
    return false;
  }
  std::ifstream in(out + ".ppm", std::ios::binary);
  std::string magic;
  int max = 0;
  in >> magic >> image->width >> image->height >> max;
  // Exactly one whitespace byte separates the header from the pixels. Left unread, it would shift
  // every channel by one byte.
  in.get();
  if (magic != "P6" || max != 255) return false;
  // Widened before multiplying, so the byte count of a large page is not computed in int.
  std::vector<unsigned char> bytes(static_cast<std::size_t>(image->width) * image->height * 3);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  image->pixels.resize(static_cast<std::size_t>(image->width) * image->height);
  for (std::size_t i = 0; i < image->pixels.size(); ++i)
    image->pixels[i] = RGB(bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]);
  // The next call writes to the same name; removing the file keeps it from reading this page
  // again.
  fs::remove(out + ".ppm");
  // A read that ends early sets the stream's fail state, so a truncated raster is reported as a
  // failure.
  return static_cast<bool>(in);
}

// The drawn page placed at (ox, oy) on a white sheet of the given size.
COLORREF Expected(const winplat::RgbImage& page, int ox, int oy, int x, int y) {
  // Sheet coordinates become page coordinates. With ox 10, sheet column 9 becomes -1 and is white
  // margin, while column 10 is the page's first.
  x -= ox;
  y -= oy;
  return x >= 0 && y >= 0 && x < page.width && y < page.height ? page.At(x, y) : RGB(255, 255, 255);
}

// Shift 0 gives red, 8 green and 16 blue, the byte order of a COLORREF.
int Channel(COLORREF c, int shift) {
  return static_cast<int>((c >> shift) & 0xFF);
}

// Pixels of a bi-level page that come out on the other side of middle grey:
// pdftoppm resamples images even at their own resolution, so a pixel may be
// a little grey, never black for white.
int WrongBilevelPixels(const winplat::RgbImage& sheet, const winplat::RgbImage& page, int ox, int oy) {
  // A sheet too small for the page gives -1, which fails a comparison with 0 just as wrong pixels
  // do.
  if (sheet.width < ox + page.width || sheet.height < oy + page.height) return -1;
  int wrong = 0;
  for (int y = 0; y < sheet.height; ++y) {
    for (int x = 0; x < sheet.width; ++x) {
      // The whole sheet is checked, margins included, so stray ink outside the printable area
      // counts as wrong too.
      const bool want_black = Expected(page, ox, oy, x, y) == RGB(0, 0, 0);
      // Green stands for the grey level: 127 still reads as black, 128 as white. The comparison
      // adds 1 when the two sides disagree.
      wrong += (Channel(sheet.At(x, y), 8) < 128) != want_black;
    }
  }
  return wrong;
}

// Pixels of a grey or colour page outside what resampling can give: each
// channel must lie within the range of the drawn pixel and its neighbours,
// give or take `tolerance`.
int WrongColourPixels(const winplat::RgbImage& sheet, const winplat::RgbImage& page, int ox, int oy,
                      int tolerance) {
  if (sheet.width < ox + page.width || sheet.height < oy + page.height) return -1;
  int wrong = 0;
  for (int y = 0; y < sheet.height; ++y) {
    for (int x = 0; x < sheet.width; ++x) {
      for (int shift : {0, 8, 16}) {
        // The range starts inverted, so the first neighbour looked at sets both ends.
        int low = 255, high = 0;
        // Neighbours off the page count as white through Expected, which allows for blending at
        // the page's edge. Between a red of 70 and one of 220, a tolerance of 2 accepts 68 to 222.
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            const int v = Channel(Expected(page, ox, oy, x + dx, y + dy), shift);
            low = std::min(low, v);
            high = std::max(high, v);
          }
        }
        const int got = Channel(sheet.At(x, y), shift);
        if (got < low - tolerance || got > high + tolerance) {
          ++wrong;
          // One bad channel is enough; leaving the loop counts the pixel once.
          break;
        }
      }
    }
  }
  return wrong;
}

TEST_F(CupsPrinting, TheQueueIsListedWithItsPapersBesideTheSpoolPrinters) {
  winplat::PrinterConfig queue;
  ASSERT_TRUE(QueuePrinter(&queue));
  EXPECT_EQ(queue.kind, winplat::PrinterConfig::Kind::Cups);
  EXPECT_TRUE(queue.is_default) << "the scheduler's default destination";
  winplat::PrinterConfig chosen;
  ASSERT_TRUE(winplat::DefaultPrinter(&chosen));
  EXPECT_EQ(chosen.name, cups_.queue());
  const auto all = winplat::Printers();
  EXPECT_TRUE(std::any_of(all.begin(), all.end(), [](const auto& p) {
    return p.name == "Scandesk PNG Printer" && p.kind == winplat::PrinterConfig::Kind::Spool && !p.is_default;
  }));

  // Returns an iterator, which is end() for a paper the queue lacks; the two assertions below must
  // come before it is dereferenced.
  auto paper = [&queue](int number) {
    return std::find_if(queue.papers.begin(), queue.papers.end(),
                        [number](const auto& p) { return p.paper == number; });
  };
  ASSERT_NE(paper(DMPAPER_LETTER), queue.papers.end());
  ASSERT_NE(paper(DMPAPER_A4), queue.papers.end());
  // Paper sizes are in tenths of a millimetre: Letter is 215.9 mm wide and A4 297.0 mm long.
  EXPECT_EQ(paper(DMPAPER_LETTER)->width, 2159);
  EXPECT_EQ(paper(DMPAPER_A4)->length, 2970);
  EXPECT_GT(paper(DMPAPER_A4)->margins.left, 0) << "the simulator's papers have margins";
  EXPECT_FALSE(queue.resolutions.empty());
  EXPECT_EQ(queue.resolutions.front(), std::make_pair(600, 600)) << "the simulator's";
  EXPECT_EQ(queue.dpi_x, 300) << "pages are drawn at half the printer's 600 dpi";

  // The printable area is the sheet less the margins.
  HDC dc = PrinterDC(queue, [](DEVMODEA* dm) {
    dm->dmPaperSize = DMPAPER_A4;
    // By the DEVMODE rules an explicit width and length override dmPaperSize, so their flags are
    // cleared to let the A4 number decide.
    dm->dmFields &= ~static_cast<DWORD>(DM_PAPERWIDTH | DM_PAPERLENGTH);
  });
  ASSERT_NE(dc, nullptr);
  const auto& a4 = *paper(DMPAPER_A4);
  const int dpi = queue.dpi_x;
  // Margins are in hundredths of a millimetre, 2540 to the inch, and adding half of that rounds to
  // nearest. At 300 dpi a margin of 423 gives 128170 / 2540 = 50, where plain division would give
  // 49.
  auto px = [dpi](int hundredths) { return (hundredths * dpi + 1270) / 2540; };
  // Paper is in tenths, hence 254 to the inch: at 300 dpi A4 is 630127 / 254 = 2480 pixels wide.
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), (2100 * dpi + 127) / 254);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETX), px(a4.margins.left));
  // Left and right margins are rounded separately before subtracting; rounding their sum could
  // differ by a pixel.
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES),
            GetDeviceCaps(dc, PHYSICALWIDTH) - px(a4.margins.left) - px(a4.margins.right));
  DeleteDC(dc);

  std::vector<char> names(winplat::DevNamesSize(queue));
  ASSERT_TRUE(winplat::FillDevNames(queue, names.data(), names.size()));
  const auto* dn = reinterpret_cast<const DEVNAMES*>(names.data());
  EXPECT_STREQ(names.data() + dn->wDeviceOffset, cups_.queue().c_str());
}

TEST_F(CupsPrinting, ATwoPageJobArrivesAsOneDocumentEqualToTheDrawnPages) {
  winplat::PrinterConfig queue;
  ASSERT_TRUE(QueuePrinter(&queue));
  // Counted before printing, so WaitForDocument can tell this job's document from earlier ones.
  const std::size_t before = cups_.ReceivedDocuments().size();
  HDC dc = PrinterDC(queue);
  ASSERT_NE(dc, nullptr);
  // Read while the DC exists: the sheets are compared after it has been deleted.
  const int ox = GetDeviceCaps(dc, PHYSICALOFFSETX), oy = GetDeviceCaps(dc, PHYSICALOFFSETY);
  EXPECT_GT(ox, 0);
  ASSERT_GT(PrintPages(dc, {1, 2}), 0);
  DeleteDC(dc);

  const auto jobs = winplat::PrintedJobs();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].state, winplat::PrintedJob::State::Ended);
  EXPECT_GT(jobs[0].cups_job, 0);
  ASSERT_EQ(jobs[0].pages.size(), 2u);
  const std::string pdf = cups_.WaitForDocument(before);
  ASSERT_FALSE(pdf.empty()) << "the simulator received no document";
  EXPECT_EQ(PdfPages(pdf, Folder()), 2);
  for (int page = 1; page <= 2; ++page) {
    winplat::RgbImage sheet;
    ASSERT_TRUE(Rasterise(pdf, page, queue.dpi_x, Folder(), &sheet));
    // The PDF page is the full sheet, not the printable area. Letter at 300 dpi gives 647827 / 254
    // = 2550 pixels.
    EXPECT_EQ(sheet.width, (queue.paper_width * queue.dpi_x + 127) / 254);
    if (page == 1) {
      EXPECT_EQ(WrongBilevelPixels(sheet, jobs[0].pages[0], ox, oy), 0) << "bi-level pages arrive exactly";
    } else {
      EXPECT_EQ(WrongColourPixels(sheet, jobs[0].pages[1], ox, oy, 2), 0)
          << "grey and colour within a small tolerance";
    }
  }
}

TEST_F(CupsPrinting, CopiesComeInTheOrderTheCollationAsks) {
  winplat::PrinterConfig queue;
  ASSERT_TRUE(QueuePrinter(&queue));
  // With two copies, collated sheets repeat the whole set and uncollated ones repeat each page
  // before the next.
  struct Case {
    bool collate;
    std::vector<int> order;  // kept page of each sheet
  } cases[] = {{true, {1, 2, 1, 2}}, {false, {1, 1, 2, 2}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.collate ? "collated" : "not collated");
    // Without this the second round would find the first round's job as well, and the check for a
    // single job would fail.
    winplat::ClearPrintedJobs();
    const std::size_t before = cups_.ReceivedDocuments().size();
    // Static because the lambda given to PrinterDC cannot capture; it is set again in each round.
    static bool collate;
    collate = c.collate;
    HDC dc = PrinterDC(queue, [](DEVMODEA* dm) {
      dm->dmCopies = 2;
      dm->dmCollate = collate ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
      dm->dmPrintQuality = dm->dmYResolution = 100;  // small sheets: the order is what counts
    });
    ASSERT_NE(dc, nullptr);
    const int ox = GetDeviceCaps(dc, PHYSICALOFFSETX), oy = GetDeviceCaps(dc, PHYSICALOFFSETY);
    // Both pages are bi-level and differ in the place of their block, so a sheet in the wrong
    // position shows up as wrong pixels.
    ASSERT_GT(PrintPages(dc, {1, 3}, "Copies"), 0);
    DeleteDC(dc);
    const auto jobs = winplat::PrintedJobs();
    ASSERT_EQ(jobs.size(), 1u);
    ASSERT_EQ(jobs[0].pages.size(), 2u) << "the program drew each page once";
    const std::string pdf = cups_.WaitForDocument(before);
    ASSERT_FALSE(pdf.empty());
    // Two pages in two copies make four sheets. This is fatal because the loop below rasterises
    // each of them by number.
    ASSERT_EQ(PdfPages(pdf, Folder()), 4);
    for (int sheet_number = 1; sheet_number <= 4; ++sheet_number) {
      winplat::RgbImage sheet;
      // The same 100 dpi the DC was given, so one sheet pixel answers to one drawn pixel.
      ASSERT_TRUE(Rasterise(pdf, sheet_number, 100, Folder(), &sheet));
      // The order lists pages from 1 while the vector counts from 0: uncollated, sheet 2 has
      // order[1] = 1 and is compared with pages[0].
      const int kept = c.order[sheet_number - 1];
      EXPECT_EQ(WrongBilevelPixels(sheet, jobs[0].pages[kept - 1], ox, oy), 0) << "sheet " << sheet_number;
    }
  }
}

TEST_F(CupsPrinting, APrinterThatRefusesOrVanishedFailsAtStartDoc) {
  winplat::PrinterConfig queue;
  ASSERT_TRUE(QueuePrinter(&queue));
  DOCINFOA doc{sizeof(DOCINFOA), "Refused", nullptr, nullptr, 0};

  // A rejecting queue is still listed, so the DC can be made and the refusal comes when the job is
  // created.
  ASSERT_TRUE(cups_.RunTool({"cupsreject", cups_.queue()}));
  HDC dc = PrinterDC(queue);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(StartDocA(dc, &doc), SP_ERROR);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_READY)) << "a queue not accepting jobs";
  EXPECT_LE(StartPage(dc), 0);
  DeleteDC(dc);

  // This DC has to be made before the queue is deleted; by name it could no longer be created, as
  // the CreateDCA call further down checks.
  dc = PrinterDC(queue);
  ASSERT_TRUE(cups_.RunTool({"lpadmin", "-x", cups_.queue()}));
  EXPECT_EQ(StartDocA(dc, &doc), SP_ERROR);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PRINTER_NAME)) << "a queue removed";
  DeleteDC(dc);
  EXPECT_EQ(CreateDCA(nullptr, cups_.queue().c_str(), nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PRINTER_NAME));
  // Neither failed StartDoc may leave a job record behind.
  EXPECT_TRUE(winplat::PrintedJobs().empty());
}

TEST_F(CupsPrinting, WithTheSchedulerGoneOnlyTheSpoolPrintersAreListed) {
  winplat::PrinterConfig queue;
  ASSERT_TRUE(QueuePrinter(&queue));
  // Made while the scheduler still runs, so that StartDoc is the first call to meet its absence.
  HDC dc = PrinterDC(queue);
  ASSERT_NE(dc, nullptr);
  cups_.StopSimulator();
  cups_.StopScheduler();
  const auto printers = winplat::Printers();
  ASSERT_FALSE(printers.empty());
  for (const auto& p : printers) EXPECT_EQ(p.kind, winplat::PrinterConfig::Kind::Spool) << p.name;
  winplat::PrinterConfig chosen;
  ASSERT_TRUE(winplat::DefaultPrinter(&chosen));
  // The queue was the default until now; with it gone the default falls to a spool printer.
  EXPECT_EQ(chosen.name, "Scandesk PNG Printer");
  DOCINFOA doc{sizeof(DOCINFOA), "Gone", nullptr, nullptr, 0};
  EXPECT_EQ(StartDocA(dc, &doc), SP_ERROR);
  // No connection is reported as not ready, unlike a queue the server says it does not have, which
  // is an invalid printer name.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_READY));
  DeleteDC(dc);
}

// A scheduler that accepts connections but never answers: every call gives
// up after the timeout, before the job starts and in the middle of one.
TEST_F(CupsPrinting, ASchedulerThatNeverAnswersFailsTheCallsInsteadOfHanging) {
  winplat::PrinterConfig queue;
  ASSERT_TRUE(QueuePrinter(&queue));
  // Lowered after the queue has been looked up, so that lookup has the full time while the waits
  // below stay short.
  winplat::SetPrinterTimeout(500);
  DOCINFOA doc{sizeof(DOCINFOA), "Frozen", nullptr, nullptr, 0};

  // This job is opened and its page drawn before the freeze, so the scheduler stops answering in
  // the middle of it.
  HDC during = PrinterDC(queue);
  ASSERT_NE(during, nullptr);
  ASSERT_GT(StartDocA(during, &doc), 0);
  ASSERT_GT(StartPage(during), 0);
  DrawBilevel(during, 1);

  cups_.FreezeScheduler(true);
  for (const auto& p : winplat::Printers()) EXPECT_EQ(p.kind, winplat::PrinterConfig::Kind::Spool) << p.name;
  HDC before = CreateDCA(nullptr, cups_.queue().c_str(), nullptr, nullptr);
  EXPECT_EQ(before, nullptr) << "not found while the scheduler does not answer";

  const int ended = EndPage(during);
  // EndPage may go either way, since data can be written without an answer being read. EndDoc
  // needs the server's reply, so the job as a whole has to fail whichever call notices first.
  const int finished = ended > 0 ? EndDoc(during) : SP_ERROR;
  EXPECT_EQ(finished, SP_ERROR) << "the document cannot be finished";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_READY));
  DeleteDC(during);
  // Thawed after the DC is deleted, so the failing calls and the clean-up of the job all ran
  // against a silent server.
  cups_.FreezeScheduler(false);
  EXPECT_EQ(winplat::PrintedJobs().back().state, winplat::PrintedJob::State::Aborted);
}

}  // namespace
