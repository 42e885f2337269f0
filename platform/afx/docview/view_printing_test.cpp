// A view painted and printed by the framework: WM_PAINT reaches OnDraw with
// the scroll position applied; the print command asks the operator in the
// print dialog and prints the chosen pages on the printer stand-in, whose
// PNG pages are read back.
#include <afx/afx.h>
#include <afx/print_dialog.h>
#include <operator/operator.h>
#include <win/gdi_surface.h>
#include <win/printers.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The calls the framework makes on the view, in order. It is shared by all tests in this program,
// so SetUp empties it.
std::vector<std::string> events;

// Each printed page carries a black mark 10 pixels wide at x = 20 * page.
constexpr int kMarkStep = 20;
// Page 3, for example, is marked from x = 60 to 69 and y = 10 to 19; MarksOn looks at the middle
// of that square, (65, 15).
constexpr int kMarkSize = 10;

// Logs the printing calls and draws a mark that tells the pages apart. OnDraw is not told the page
// number, so OnPrint leaves it in current_page_ before it calls the base class, which calls
// OnDraw.
class PrintView : public CView {
  DECLARE_DYNCREATE(PrintView)

 public:
  // With 0 the maximum stays at 65535, and CView::OnPrepareDC then ends the job when page 2 comes
  // up.
  UINT page_count = 0;  // 0: the view does not know its length
  bool direct = false;  // print without asking
  // Filled in step by OnPrint, one entry per printed page: the rectangle the print loop handed
  // over and the one computed from the device, for comparison.
  std::vector<CRect> draw_rects;
  std::vector<CRect> printable;

  void OnDraw(CDC* dc) override {
    const int page = static_cast<int>(current_page_);
    dc->FillSolidRect(page * kMarkStep, 10, kMarkSize, kMarkSize, RGB(0, 0, 0));
  }
  // The range is logged before the page count is set, so the event reads 1-65535 whatever
  // page_count is. The maximum must be set before DoPreparePrinting, which copies the range into
  // the dialog's data.
  BOOL OnPreparePrinting(CPrintInfo* info) override {
    events.push_back("prepare " + std::to_string(info->GetMinPage()) + "-" +
                     std::to_string(info->GetMaxPage()) + (info->m_pPD ? " with dialog" : ""));
    if (page_count) info->SetMaxPage(page_count);
    info->m_bDirect = direct;
    return DoPreparePrinting(info);
  }
  void OnBeginPrinting(CDC* dc, CPrintInfo*) override {
    events.push_back(dc->IsPrinting() ? "begin" : "begin on screen?");
  }
  void OnPrint(CDC* dc, CPrintInfo* info) override {
    events.push_back("page " + std::to_string(info->m_nCurPage));
    draw_rects.push_back(info->m_rectDraw);
    printable.push_back(CRect(0, 0, dc->GetDeviceCaps(HORZRES), dc->GetDeviceCaps(VERTRES)));
    // Must come before the base call, or the sheet would carry the mark of the page printed before
    // it.
    current_page_ = info->m_nCurPage;
    CView::OnPrint(dc, info);  // the framework's: OnDraw
  }
  void OnEndPrinting(CDC*, CPrintInfo*) override { events.push_back("end"); }

 private:
  UINT current_page_ = 0;
  DECLARE_MESSAGE_MAP()
};
// The map of CView has no entry for the print command, so this class maps it; otherwise the
// command would pass the view by and OnFilePrint would not run.
IMPLEMENT_DYNCREATE(PrintView, CView)
BEGIN_MESSAGE_MAP(PrintView, CView)
ON_COMMAND(ID_FILE_PRINT, CView::OnFilePrint)
END_MESSAGE_MAP()

class PrintApp : public CWinApp {
 public:
  PrintApp() : CWinApp("Printing test") {}
  DECLARE_MESSAGE_MAP()
};
// The setup command reaches this map last: the frame asks its active view, then itself, and then
// the application.
BEGIN_MESSAGE_MAP(PrintApp, CWinApp)
ON_COMMAND(ID_FILE_PRINT_SETUP, CWinApp::OnFilePrintSetup)
END_MESSAGE_MAP()

// The pages whose marks a printed sheet carries.
std::vector<int> MarksOn(const winplat::RgbImage& sheet) {
  // Samples the centre of each possible mark. The first condition keeps the sample inside the
  // sheet, the second stops at page 9. An empty result means a sheet without marks.
  std::vector<int> marks;
  for (int page = 1; (page * kMarkStep + kMarkSize) < sheet.width && page < 10; ++page) {
    if (sheet.At(page * kMarkStep + kMarkSize / 2, 10 + kMarkSize / 2) == RGB(0, 0, 0)) marks.push_back(page);
  }
  return marks;
}

class ViewPrinting : public testing::Test {
 protected:
  // Printers and spool folder are set up before anything can print. The application exists before
  // the frame because printing asks AfxGetApp() and gives up without one.
  void SetUp() override {
    events.clear();
    saved_printers_ = winplat::Printers();
    // Low resolutions keep the spooled sheets small.
    winplat::SetPrinters({{"Desk Letter", 40, 40, DMPAPER_LETTER, 2159, 2794, true},
                          {"Desk A4", 30, 30, DMPAPER_A4, 2100, 2970, false}});
    // The process id keeps test processes that run at the same time out of each other's folder,
    // and removing it first drops what an earlier process with the same id left.
    spool_ = fs::path(testing::TempDir()) / ("view-printing-" + std::to_string(::getpid()));
    fs::remove_all(spool_);
    fs::create_directories(spool_);
    winplat::SetSpoolFolder(spool_.string());
    winplat::ClearPrintedJobs();
    op_.SetStrict(true);

    app_ = std::make_unique<PrintApp>();
    document_ = new CDocument;
    // OnFilePrint passes this title on as the name of the job, where SheetsOfTheJob checks it.
    document_->SetTitle("Cheques");
    frame_ = new CFrameWnd;
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(PrintView);
    context.m_pCurrentDoc = document_;
    ASSERT_TRUE(frame_->Create(nullptr, "Frame", WS_OVERLAPPEDWINDOW, RECT{0, 0, 300, 200}, nullptr, nullptr,
                               0, &context));
    app_->m_pMainWnd = frame_;
    view_ = static_cast<PrintView*>(frame_->GetDescendantWindow(AFX_IDW_PANE_FIRST));
    ASSERT_NE(view_, nullptr);
    // The frame routes commands through its active view, so without this the print command would
    // not get to the view.
    frame_->SetActiveView(view_);
  }
  void TearDown() override {
    // The frame clears m_pMainWnd and deletes itself while its window goes, so the application
    // must still exist here and is released later.
    if (app_ && app_->m_pMainWnd) app_->m_pMainWnd->DestroyWindow();
    MSG msg;
    // Destroying the main window posts a quit message. Emptying the queue takes it out, so that it
    // does not end a message loop of the next test.
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    app_.reset();
    // Failures, spool folder and printers are settings outside the fixture and would otherwise
    // carry over into the next test.
    winplat::InjectPrinterFailures({});
    winplat::SetSpoolFolder("");
    winplat::SetPrinters(saved_printers_);
    fs::remove_all(spool_);
  }

  // The print command as the menu sends it.
  void Print() { frame_->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_PRINT, 0), 0); }

  // Answers the next print dialog: printer by index, pages (0: all), copies.
  void AnswerPrint(int printer, int from, int to, int copies) {
    // The answer is registered now and runs later, when the dialog opens inside Print(). By then
    // the parameters are gone, so the lambda copies them.
    op_.OnDialog(AFX_IDD_PRINT, [=](automation::Dialog& d) {
      d.Select(AFX_IDC_PRINT_PRINTER, printer);
      // With 0 the page controls stay untouched, and the dialog keeps the whole document as its
      // choice.
      if (from) {
        d.Click(AFX_IDC_PRINT_PAGES);
        d.SetText(AFX_IDC_PRINT_FROM, std::to_string(from));
        d.SetText(AFX_IDC_PRINT_TO, std::to_string(to));
      }
      d.SetText(AFX_IDC_PRINT_COPIES, std::to_string(copies));
      d.Click(IDOK);
    });
  }

  // The marks on every sheet of the only job, read back from its PNG files.
  std::vector<std::vector<int>> SheetsOfTheJob(const char* printer, int width, int height) {
    std::vector<std::vector<int>> sheets;
    const auto jobs = winplat::PrintedJobs();
    EXPECT_EQ(jobs.size(), 1u);
    // Returning early avoids indexing an empty list; the empty result then also fails the caller's
    // comparison.
    if (jobs.size() != 1) return sheets;
    EXPECT_EQ(jobs[0].printer, printer);
    EXPECT_EQ(jobs[0].document, "Cheques");
    EXPECT_EQ(jobs[0].state, winplat::PrintedJob::State::Ended);
    for (const std::string& file : jobs[0].files) {
      winplat::RgbImage sheet;
      EXPECT_TRUE(winplat::ReadPng(file, &sheet)) << file;
      EXPECT_EQ(sheet.width, width);
      EXPECT_EQ(sheet.height, height);
      sheets.push_back(MarksOn(sheet));
    }
    return sheets;
  }

  automation::Operator op_;
  std::unique_ptr<PrintApp> app_;
  CDocument* document_ = nullptr;
  CFrameWnd* frame_ = nullptr;
  PrintView* view_ = nullptr;
  fs::path spool_;
  std::vector<winplat::PrinterConfig> saved_printers_;
};

TEST_F(ViewPrinting, TheDialogChoosesPrinterAndRangeAndEachPageIsPrintedOnItsOwnSheet) {
  view_->page_count = 4;
  std::string preset_from, preset_to;
  // Reads the page fields before changing them, to see what the framework preset. Capturing by
  // reference works because the dialog opens and closes within Print().
  op_.OnDialog(AFX_IDD_PRINT, [&](automation::Dialog& d) {
    preset_from = d.Text(AFX_IDC_PRINT_FROM);
    preset_to = d.Text(AFX_IDC_PRINT_TO);
    d.Select(AFX_IDC_PRINT_PRINTER, 1);
    d.Click(AFX_IDC_PRINT_PAGES);
    d.SetText(AFX_IDC_PRINT_FROM, "2");
    d.SetText(AFX_IDC_PRINT_TO, "3");
    d.Click(IDOK);
  });
  Print();
  EXPECT_EQ(preset_from, "1");
  EXPECT_EQ(preset_to, "4") << "the range starts as the whole document";
  EXPECT_EQ(events,
            (std::vector<std::string>{"prepare 1-65535 with dialog", "begin", "page 2", "page 3", "end"}));
  ASSERT_EQ(view_->draw_rects.size(), 2u);
  EXPECT_EQ(view_->draw_rects[0], view_->printable[0]) << "the drawing area is the printable page";
  // Two empty rectangles would also be equal, so the width is checked as well.
  EXPECT_GT(view_->draw_rects[0].Width(), 0);
  // A4 at 30 dpi: 248 by 351 pixels.
  EXPECT_EQ(SheetsOfTheJob("Desk A4", 248, 351), (std::vector<std::vector<int>>{{2}, {3}}));
}

TEST_F(ViewPrinting, CancelInTheDialogPrintsNothing) {
  view_->page_count = 2;
  // Cancelling makes DoPreparePrinting return FALSE, so OnFilePrint leaves before OnBeginPrinting
  // and no "begin" or "end" is logged.
  op_.OnDialog(AFX_IDD_PRINT, [](automation::Dialog& d) { d.Click(IDCANCEL); });
  Print();
  EXPECT_EQ(events, std::vector<std::string>{"prepare 1-65535 with dialog"});
  EXPECT_TRUE(winplat::PrintedJobs().empty());
}

TEST_F(ViewPrinting, CopiesRepeatEachPageAndAnUnknownLengthPrintsOnePage) {
  // The sheets are listed in printing order. Two copies of two pages give 1, 1, 2, 2, as the
  // copies are not collated. With an unknown length the loop prints page 1 as often as asked and
  // stops at page 2, before a sheet is started for it.
  struct Case {
    UINT page_count;
    int copies;
    std::vector<std::vector<int>> sheets;
  };
  const Case cases[] = {
      {2, 2, {{1}, {1}, {2}, {2}}},
      {0, 1, {{1}}},  // the view never said how long it is
      {0, 3, {{1}, {1}, {1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.page_count) + " pages, " + std::to_string(c.copies) + " copies");
    // SheetsOfTheJob expects exactly one job, so the job of the previous case has to go.
    winplat::ClearPrintedJobs();
    view_->page_count = c.page_count;
    AnswerPrint(0, 0, 0, c.copies);
    Print();
    // Letter at 40 dpi: 340 by 440 pixels.
    EXPECT_EQ(SheetsOfTheJob("Desk Letter", 340, 440), c.sheets);
  }
}

TEST_F(ViewPrinting, PrintSetupChoosesThePrinterOfTheNextPrint) {
  view_->page_count = 1;
  op_.OnDialog(AFX_IDD_PRINTSETUP, [](automation::Dialog& d) {
    EXPECT_EQ(d.Send(AFX_IDC_PRINT_PRINTER, CB_GETCURSEL, 0, 0), 0) << "the default printer first";
    d.Select(AFX_IDC_PRINT_PRINTER, 1);
    d.Click(IDOK);
  });
  frame_->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_PRINT_SETUP, 0), 0);

  // A cancelled setup keeps the choice.
  op_.OnDialog(AFX_IDD_PRINTSETUP, [](automation::Dialog& d) {
    // Picks the other printer before cancelling; if the cancelled choice were kept, the print
    // dialog below would offer 0 instead of 1.
    d.Select(AFX_IDC_PRINT_PRINTER, 0);
    d.Click(IDCANCEL);
  });
  frame_->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_PRINT_SETUP, 0), 0);

  // No valid index, so a print dialog that did not open fails the check too.
  LRESULT offered = -1;
  op_.OnDialog(AFX_IDD_PRINT, [&](automation::Dialog& d) {
    offered = d.Send(AFX_IDC_PRINT_PRINTER, CB_GETCURSEL, 0, 0);
    d.Click(IDOK);
  });
  // The job goes to the 30 dpi printer on Letter paper, 8.5 by 11 inches, which makes sheets of
  // 255 by 330 pixels.
  Print();
  EXPECT_EQ(offered, 1) << "the print dialog offers the printer chosen in setup";
  // Setup keeps the paper shown (the default printer's Letter) when the
  // printer chosen offers it too.
  EXPECT_EQ(SheetsOfTheJob("Desk A4", 255, 330), (std::vector<std::vector<int>>{{1}}));
}

TEST_F(ViewPrinting, ADirectJobPrintsEveryPageOnTheSelectedPrinterWithoutAsking) {
  view_->page_count = 2;
  view_->direct = true;
  Print();  // a dialog would fail the strict operator
  EXPECT_TRUE(op_.Shown().empty());
  EXPECT_EQ(SheetsOfTheJob("Desk Letter", 340, 440), (std::vector<std::vector<int>>{{1}, {2}}));
}

// When StartDoc fails, OnFilePrint still calls OnEndPrinting so that the view can release what it
// set up in OnBeginPrinting, and then shows the message. No page event lies between "begin" and
// "end".
TEST_F(ViewPrinting, AJobThePrinterRefusesEndsPrintingWithAMessage) {
  view_->page_count = 2;
  winplat::PrinterFailures failures;
  failures.start_doc = true;
  winplat::InjectPrinterFailures(failures);
  AnswerPrint(0, 0, 0, 1);
  op_.AnswerMessageBox("could not be printed", IDOK);
  Print();
  EXPECT_EQ(events, (std::vector<std::string>{"prepare 1-65535 with dialog", "begin", "end"}));
  // Either there is no job at all or one without sheets; the test accepts both.
  EXPECT_TRUE(winplat::PrintedJobs().empty() || winplat::PrintedJobs()[0].files.empty());
}

// A scroll view paints through CPaintDC with its scroll position applied.
class MarkView : public CScrollView {
  DECLARE_DYNCREATE(MarkView)

 public:
  int draws = 0;
  void OnDraw(CDC* dc) override {
    ++draws;
    dc->FillSolidRect(200, 150, 20, 20, RGB(0, 0, 0));  // a mark in document coordinates
  }
};
IMPLEMENT_DYNCREATE(MarkView, CScrollView)

TEST(ViewPainting, PaintReachesOnDrawWithTheScrollOrigin) {
  // Created visible, because a hidden window gets no WM_PAINT and OnDraw would not run.
  auto* frame = new CFrameWnd;
  CCreateContext context;
  context.m_pNewViewClass = RUNTIME_CLASS(MarkView);
  ASSERT_TRUE(frame->Create(nullptr, "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 300, 200}, nullptr,
                            nullptr, 0, &context));
  auto* view = static_cast<MarkView*>(frame->GetDescendantWindow(AFX_IDW_PANE_FIRST));
  ASSERT_NE(view, nullptr);
  view->SetScrollSizes(MM_TEXT, SIZE{1000, 1000});

  // Forces a full repaint at once and then reads the window's picture. A point outside the picture
  // counts as not black.
  auto black_at = [view](int x, int y) {
    view->Invalidate();
    view->UpdateWindow();
    winplat::RgbImage image;
    EXPECT_TRUE(winplat::SnapshotWindow(view->m_hWnd, &image));
    return x < image.width && y < image.height && image.At(x, y) == RGB(0, 0, 0);
  };
  EXPECT_TRUE(black_at(205, 155)) << "unscrolled, the mark is where the document has it";
  const int before = view->draws;
  // The mark at (200, 150) moves to (20, 10) in the window, so (25, 15) lies inside it. The old
  // place now shows the document at (385, 295), where nothing is drawn.
  view->ScrollToPosition(POINT{180, 140});
  EXPECT_TRUE(black_at(25, 15)) << "scrolled by (180, 140)";
  EXPECT_FALSE(black_at(205, 155));
  EXPECT_GT(view->draws, before);
  frame->DestroyWindow();
}

}  // namespace
