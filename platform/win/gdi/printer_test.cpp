// The printer stand-in: configured printers, printer DCs from DEVMODE and
// DEVNAMES, the job calls, spooled PNG pages and injected failures.
#include "gdi_test_util.h"

#include <win/debug_output.h>
#include <win/printers.h>

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using gdi_test::Dib;
using gdi_test::MakeDib;

constexpr COLORREF kWhite = RGB(255, 255, 255);

// Paper and margins keep their defaults, which come to 850 by 1100 pixels without an offset at 100
// dpi.
winplat::PrinterConfig TestPrinter(const char* name, int dpi) {
  winplat::PrinterConfig p;
  p.name = name;
  p.dpi_x = p.dpi_y = dpi;
  return p;  // Letter
}

// Each test spools into a folder of its own and sees only its own jobs.
class PrinterTest : public testing::Test {
 protected:
  // The printers, failures, job list and spool folder are shared by the whole process, so each is
  // set afresh here. The folder's name joins the test's name and the process id, which keeps runs
  // side by side apart.
  void SetUp() override {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    spool_ = fs::path(SCANDESK_BINARY_DIR) / "test-spool" /
             (std::string(info->name()) + "-" + std::to_string(::getpid()));
    // Clears what an interrupted run with the same process id may have left.
    fs::remove_all(spool_);
    winplat::SetSpoolFolder(spool_.string());
    winplat::SetPrinters({TestPrinter("Office Laser", 100), TestPrinter("Photo", 300)});
    winplat::InjectPrinterFailures({});
    winplat::ClearPrintedJobs();
    // Without this the jobs would list their files but hold no pictures to compare.
    winplat::KeepPrintedPages(true);
  }
  // Undoes the shared settings so that tests outside this fixture don't inherit them.
  void TearDown() override {
    winplat::KeepPrintedPages(false);
    winplat::InjectPrinterFailures({});
    winplat::SetSpoolFolder("");
    fs::remove_all(spool_);
  }

  // A printer DC made as a print dialog's caller makes it.
  static HDC PrinterDC(const winplat::PrinterConfig& printer, DEVMODEA* settings = nullptr) {
    // Declared outside the branch because `settings` may point at it until CreateDCA returns.
    DEVMODEA own{};
    if (!settings) {
      winplat::FillDevMode(printer, &own);
      settings = &own;
    }
    std::vector<char> names(winplat::DevNamesSize(printer));
    // An EXPECT, because the ASSERT macros return without a value and can't be used in a function
    // that returns a handle.
    EXPECT_TRUE(winplat::FillDevNames(printer, names.data(), names.size()));
    // The block starts with a DEVNAMES header whose offsets, counted from the start of the block,
    // lead to the strings after it.
    const auto* dn = reinterpret_cast<const DEVNAMES*>(names.data());
    return CreateDCA(names.data() + dn->wDriverOffset, names.data() + dn->wDeviceOffset,
                     names.data() + dn->wOutputOffset, settings);
  }

  fs::path spool_;
};

// Reads a PNG through netpbm's pngtopnm into an image.
bool ReadPngWithNetpbm(const std::string& path, winplat::RgbImage* image) {
  // False covers a missing tool as well as a file that can't be read.
  if (std::system("command -v pngtopnm >/dev/null 2>&1") != 0) return false;
  const std::string ppm = path + ".ppm";
  // Black and white or grey pages come out of pngtopnm as PBM or PGM.
  if (std::system(("pngtopnm '" + path + "' | ppmtoppm > '" + ppm + "' 2>/dev/null").c_str()) != 0)
    return false;
  std::ifstream in(ppm, std::ios::binary);
  std::string magic;
  int width = 0, height = 0, max = 0;
  in >> magic >> width >> height >> max;
  // Exactly one whitespace byte parts the header from the samples, and the reads above leave it in
  // the stream. Skipping more could swallow a sample that looks like whitespace.
  in.get();
  // P6 with a maximum of 255 means one byte for each sample, which the size below relies on.
  if (magic != "P6" || max != 255) return false;
  // Three bytes a pixel: an 850 by 1100 page needs 2,805,000.
  std::vector<unsigned char> bytes(static_cast<std::size_t>(width) * height * 3);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  image->width = width;
  image->height = height;
  image->pixels.resize(static_cast<std::size_t>(width) * height);
  for (std::size_t i = 0; i < image->pixels.size(); ++i)
    image->pixels[i] = RGB(bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]);
  fs::remove(ppm);
  // A file shorter than its header promises sets the stream's fail bit, so the result is false.
  return static_cast<bool>(in);
}

TEST_F(PrinterTest, ConfiguredPrintersHaveADefaultAndTheirOwnSettings) {
  winplat::PrinterConfig printer;
  ASSERT_TRUE(winplat::DefaultPrinter(&printer));
  EXPECT_EQ(printer.name, "Office Laser") << "the first is the default when none is marked";
  std::vector<char> names(winplat::DevNamesSize(printer));
  ASSERT_TRUE(winplat::FillDevNames(printer, names.data(), names.size()));
  const auto* dn = reinterpret_cast<const DEVNAMES*>(names.data());
  EXPECT_STREQ(names.data() + dn->wDeviceOffset, "Office Laser");
  EXPECT_EQ(dn->wDefault, DN_DEFAULTPRN);
  // One byte too few has to be refused rather than cut a string short.
  EXPECT_FALSE(winplat::FillDevNames(printer, names.data(), names.size() - 1));
  DEVMODEA settings{};
  winplat::FillDevMode(printer, &settings);
  EXPECT_STREQ(reinterpret_cast<const char*>(settings.dmDeviceName), "Office Laser");
  EXPECT_EQ(settings.dmPrintQuality, 100);
  EXPECT_EQ(settings.dmPaperSize, DMPAPER_LETTER);

  // With no printers there is no default, and a name that worked before isn't found any more.
  winplat::SetPrinters({});
  EXPECT_FALSE(winplat::DefaultPrinter(&printer));
  EXPECT_EQ(CreateDCA(nullptr, "Office Laser", nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PRINTER_NAME));
}

// Sizes follow from paper and resolution: A4 at 600 dpi is 2970 * 600 / 254, or 7015.7, so 7016
// high. The first two rows ask for quality 0 and get the configured 100 dpi, and the second also
// finds its printer in spite of the different case.
TEST_F(PrinterTest, DeviceCapsFollowTheSettingsChosen) {
  struct Case {
    const char* printer;
    SHORT quality, orientation, paper;
    int horz, vert, dpi_x;
  } cases[] = {
      {"Office Laser", 0, DMORIENT_PORTRAIT, DMPAPER_LETTER, 850, 1100, 100},
      {"office laser", 0, DMORIENT_LANDSCAPE, DMPAPER_LETTER, 1100, 850, 100},
      {"Photo", 600, DMORIENT_PORTRAIT, DMPAPER_A4, 4961, 7016, 600},
  };
  for (const auto& c : cases) {
    // The resolution of 1 is a decoy: CreateDCA looks the printer up by name, so only the
    // configured resolution or the chosen quality may show in the results.
    winplat::PrinterConfig printer = TestPrinter(c.printer, 1);
    DEVMODEA settings{};
    winplat::FillDevMode(printer, &settings);
    settings.dmPrintQuality = c.quality;
    settings.dmYResolution = c.quality;
    settings.dmOrientation = c.orientation;
    settings.dmPaperSize = c.paper;
    // Replaces whatever FillDevMode had marked, so just these four members are applied.
    settings.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PRINTQUALITY | DM_YRESOLUTION;
    HDC dc = PrinterDC(printer, &settings);
    ASSERT_NE(dc, nullptr) << c.printer;
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), c.horz);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), c.vert);
    // The test printers have no margins, so the whole sheet equals the printable area.
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), c.horz);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), c.vert);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), c.dpi_x);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETX), 0);
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
    DeleteDC(dc);
  }
}

// Page n has a black block at (100 n, 50 n) of 40 by 30 printer pixels,
// drawn from a 2 by 3 one-bit band stretched as the print code does.
void DrawPage(HDC dc, int n) {
  Dib band = MakeDib(2, 3, 1, gdi_test::BlackWhite());  // all 0: black
  SetStretchBltMode(dc, BLACKONWHITE);
  // StretchDIBits returns the source lines it read, 3, and not the 30 rows it painted.
  EXPECT_EQ(StretchDIBits(dc, 100 * n, 50 * n, 40, 30, 0, 0, 2, 3, band.bits(), band.info(), DIB_RGB_COLORS,
                          SRCCOPY),
            3);
}

// Checks the whole page, so stray ink fails as surely as a missing block. For page 2 the black
// pixels are x 200 to 239 and y 100 to 129.
bool PageMatches(const winplat::RgbImage& image, int n) {
  if (image.width != 850 || image.height != 1100) return false;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const bool black = x >= 100 * n && x < 100 * n + 40 && y >= 50 * n && y < 50 * n + 30;
      if (image.At(x, y) != (black ? RGB(0, 0, 0) : kWhite)) return false;
    }
  }
  return true;
}

TEST_F(PrinterTest, AJobOfThreePagesSpoolsThreeLetterPagesAt100Dpi) {
  winplat::PrinterConfig printer;
  ASSERT_TRUE(winplat::DefaultPrinter(&printer));
  HDC dc = PrinterDC(printer);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(SetAbortProc(dc, [](HDC, int) -> BOOL { return TRUE; }), 1);
  DOCINFOA doc{sizeof(DOCINFOA), "Pagedesk for QX-335k/770k", nullptr, nullptr, 0};
  const int job = StartDocA(dc, &doc);
  ASSERT_GT(job, 0);
  // The document is open but no page is, so there is nothing to draw on yet.
  EXPECT_EQ(StretchDIBits(dc, 0, 0, 1, 1, 0, 0, 1, 1, "", nullptr, DIB_RGB_COLORS, SRCCOPY), 0);
  for (int n = 1; n <= 3; ++n) {
    ASSERT_GT(StartPage(dc), 0);
    DrawPage(dc, n);
    ASSERT_GE(EndPage(dc), 0);
  }
  EXPECT_GT(EndDoc(dc), 0);
  // The job has ended by now, so deleting the DC doesn't abort it, as the state below confirms.
  DeleteDC(dc);

  const auto jobs = winplat::PrintedJobs();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].state, winplat::PrintedJob::State::Ended);
  EXPECT_EQ(jobs[0].document, "Pagedesk for QX-335k/770k");
  ASSERT_EQ(jobs[0].files.size(), 3u);
  ASSERT_EQ(jobs[0].pages.size(), 3u);
  // The job has a folder of its own directly inside the spool folder.
  EXPECT_EQ(fs::path(jobs[0].folder).parent_path(), spool_);
  struct stat info;
  ASSERT_EQ(::stat(spool_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u) << "printed cheques stay private";
  for (int n = 1; n <= 3; ++n) {
    EXPECT_TRUE(PageMatches(jobs[0].pages[n - 1], n)) << "kept page " << n;
    EXPECT_EQ(fs::path(jobs[0].files[n - 1]).filename(), "page-000" + std::to_string(n) + ".png");
    winplat::RgbImage read;
    if (!ReadPngWithNetpbm(jobs[0].files[n - 1], &read)) GTEST_SKIP() << "netpbm's pngtopnm is not installed";
    EXPECT_TRUE(PageMatches(read, n)) << "spooled page " << n;
  }
}

TEST_F(PrinterTest, AnInjectedStartDocFailureReturnsTheError) {
  // Only the start of the document fails; page numbers of 0 match no page.
  winplat::InjectPrinterFailures({true, 0, 0, ERROR_NOT_READY});
  HDC dc = PrinterDC(TestPrinter("Office Laser", 100));
  DOCINFOA doc{sizeof(DOCINFOA), "ScanBatchPrint", nullptr, nullptr, 0};
  EXPECT_EQ(StartDocA(dc, &doc), SP_ERROR);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_READY));
  // The failed start left no job open, so the later calls are refused as well.
  EXPECT_LE(StartPage(dc), 0);
  EXPECT_LE(EndDoc(dc), 0);
  DeleteDC(dc);
  // The injected failure comes before a sink is made, so there is neither a record nor a job
  // folder.
  EXPECT_TRUE(winplat::PrintedJobs().empty());
  EXPECT_FALSE(fs::exists(spool_) && !fs::is_empty(spool_));
}

// Printed cheques go where the temporary folder's rules hold: only absolute
// places, never a shared folder when HOME is unset.
TEST_F(PrinterTest, TheSpoolFolderIsAlwaysAnAbsolutePlaceOfTheUsers) {
  winplat::SetSpoolFolder("");
  // The rows walk down the order of choice: the spool variable, then the data folder, then HOME,
  // then the home in the password database. A relative value is passed over just like an unset
  // one.
  const struct Case {
    const char *spool, *data, *home;
    std::string expected;
  } cases[] = {
      {"/abs/spool", "/x/data", "/h", "/abs/spool"},
      {"rel/spool", "/x/data", "/h", "/x/data/scandesk/spool"},
      {nullptr, "data", "/h", "/h/.local/share/scandesk/spool"},
      {nullptr, nullptr, "home", std::string(getpwuid(geteuid())->pw_dir) + "/.local/share/scandesk/spool"},
      {nullptr, nullptr, nullptr, std::string(getpwuid(geteuid())->pw_dir) + "/.local/share/scandesk/spool"},
  };
  const char* names[] = {"SCANDESK_SPOOL_DIR", "XDG_DATA_HOME", "HOME"};
  std::string saved[3];
  bool had[3];
  for (int i = 0; i < 3; ++i) {
    const char* value = std::getenv(names[i]);
    // Kept apart from the text because a variable set to nothing and one not set must be restored
    // differently.
    had[i] = value != nullptr;
    // Copied into a string, since the pointer from getenv may not survive the setenv calls below.
    saved[i] = value ? value : "";
  }
  for (const Case& c : cases) {
    const char* values[] = {c.spool, c.data, c.home};
    // A null entry removes the variable, so values from the real environment can't leak into a
    // case.
    for (int i = 0; i < 3; ++i) values[i] ? setenv(names[i], values[i], 1) : unsetenv(names[i]);
    EXPECT_EQ(winplat::SpoolFolder(), c.expected);
  }
  for (int i = 0; i < 3; ++i) had[i] ? setenv(names[i], saved[i].c_str(), 1) : unsetenv(names[i]);
}

// A spool folder that is not the user's own is refused, and nothing is
// written into it; a folder of ours that others could read is made private.
TEST_F(PrinterTest, ASpoolFolderNotTheUsersOwnIsRefused) {
  fs::create_directories(spool_);
  const fs::path foreign = spool_ / "foreign", link = spool_ / "link", open = spool_ / "open";
  fs::create_directories(foreign);
  // Giving a folder to another user needs privileges, so without them the test stops here.
  ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
  fs::create_directories(spool_ / "target");
  // The target belongs to the user, so this case is refused for being a link and not for its
  // owner.
  fs::create_symlink(spool_ / "target", link);
  fs::create_directories(open);
  ::chmod(open.c_str(), 0777);
  std::string debug;
  // The sink holds a reference to the local string, so the previous one has to be put back before
  // the test returns.
  auto previous = winplat::SetDebugSink([&](const std::string& text) { debug += text; });
  for (const fs::path& refused : {foreign, link}) {
    SCOPED_TRACE(refused.filename().string());
    winplat::SetSpoolFolder(refused.string());
    HDC dc = PrinterDC(TestPrinter("Office Laser", 100));
    DOCINFOA doc{sizeof(DOCINFOA), "ScanBatchPrint", nullptr, nullptr, 0};
    EXPECT_EQ(StartDocA(dc, &doc), SP_ERROR);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    DeleteDC(dc);
    // For the link this looks through to its target, which must have stayed empty.
    EXPECT_TRUE(fs::is_empty(refused));
    EXPECT_NE(debug.find("Spool folder refused: " + refused.string()), std::string::npos) << debug;
  }
  winplat::SetDebugSink(previous);
  EXPECT_TRUE(fs::is_empty(spool_ / "target"));

  winplat::SetSpoolFolder(open.string());
  HDC dc = PrinterDC(TestPrinter("Office Laser", 100));
  DOCINFOA doc{sizeof(DOCINFOA), "ScanBatchPrint", nullptr, nullptr, 0};
  // A folder that is merely too open is accepted, and starting the job is enough to tighten it.
  ASSERT_GT(StartDocA(dc, &doc), 0);
  EXPECT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  struct stat info;
  ASSERT_EQ(::stat(open.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

// Runs once with the second page failing in StartPage and once in EndPage; the outcome for the job
// has to be the same.
TEST_F(PrinterTest, AFailingPageEndsOnlyThatPage) {
  for (bool at_start : {true, false}) {
    winplat::ClearPrintedJobs();
    winplat::PrinterFailures failures;
    (at_start ? failures.start_page : failures.end_page) = 2;
    winplat::InjectPrinterFailures(failures);
    HDC dc = PrinterDC(TestPrinter("Office Laser", 100));
    DOCINFOA doc{sizeof(DOCINFOA), "ScanBatchPrint", nullptr, nullptr, 0};
    ASSERT_GT(StartDocA(dc, &doc), 0);
    std::vector<int> results;
    for (int n = 1; n <= 3; ++n) {
      const int started = StartPage(dc);
      if (started > 0) DrawPage(dc, n);
      // EndPage is called only for a page that started; otherwise it would report a misplaced call
      // and hide the injected error.
      results.push_back(started > 0 ? EndPage(dc) : started);
    }
    EXPECT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    EXPECT_GT(results[0], 0);
    EXPECT_EQ(results[1], SP_ERROR);
    // The error is still the injected one after a third page, EndDoc and DeleteDC, so calls that
    // succeed must leave it alone.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_READY));
    const auto jobs = winplat::PrintedJobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].files.size(), 2u) << "pages 1 and 3";
    ASSERT_EQ(jobs[0].pages.size(), 2u);
    // The second kept picture is page 3: the failed page isn't recorded, and the page after it is
    // drawn on a fresh sheet.
    EXPECT_TRUE(PageMatches(jobs[0].pages[1], 3));
  }
}

// An ABORTPROC gets no context of its own, so the limit and the count are globals that a test sets
// before use.
int abort_after_pages = 0;
int abort_calls = 0;
BOOL CALLBACK CancelAfter(HDC, int) {
  // Lets the first calls through and then says stop: with a limit of 1 the first call gives true
  // and the second false.
  return ++abort_calls <= abort_after_pages;
}

TEST_F(PrinterTest, AnAbortProcedureThatSaysStopDropsTheJob) {
  abort_after_pages = 1;
  abort_calls = 0;
  HDC dc = PrinterDC(TestPrinter("Office Laser", 100));
  SetAbortProc(dc, CancelAfter);
  DOCINFOA doc{sizeof(DOCINFOA), "Cancelled", nullptr, nullptr, 0};
  ASSERT_GT(StartDocA(dc, &doc), 0);
  ASSERT_GT(StartPage(dc), 0);
  EXPECT_GT(EndPage(dc), 0);
  ASSERT_GT(StartPage(dc), 0);
  EXPECT_LE(EndPage(dc), 0) << "the cancelled page";
  // Cancelling closed the job inside EndPage, so this call and EndDoc find none open.
  EXPECT_LE(StartPage(dc), 0) << "a cancelled job takes no more pages";
  EXPECT_LE(EndDoc(dc), 0);
  DeleteDC(dc);
  const auto jobs = winplat::PrintedJobs();
  // The record outlasts the job, but its list of files is emptied along with the folder.
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].state, winplat::PrintedJob::State::Aborted);
  EXPECT_TRUE(jobs[0].files.empty());
  EXPECT_FALSE(fs::exists(jobs[0].folder)) << "the spooled job is removed";
}

TEST_F(PrinterTest, AJobFolderIsNamedSafelyFromTheDocumentName) {
  // Slashes and backslashes turn into underscores, as does a leading dot, and an empty or missing
  // name becomes "job". What follows the dash isn't checked.
  struct Case {
    const char* document;
    const char* folder_prefix;
  } cases[] = {{"../../outside", "_._.._outside-"},
               {"a/b\\c", "a_b_c-"},
               {"", "job-"},
               {"..", "_-"},
               {nullptr, "job-"}};
  for (const auto& c : cases) {
    HDC dc = PrinterDC(TestPrinter("Office Laser", 100));
    DOCINFOA doc{sizeof(DOCINFOA), c.document, nullptr, nullptr, 0};
    // No page is needed: starting the document already creates the folder.
    ASSERT_GT(StartDocA(dc, &doc), 0);
    EXPECT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    // Jobs pile up over the loop, so the newest is the last.
    const std::string folder = winplat::PrintedJobs().back().folder;
    // The parent shows that dots and slashes in the name can't lead out of the spool folder.
    EXPECT_EQ(fs::path(folder).parent_path(), spool_);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(fs::path(folder).filename().string().rfind(c.folder_prefix, 0), 0u) << folder;
  }
}

TEST_F(PrinterTest, DeletingThePrinterDcMidJobAbortsIt) {
  HDC dc = PrinterDC(TestPrinter("Office Laser", 100));
  DOCINFOA doc{sizeof(DOCINFOA), "Left open", nullptr, nullptr, 0};
  ASSERT_GT(StartDocA(dc, &doc), 0);
  ASSERT_GT(StartPage(dc), 0);
  // Neither EndPage nor EndDoc has run, so the open page and its job are dropped together.
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_EQ(winplat::PrintedJobs().back().state, winplat::PrintedJob::State::Aborted);
  // The handle no longer leads to a DC, so the call fails instead of reaching the old job.
  EXPECT_EQ(StartPage(dc), SP_ERROR);
}

}  // namespace
