// Print Setup's paper and orientation and Print's collate box: what the user
// chooses reaches the DEVMODE and the DC made from it.
#include <operator/operator.h>
#include <win/commdlg.h>
#include <win/display.h>
#include <win/golden_picture.h>
#include <win/printers.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Carries the state both tests share. The environment variable and the printer list belong to the
// whole process, so SetUp saves them and TearDown puts them back. pd_ lives for one test, so a
// second PrintDlgA call in that test starts from the handles the first one left.
class PrintChoices : public ::testing::Test {
 protected:
  void SetUp() override {
    // No CUPS server answers here: the printers are the ones given.
    const char* server = std::getenv("CUPS_SERVER");
    // getenv gives null for an unset variable, which a std::string cannot take. The value is
    // copied before setenv below, which may invalidate the pointer. Unset and empty both end up as
    // "", which TearDown turns into an unset variable.
    saved_server_ = server ? server : "";
    setenv("CUPS_SERVER", "/nonexistent/cups.sock", 1);
    pd_.lStructSize = sizeof pd_;
    saved_ = winplat::Printers();
    // Sizes are in tenths of a millimetre: 2159 by 2794 is 215.9 by 279.4 mm. No paper list is
    // given here, and the Setup test expects Letter, Legal and A4 to be offered.
    winplat::PrinterConfig letter{"Office Letter", 300, 300, DMPAPER_LETTER, 2159, 2794, true};
    winplat::PrinterConfig labels{"Label Printer", 200, 200, DMPAPER_USER, 1480, 2100, false};
    // The first paper has no DMPAPER number of its own, so the Setup test expects it under its
    // media name. A4 is on both printers' lists, which lets a choice of A4 survive the change of
    // printer.
    labels.papers = {{DMPAPER_USER, "iso_a5_148x210mm", 1480, 2100, {}},
                     {DMPAPER_A4, "iso_a4_210x297mm", 2100, 2970, {}}};
    winplat::SetPrinters({letter, labels});
    op_.SetStrict(true);
  }
  void TearDown() override {
    winplat::SetPrinters(saved_);
    if (saved_server_.empty()) {
      unsetenv("CUPS_SERVER");
    } else {
      setenv("CUPS_SERVER", saved_server_.c_str(), 1);
    }
    // The caller of PrintDlg owns both blocks. They are freed here, once, and not between calls,
    // because the next call reads them.
    if (pd_.hDevMode) GlobalFree(pd_.hDevMode);
    if (pd_.hDevNames) GlobalFree(pd_.hDevNames);
  }

  // CB_GETLBTEXT is not told how large the buffer is, so an item must fit in 127 characters and
  // its terminator.
  static std::vector<std::string> Items(HWND box) {
    std::vector<std::string> items;
    for (int i = 0; i < SendMessageA(box, CB_GETCOUNT, 0, 0); ++i) {
      char text[128] = {};
      SendMessageA(box, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
      items.push_back(text);
    }
    return items;
  }
  // Returns a copy, so the block is unlocked again before anyone reads the fields. Without a
  // handle the result is all zeros, and the caller's expectations fail instead of a null pointer
  // being read.
  DEVMODEA Mode() const {
    DEVMODEA dm{};
    if (pd_.hDevMode) {
      dm = *static_cast<const DEVMODEA*>(GlobalLock(pd_.hDevMode));
      GlobalUnlock(pd_.hDevMode);
    }
    return dm;
  }

  PRINTDLGA pd_{};
  automation::Operator op_;
  std::vector<winplat::PrinterConfig> saved_;
  std::string saved_server_;
};

TEST_F(PrintChoices, SetupChoosesPaperAndOrientationForTheDevModeAndTheDc) {
  pd_.Flags = PD_PRINTSETUP;
  std::vector<std::string> papers;
  bool portrait = false;
  winplat::RgbImage picture, dropped;
  // Only registered here: the handler runs inside PrintDlgA below, while the dialog is open. What
  // it captures by reference must outlive that call.
  op_.OnDialog(PRINT_DIALOG_SETUP_TEMPLATE, [&](automation::Dialog& d) {
    papers = Items(d.Item(PRINT_DIALOG_PAPER));
    portrait = SendMessageA(d.Item(PRINT_DIALOG_PORTRAIT), BM_GETCHECK, 0, 0) == BST_CHECKED;
    EXPECT_EQ(d.Text(PRINT_DIALOG_PAPER), "Letter") << "the printer's own paper";
    SendMessageA(d.Item(PRINT_DIALOG_PAPER), CB_SHOWDROPDOWN, TRUE, 0);
    // The opened list is a top-level window, not part of the dialog's own picture, so it is looked
    // for among this thread's visible topmost windows.
    for (const winplat::TopLevelWindow& w : winplat::TopLevelWindowsOfThread(GetCurrentThreadId())) {
      if (w.visible && (w.ex_style & WS_EX_TOPMOST)) {
        winplat::PaintWindowTree(w.hwnd);
        winplat::ComposeWindow(w.hwnd, &dropped);
      }
    }
    SendMessageA(d.Item(PRINT_DIALOG_PAPER), CB_SHOWDROPDOWN, FALSE, 0);
    EXPECT_TRUE(d.Choose(PRINT_DIALOG_PAPER, "A4"));
    EXPECT_TRUE(d.Click(PRINT_DIALOG_LANDSCAPE));
    // Painted and composed before IDOK, since the click ends the dialog. The picture therefore
    // shows A4 and landscape already chosen.
    winplat::PaintWindowTree(d.hwnd());
    winplat::ComposeWindow(d.hwnd(), &picture);
    d.Click(IDOK);
  });
  ASSERT_TRUE(PrintDlgA(&pd_));
  EXPECT_EQ(papers, (std::vector<std::string>{"Letter", "Legal", "A4"}));
  EXPECT_TRUE(portrait);
  DEVMODEA dm = Mode();
  EXPECT_EQ(dm.dmPaperSize, DMPAPER_A4);
  // Width and length stay those of the upright sheet; only dmOrientation tells that it is turned.
  EXPECT_EQ(dm.dmPaperWidth, 2100);
  EXPECT_EQ(dm.dmPaperLength, 2970);
  EXPECT_EQ(dm.dmOrientation, DMORIENT_LANDSCAPE);
  // A DEVMODE member counts only when its bit in dmFields is set, so right values alone would not
  // be enough.
  EXPECT_EQ(dm.dmFields & (DM_PAPERSIZE | DM_ORIENTATION), static_cast<DWORD>(DM_PAPERSIZE | DM_ORIENTATION));
  EXPECT_EQ(
      winplat::CompareWithGolden(picture, SCANDESK_SOURCE_DIR "/platform/win/commdlg/golden/print_setup.png"),
      "");
  EXPECT_EQ(
      winplat::CompareWithGolden(dropped, SCANDESK_SOURCE_DIR "/platform/win/commdlg/golden/paper_list.png"),
      "");

  // The DC made from it: an A4 sheet turned, at 300 dots per inch.
  HDC dc = CreateDCA(nullptr, "Office Letter", nullptr, &dm);
  ASSERT_NE(dc, nullptr);
  // The long side now lies across: 297 mm / 25.4 * 300 = 3507.9, rounded to 3508. The short side
  // is 210 mm / 25.4 * 300 = 2480.3, rounded to 2480.
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 3508);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), 2480);
  DeleteDC(dc);

  // Shown again: the choices as stored; another printer offers its own
  // papers, the one chosen kept when it has it.
  std::vector<std::string> again, other;
  op_.OnDialog(PRINT_DIALOG_SETUP_TEMPLATE, [&](automation::Dialog& d) {
    again = {d.Text(PRINT_DIALOG_PAPER),
             SendMessageA(d.Item(PRINT_DIALOG_LANDSCAPE), BM_GETCHECK, 0, 0) == BST_CHECKED ? "landscape"
                                                                                            : "portrait"};
    EXPECT_TRUE(d.Choose(PRINT_DIALOG_PRINTER, "Label Printer"));
    // Read after the printer was changed. The list's items come first and the selected text is
    // added last, so "A4" appears twice in the expected value.
    other = Items(d.Item(PRINT_DIALOG_PAPER));
    other.push_back(d.Text(PRINT_DIALOG_PAPER));
    d.Click(IDOK);
  });
  ASSERT_TRUE(PrintDlgA(&pd_));
  EXPECT_EQ(again, (std::vector<std::string>{"A4", "landscape"}));
  EXPECT_EQ(other, (std::vector<std::string>{"iso_a5_148x210mm", "A4", "A4"}));
  dm = Mode();
  EXPECT_STREQ(reinterpret_cast<const char*>(dm.dmDeviceName), "Label Printer");
  EXPECT_EQ(dm.dmPaperSize, DMPAPER_A4);
  EXPECT_EQ(dm.dmOrientation, DMORIENT_LANDSCAPE);
}

TEST_F(PrintChoices, CollateGoesIntoTheFlagsOrTheDevMode) {
  struct Case {
    const char* name;
    DWORD flags;
    bool collate;
  } cases[] = {
      {"flags, on", 0, true},
      {"flags, off", PD_COLLATE, false},
      {"devmode, on", PD_USEDEVMODECOPIES, true},
  };
  // pd_ is reused from row to row, handles included, so flags, pages and copies are set afresh
  // each time.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pd_.Flags = c.flags;
    pd_.nMinPage = pd_.nFromPage = 1;
    pd_.nMaxPage = pd_.nToPage = 3;
    pd_.nCopies = 1;
    bool shown_checked = !c.collate;
    op_.OnDialog(PRINT_DIALOG_TEMPLATE, [&](automation::Dialog& d) {
      shown_checked = SendMessageA(d.Item(PRINT_DIALOG_COLLATE), BM_GETCHECK, 0, 0) == BST_CHECKED;
      d.SetText(PRINT_DIALOG_COPIES, "3");
      EXPECT_TRUE(d.SetCheck(PRINT_DIALOG_COLLATE, c.collate));
      d.Click(IDOK);
    });
    ASSERT_TRUE(PrintDlgA(&pd_));
    EXPECT_EQ(shown_checked, (c.flags & PD_COLLATE) != 0);
    // With PD_USEDEVMODECOPIES the copies and the collate choice are looked for in the DEVMODE.
    // PD_COLLATE in the flags must still agree with the box, which the last check tests for each
    // row.
    if (c.flags & PD_USEDEVMODECOPIES) {
      const DEVMODEA dm = Mode();
      EXPECT_EQ(dm.dmCopies, 3);
      EXPECT_EQ(dm.dmCollate, DMCOLLATE_TRUE);
      EXPECT_TRUE(dm.dmFields & DM_COLLATE);
    }
    EXPECT_EQ((pd_.Flags & PD_COLLATE) != 0, c.collate);
  }
}

}  // namespace
