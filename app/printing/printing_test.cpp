// Printing in the running program: the operator answers the print dialogs
// and the boxes, the pages go to a spool printer of known resolution, and
// each printed sheet is read back from its PNG file with libpng and compared
// pixel by pixel with the page scaled as its print format says.
#include "app/application/test_app.h"
#include "app/document/test_doc.h"
#include "app/frames/main_frame.h"
#include "app/language/language_table.h"
#include "app/language/text_ids.h"
#include "app/printing/print_commands.h"
#include "app/printing/printing_dlg.h"
#include "app/res/command_ids.h"
#include "app/res/dialog_ids.h"
#include "app/testing/app_test_environment.h"
#include "app/testing/dialog_picture.h"

#include <afx/file_dialog.h>
#include <afx/print_dialog.h>
#include <operator/operator.h>
#include <win/printers.h>

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include "testing/files.h"

namespace {

namespace fs = std::filesystem;
using app_testing::AppTestEnvironment;
using test_support::WriteFileText;

// The test printer: 200 dpi, a sheet of 1 x 5.5 inches (200 x 1100 device
// pixels), no margins.
constexpr int kPrinterDpi = 200;
constexpr int kSheetWidth = 200;
constexpr int kSheetHeight = 1100;

winplat::PrinterConfig TestPrinter() {
  winplat::PrinterConfig printer;
  printer.name = "Test Printer 200";
  printer.dpi_x = printer.dpi_y = kPrinterDpi;
  printer.paper = DMPAPER_LETTER;
  printer.paper_width = 254;
  printer.paper_length = 1397;
  printer.is_default = true;
  return printer;
}

struct Rgb {
  std::uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};

// The test pages: each pixel's colour from its position, so a shifted,
// swapped or stale row shows up. kind 1: bi-level, 8: grey, 24: colour.
Rgb PagePixel(int kind, int x, int y, int seed) {
  if (kind == 1) return ((x * 3 + y * 5 + seed) % 7 < 3) ? Rgb{0, 0, 0} : Rgb{255, 255, 255};
  if (kind == 8) {
    const auto v = static_cast<std::uint8_t>(x * 7 + y * 13 + seed * 29);
    return {v, v, v};
  }
  return {static_cast<std::uint8_t>(x * 7 + y * 3 + seed),
          static_cast<std::uint8_t>(x * 5 + y * 11 + seed * 3),
          static_cast<std::uint8_t>(x * 13 + y * 2 + seed * 7)};
}

std::string PagePnm(int kind, int width, int height, int seed) {
  std::string pnm = (kind == 1   ? "P4\n"
                     : kind == 8 ? "P5\n"
                                 : "P6\n") +
                    std::to_string(width) + " " + std::to_string(height) + "\n" + (kind == 1 ? "" : "255\n");
  for (int y = 0; y < height; ++y) {
    if (kind == 1) {
      for (int byte = 0; byte < (width + 7) / 8; ++byte) {
        unsigned bits = 0;
        for (int bit = 0; bit < 8; ++bit) {
          const int x = byte * 8 + bit;
          if (x < width && PagePixel(1, x, y, seed).r == 0) bits |= 0x80u >> bit;
        }
        pnm += static_cast<char>(bits);
      }
      continue;
    }
    for (int x = 0; x < width; ++x) {
      const Rgb p = PagePixel(kind, x, y, seed);
      if (kind == 8) {
        pnm += static_cast<char>(p.r);
      } else {
        pnm += {static_cast<char>(p.r), static_cast<char>(p.g), static_cast<char>(p.b)};
      }
    }
  }
  return pnm;
}

struct Sheet {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
  Rgb At(int x, int y) const {
    const std::size_t at = (std::size_t(y) * width + x) * 3;
    return {rgb[at], rgb[at + 1], rgb[at + 2]};
  }
};

bool ReadPng(const std::string& path, Sheet* sheet) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  sheet->width = static_cast<int>(image.width);
  sheet->height = static_cast<int>(image.height);
  sheet->rgb.assign(PNG_IMAGE_SIZE(image), 0);
  return png_image_finish_read(&image, nullptr, sheet->rgb.data(), 0, nullptr) != 0;
}

// A test page: its pixels and where the plan puts it.
struct PageSpec {
  int kind, width, height, dpi, seed;
  int x, y, scale;  // the page's place on the sheet and its whole-number scale
};

// Every device pixel of the sheet: the page's pixel (X - x) / scale inside the
// page's box, white outside.
void ExpectSheetShows(const Sheet& sheet, const PageSpec& page) {
  ASSERT_EQ(sheet.width, kSheetWidth);
  ASSERT_EQ(sheet.height, kSheetHeight);
  int wrong = 0;
  for (int y = 0; y < sheet.height && wrong < 5; ++y) {
    for (int x = 0; x < sheet.width && wrong < 5; ++x) {
      const int px = x - page.x, py = y - page.y;
      const bool inside = px >= 0 && py >= 0 && px < page.width * page.scale && py < page.height * page.scale;
      const Rgb want =
          inside ? PagePixel(page.kind, px / page.scale, py / page.scale, page.seed) : Rgb{255, 255, 255};
      const Rgb got = sheet.At(x, y);
      if (!(got == want)) {
        ADD_FAILURE() << "device pixel (" << x << ", " << y << "): got " << int(got.r) << "," << int(got.g)
                      << "," << int(got.b) << " want " << int(want.r) << "," << int(want.g) << ","
                      << int(want.b);
        ++wrong;
      }
    }
  }
}

class Printing : public ::testing::Test {
 protected:
  void SetUp() override {
    env_.InstallDriver(app_testing::kDriver);
    folder_ = env_.root() / "images";
    fs::create_directories(folder_);
    winplat::SetSpoolFolder((env_.root() / "spool").string());
    winplat::SetPrinters({TestPrinter()});
    winplat::InjectPrinterFailures({});
    winplat::ClearPrintedJobs();
    op_.SetStrict(true);
  }
  void TearDown() override {
    SetPrintSheetHookForTesting(nullptr);
    winplat::InjectPrinterFailures({});
    if (app_ && app_->m_pMainWnd) app_->m_pMainWnd->DestroyWindow();
    MSG msg;
    while (PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    app_.reset();
    winplat::SetPrinters({});
    winplat::SetSpoolFolder("");
    winplat::ClearPrintedJobs();
  }

  void Start() {
    ASSERT_NE(CTestApp::WriteSetting("General Settings", "View_Number", "1"), 0);
    ASSERT_NE(CTestApp::WriteSetting("General Settings", "OpenDirectory", folder_.c_str()), 0);
    app_ = std::make_unique<CTestApp>();
    ASSERT_TRUE(app_->InitInstance());
    frame_ = dynamic_cast<CMainFrame*>(app_->m_pMainWnd);
    ASSERT_NE(frame_, nullptr);
    LoadLanguageTableFrom(SCANDESK_BINARY_DIR "/share/scandesk", "English", 16);
  }

  // A TIFF file of the page (pnmtotiff), named after its position.
  std::string AddPage(const PageSpec& page, int position) {
    const std::string base = "page" + std::to_string(position);
    const fs::path pnm = folder_ / (base + (page.kind == 1 ? ".pbm" : page.kind == 8 ? ".pgm" : ".ppm"));
    WriteFileText(pnm, PagePnm(page.kind, page.width, page.height, page.seed));
    const std::string dpi = std::to_string(page.dpi);
    const fs::path tif = folder_ / (base + ".tif");
    const std::string command = "pnmtotiff -none -truecolor -xresolution " + dpi + " -yresolution " + dpi +
                                " '" + pnm.string() + "' > '" + tif.string() + "' 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return base + ".tif";
  }

  // File Open of the given names.
  void Open(const std::vector<std::string>& names) {
    std::string typed;
    for (const std::string& name : names) typed += "\"" + name + "\" ";
    op_.OnDialog(AFX_IDD_FILEOPEN, [typed](automation::Dialog& d) {
      d.SetText(AFX_IDC_FILE_NAME, typed);
      d.Click(IDOK);
    });
    app_->OnFileOpen();
    ASSERT_EQ(app_->m_Scan.m_nPageCount, static_cast<int>(names.size()));
  }

  // The Print command, answering its dialog: a page range (0: all pages) and
  // the copies.
  void Print(int from = 0, int to = 0, int copies = 1) {
    op_.OnDialog(AFX_IDD_PRINT, [=](automation::Dialog& d) {
      if (from > 0) {
        d.SetCheck(AFX_IDC_PRINT_PAGES, true);
        d.Type(AFX_IDC_PRINT_FROM, std::to_string(from));
        d.Type(AFX_IDC_PRINT_TO, std::to_string(to));
      }
      d.Type(AFX_IDC_PRINT_COPIES, std::to_string(copies));
      d.Click(IDOK);
    });
    app_->OnFilePrint();
  }

  // The sheets of the last job.
  std::vector<Sheet> LastJobSheets(winplat::PrintedJob::State* state = nullptr) {
    const std::vector<winplat::PrintedJob> jobs = winplat::PrintedJobs();
    std::vector<Sheet> sheets;
    if (jobs.empty()) return sheets;
    if (state) *state = jobs.back().state;
    for (const std::string& file : jobs.back().files) {
      Sheet sheet;
      EXPECT_TRUE(ReadPng(file, &sheet)) << file;
      sheets.push_back(std::move(sheet));
    }
    return sheets;
  }

  bool MainEnabled() const { return IsWindowEnabled(frame_->m_hWnd) != FALSE; }

  AppTestEnvironment env_;
  automation::Operator op_;
  fs::path folder_;
  std::unique_ptr<CTestApp> app_;
  CMainFrame* frame_ = nullptr;
};

// Bi-level, grey and colour pages in each print format on the 200 dpi
// printer, each format printing its own range of a nine-page list.
TEST_F(Printing, EachFormatPutsEveryPageWhereThePlanSays) {
  const std::vector<PageSpec> pages = {
      // Actual size: 60 x 80 at 100 dpi is 120 x 160 device pixels, centred
      // at x 40 except the grey page, at the left edge.
      {1, 60, 80, 100, 1, 40, 0, 2},
      {8, 60, 80, 100, 2, 0, 0, 2},
      {24, 60, 80, 100, 3, 40, 0, 2},
      // Fit to paper: 50 x 100 at 25 dpi (2 x 4 inches) does not fit the
      // 1 x 5.5 inch sheet; the width limits, scale 200 / 50.
      {1, 50, 100, 25, 4, 0, 0, 4},
      {8, 50, 100, 25, 5, 0, 0, 4},
      {24, 50, 100, 25, 6, 0, 0, 4},
      // Pixel for pixel: 61 x 1001 in bands of 500, 500 and 1 rows, centred
      // at (200 - 61) / 2.
      {1, 61, 1001, 100, 7, 69, 0, 1},
      {8, 61, 1001, 100, 8, 69, 0, 1},
      {24, 61, 1001, 100, 9, 69, 0, 1},
  };
  std::vector<std::string> names;
  for (std::size_t i = 0; i < pages.size(); ++i) names.push_back(AddPage(pages[i], int(i) + 1));
  Start();
  Open(names);

  const int formats[] = {ID_PRINT_ACTUAL_SIZE, ID_PRINT_FIT_PAPER, ID_PRINT_PIXEL};
  for (int f = 0; f < 3; ++f) {
    SCOPED_TRACE("format " + std::to_string(formats[f]));
    app_->OnPrintFormat(static_cast<UINT>(formats[f]));
    Print(3 * f + 1, 3 * f + 3);
    winplat::PrintedJob::State state{};
    const std::vector<Sheet> sheets = LastJobSheets(&state);
    EXPECT_EQ(state, winplat::PrintedJob::State::Ended);
    ASSERT_EQ(sheets.size(), 3u);
    for (int k = 0; k < 3; ++k) {
      SCOPED_TRACE("page " + std::to_string(3 * f + k + 1));
      ExpectSheetShows(sheets[k], pages[3 * f + k]);
    }
    EXPECT_TRUE(MainEnabled());
  }
  // One look at a printed sheet.
  if (const char* keep = std::getenv("SCANDESK_KEEP_PRINTED")) {
    for (const auto& job : winplat::PrintedJobs())
      for (const auto& file : job.files)
        fs::copy_file(file,
                      fs::path(keep) / (std::to_string(job.id) + "-" + fs::path(file).filename().string()),
                      fs::copy_options::overwrite_existing);
  }
}

// Pages told apart on a sheet by their width: page n is 8 + 4n pixels wide,
// printed pixel for pixel, so its box on the sheet is that wide.
class PrintingRange : public Printing {
 protected:
  void StartWithPages(int count) {
    std::vector<std::string> names;
    for (int n = 1; n <= count; ++n) names.push_back(AddPage(Spec(n), n));
    Start();
    Open(names);
    app_->OnPrintFormat(ID_PRINT_PIXEL);
    op_.AnswerMessageBox(GetLangString(kTextCannotShowPage), IDOK);
  }
  static PageSpec Spec(int n) {
    const int width = 8 + 4 * n;
    return PageSpec{1, width, 20, 100, n, (kSheetWidth - width) / 2, 0, 1};
  }
  // The page numbers of the last job's sheets, from their content.
  std::vector<int> PrintedPages(winplat::PrintedJob::State* state = nullptr) {
    std::vector<int> numbers;
    for (const Sheet& sheet : LastJobSheets(state)) {
      int found = 0;
      for (int n = 1; n <= 9 && !found; ++n) {
        bool same = true;
        const PageSpec page = Spec(n);
        for (int y = 0; y < page.height && same; ++y)
          for (int x = 0; x < kSheetWidth && same; ++x) {
            const int px = x - page.x;
            const Rgb want = px >= 0 && px < page.width ? PagePixel(1, px, y, n) : Rgb{255, 255, 255};
            same = sheet.At(x, y) == want;
          }
        if (same) found = n;
      }
      numbers.push_back(found);
    }
    return numbers;
  }
  std::string Entry(int index) const { return app_->m_Scan.FileArray[index].str(); }
  std::string Window0Title() const { return app_->m_Windows.m_pPageDocs[0]->GetTitle().str(); }
  int CannotShowBoxes() const {
    int count = 0;
    for (const auto& shown : op_.Shown())
      count += shown.is_message_box && shown.text == GetLangString(kTextCannotShowPage);
    return count;
  }
};

TEST_F(PrintingRange, ARangeLoadsItsPagesAndThenTheCurrentPageAgain) {
  StartWithPages(5);
  app_->OnNextPage();  // window 0 shows page 2
  ASSERT_EQ(app_->m_Scan.m_nCurrentPage, 1);
  std::vector<bool> main_enabled;
  SetPrintSheetHookForTesting([&](int) { main_enabled.push_back(MainEnabled()); });
  Print(2, 3);
  EXPECT_EQ(PrintedPages(), (std::vector<int>{2, 3}));
  // The main window is disabled while the job runs, enabled afterwards.
  EXPECT_EQ(main_enabled, (std::vector<bool>{false, false}));
  EXPECT_TRUE(MainEnabled());
  EXPECT_EQ(Window0Title(), Entry(1));

  // A range typed backwards is swapped; all pages without a range.
  Print(4, 2);
  EXPECT_EQ(PrintedPages(), (std::vector<int>{2, 3, 4}));
  Print();
  EXPECT_EQ(PrintedPages(), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(winplat::PrintedJobs().back().document, "Pagedesk for QX-335k/770k");
}

TEST_F(PrintingRange, CopiesComeCollatedOrPageByPage) {
  StartWithPages(3);
  for (bool collate : {false, true}) {
    SCOPED_TRACE(collate ? "collated" : "not collated");
    // The dialog keeps the remembered printer's settings, collation included.
    auto* settings = static_cast<DEVMODEA*>(GlobalLock(app_->m_hDevMode));
    ASSERT_NE(settings, nullptr);
    settings->dmCollate = collate ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
    GlobalUnlock(app_->m_hDevMode);
    Print(1, 2, 2);
    EXPECT_EQ(PrintedPages(), collate ? (std::vector<int>{1, 2, 1, 2}) : (std::vector<int>{1, 1, 2, 2}));
  }
}

TEST_F(PrintingRange, CancelDuringTheSecondPageEndsTheJob) {
  StartWithPages(4);
  std::vector<int> spooled_before_cancel;
  SetPrintSheetHookForTesting([&](int page) {
    // The user presses Cancel while page 2 goes to the printer.
    if (page != 2 || !g_hPrintingDlg) return;
    spooled_before_cancel = PrintedPages();
    PostMessageA(GetDlgItem(g_hPrintingDlg, IDCANCEL), BM_CLICK, 0, 0);
  });
  Print();
  EXPECT_EQ(spooled_before_cancel, std::vector<int>{1}) << "the first page was printed";
  winplat::PrintedJob::State state{};
  const std::vector<int> printed = PrintedPages(&state);
  EXPECT_EQ(state, winplat::PrintedJob::State::Aborted);
  EXPECT_LE(printed.size(), 2u);
  EXPECT_TRUE(MainEnabled());
  EXPECT_EQ(g_hPrintingDlg, nullptr);
  EXPECT_EQ(Window0Title(), Entry(0));
}

// Every shipped language's texts fit the progress box, looked at while it
// is up over the printing page; the pictures are written as
// printing-<language>.png.
TEST_F(PrintingRange, EveryLanguagesTextsFitTheProgressBox) {
  StartWithPages(1);
  app_testing::InEveryShippedLanguage([&](const std::string& language) {
    std::vector<int> cut{-1};
    SetPrintSheetHookForTesting([&](int) {
      if (!g_hPrintingDlg) return;
      app_testing::DialogPicture(g_hPrintingDlg, std::string("printing-") + language + ".png");
      cut = app_testing::CutTexts(g_hPrintingDlg, {IDC_PRINTING_MESSAGE, IDCANCEL});
    });
    Print();
    EXPECT_EQ(cut, std::vector<int>{});
    EXPECT_EQ(PrintedPages(), std::vector<int>{1});
  });
}

TEST_F(PrintingRange, AFailedStartShowsThePrinterErrorAndPrintsNothing) {
  StartWithPages(2);
  winplat::PrinterFailures failures;
  failures.start_doc = true;
  winplat::InjectPrinterFailures(failures);
  op_.AnswerMessageBox("ERROR", IDOK);
  Print();
  bool shown = false;
  for (const auto& box : op_.Shown()) {
    if (box.is_message_box && box.text == "ERROR") {
      shown = true;
      EXPECT_EQ(box.caption, "Printer error");
      EXPECT_EQ(box.message_box_style & MB_ICONWARNING, static_cast<UINT>(MB_ICONWARNING));
    }
  }
  EXPECT_TRUE(shown);
  EXPECT_TRUE(PrintedPages().empty());
  EXPECT_TRUE(MainEnabled());
}

TEST_F(PrintingRange, APageDeletedAfterListingIsReportedAndNotPrintedAsItsNeighbour) {
  StartWithPages(3);
  fs::remove(Entry(1));
  Print();
  EXPECT_EQ(PrintedPages(), (std::vector<int>{1, 3}));
  EXPECT_EQ(CannotShowBoxes(), 1);
  EXPECT_TRUE(MainEnabled());
}

// The printer selection that Print keeps, and that the print batch makes its
// device context from, carries one copy: the copies of one Print are the
// job's own and never reach a later job.
TEST_F(PrintingRange, AfterPrintingCopiesTheSelectionCarriesOneCopy) {
  StartWithPages(2);
  Print(1, 2, 2);
  EXPECT_EQ(PrintedPages(), (std::vector<int>{1, 1, 2, 2}));
  auto* settings = static_cast<DEVMODEA*>(GlobalLock(app_->m_hDevMode));
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->dmCopies, 1);
  GlobalUnlock(app_->m_hDevMode);
  CPrintDialog batch(FALSE, PD_USEDEVMODECOPIESANDCOLLATE, nullptr);
  app_->LoadPrinterSelection(&batch.m_pd);
  ASSERT_NE(batch.m_pd.hDevMode, nullptr);
  settings = static_cast<DEVMODEA*>(GlobalLock(batch.m_pd.hDevMode));
  EXPECT_EQ(settings->dmCopies, 1);
  GlobalUnlock(batch.m_pd.hDevMode);
  GlobalFree(batch.m_pd.hDevMode);
  GlobalFree(batch.m_pd.hDevNames);
}

// When the current page cannot be loaded back after printing, window 0 is
// emptied instead of going on showing the last printed page.
TEST_F(PrintingRange, WhenTheCurrentPageCannotComeBackWindowZeroIsEmptied) {
  StartWithPages(3);
  ASSERT_EQ(app_->m_Scan.m_nCurrentPage, 0);
  fs::remove(Entry(0));
  Print(2, 3);
  EXPECT_EQ(PrintedPages(), (std::vector<int>{2, 3}));
  EXPECT_FALSE(app_->m_Windows.m_pPageDocs[0]->HasImage());
}

// A band that cannot be drawn: fit to paper shrinks a page 100,001 pixels
// wide onto a sheet 200 pixels wide, so each band of 500 rows is drawn 0
// rows high, which the printer refuses. The system's text is shown once,
// the rest of that page is left out, and the job goes on with the next page.
TEST_F(PrintingRange, ABandThatFailsToDrawEndsItsPageAndTheJobGoesOn) {
  const int wide = 100001, rows = 1001;
  std::string pbm = "P4\n" + std::to_string(wide) + " " + std::to_string(rows) + "\n";
  pbm.append(static_cast<std::size_t>((wide + 7) / 8) * rows, '\0');
  WriteFileText(folder_ / "wide.pbm", pbm);
  const std::string command = "pnmtotiff -none '" + (folder_ / "wide.pbm").string() + "' > '" +
                              (folder_ / "page1.tif").string() + "' 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string second = AddPage(Spec(2), 2);
  Start();
  Open({"page1.tif", second});
  app_->OnPrintFormat(ID_PRINT_FIT_PAPER);
  char error[128] = {};
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, ERROR_INVALID_PARAMETER,
                 0, error, sizeof error, nullptr);
  int boxes = 0;
  op_.OnMessageBox(error, [&](automation::Dialog& d) {
    ++boxes;
    EXPECT_EQ(d.info().caption, "Pagedesk for QX-335k/770k");
    d.Click(IDOK);
  });
  Print();
  winplat::PrintedJob::State state{};
  const std::vector<Sheet> sheets = LastJobSheets(&state);
  EXPECT_EQ(state, winplat::PrintedJob::State::Ended);
  EXPECT_EQ(boxes, 1) << "one box for the page, not one per band";
  ASSERT_EQ(sheets.size(), 2u);
  bool blank = true;
  for (std::uint8_t v : sheets[0].rgb) blank = blank && v == 255;
  EXPECT_TRUE(blank) << "nothing of the page that failed";
  PageSpec page2 = Spec(2);
  // The second page fits: printed at its actual size, centred.
  page2.scale = kPrinterDpi / page2.dpi;
  page2.x = (kSheetWidth - page2.width * page2.scale) / 2;
  ExpectSheetShows(sheets[1], page2);
  EXPECT_TRUE(MainEnabled());
}

TEST_F(Printing, TheDefaultPrinterIsTheSelectionFromTheStart) {
  Start();
  ASSERT_NE(app_->m_hDevNames, nullptr);
  ASSERT_NE(app_->m_hDevMode, nullptr);
  const auto* names = static_cast<const DEVNAMES*>(GlobalLock(app_->m_hDevNames));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(names) + names->wDeviceOffset), "Test Printer 200");
  GlobalUnlock(app_->m_hDevNames);

  // Setup keeps another printer on OK only.
  winplat::PrinterConfig other = TestPrinter();
  other.name = "Other Printer";
  other.is_default = false;
  winplat::SetPrinters({TestPrinter(), other});
  auto device = [&] {
    const auto* n = static_cast<const DEVNAMES*>(GlobalLock(app_->m_hDevNames));
    std::string name = reinterpret_cast<const char*>(n) + n->wDeviceOffset;
    GlobalUnlock(app_->m_hDevNames);
    return name;
  };
  for (int button : {IDCANCEL, IDOK}) {
    op_.OnDialog(AFX_IDD_PRINTSETUP, [button](automation::Dialog& d) {
      d.Choose(AFX_IDC_PRINT_PRINTER, "Other Printer");
      d.Click(button);
    });
    app_->OnFilePrintSetup();
    EXPECT_EQ(device(), button == IDOK ? "Other Printer" : "Test Printer 200");
  }
}

TEST_F(Printing, WithoutAPrinterTheSelectionStaysEmptyAndPrintSaysSo) {
  winplat::SetPrinters({});
  Start();
  EXPECT_EQ(app_->m_hDevMode, nullptr);
  EXPECT_EQ(app_->m_hDevNames, nullptr);
  op_.AnswerMessageBox(GetLangString(kTextNoPrinter), IDOK);
  app_->OnFilePrint();
  app_->OnFilePrintSetup();
  int boxes = 0;
  for (const auto& box : op_.Shown())
    boxes += box.is_message_box && box.text == GetLangString(kTextNoPrinter);
  EXPECT_EQ(boxes, 2);
  EXPECT_TRUE(winplat::PrintedJobs().empty());
}

TEST_F(Printing, TheFormatCommandsAreARadioGroupDisabledWhileScanning) {
  Start();
  EXPECT_EQ(app_->GetPrintMode(), ID_PRINT_ACTUAL_SIZE);
  app_->OnPrintFormat(ID_PRINT_FIT_PAPER);
  EXPECT_EQ(app_->GetPrintMode(), ID_PRINT_FIT_PAPER);
  for (int scanning : {0, 1}) {
    app_->m_Scan.m_bScanning = scanning;
    for (UINT id : {ID_PRINT_ACTUAL_SIZE, ID_PRINT_FIT_PAPER, ID_PRINT_PIXEL}) {
      CCmdUI ui;
      ui.m_nID = id;
      app_->OnUpdatePrintFormat(&ui);
      EXPECT_EQ(ui.m_nCheck != 0, id == ID_PRINT_FIT_PAPER) << id;
      EXPECT_EQ(ui.m_bEnabled != FALSE, scanning == 0) << id;
    }
  }
  app_->m_Scan.m_bScanning = 0;
}

}  // namespace
